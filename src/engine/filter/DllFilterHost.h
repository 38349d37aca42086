#pragma once

// What plug-in filters need from the windows. The main window hangs one on the context
// (AppContext::addPart); without it plug-ins get no parent window and the statistics callback
// answers an empty text.

#include <QString>

#include "engine/base/AppContext.h"
#include "engine/filter/FilterPluginApi.h"

class TDllFilterHost : public ContextPart
{
public:
    // The native id of the main window, the parent of a plug-in's settings window.
    virtual LtFltWindow ParentWindow() const = 0;
    // Opens the filter assistant on a statistic and returns the range chosen ("min~max"), or an
    // empty text when the user cancelled.
    virtual QString PickRange(const QString& itemName, const QString& params, int helpContext) = 0;
};
