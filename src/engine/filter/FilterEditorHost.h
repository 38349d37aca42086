#pragma once

// How a filter reaches its kind's editor window. The window layer hangs one host on the context
// (AppContext::addPart); without it, or for a kind the host has no editor for, TFilter::Edit says
// so and changes nothing.

#include <QString>

#include "engine/base/AppContext.h"

class TFilter;

class TFilterEditorHost : public ContextPart
{
public:
    // The host has an editor for the filter's kind.
    virtual bool HasEditor(const TFilter& filter) const = 0;
    // Opens the kind's editor on the filter's settings for one use, modally; on OK the filter's
    // Settings (and its tolerance items, where the kind has them) take the edited text. True when
    // the user confirmed.
    virtual bool Edit(TFilter& filter) = 0;
};

// The host of the current context; nullptr when the windows installed none.
TFilterEditorHost* FilterEditorHost();
