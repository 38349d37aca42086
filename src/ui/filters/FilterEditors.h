#pragma once

// The editor windows of the filter kinds as TFilter::Edit reaches them. The main window installs
// one host on the context; each kind with an editor has a row in its table.

#include <QPointer>
#include <QWidget>

#include "engine/filter/FilterEditorHost.h"

// Opens the kind's editor on the filter's settings for one use, modally over parent; on OK the
// filter takes the edited text. True when the user confirmed.
using TFilterEditFunc = bool (*)(TFilter& filter, QWidget* parent);

class TFilterEditors : public TFilterEditorHost
{
public:
    // Editors open over parent (normally the main window); without one they are top-level.
    explicit TFilterEditors(QWidget* parent = nullptr);

    bool HasEditor(const TFilter& filter) const override;
    bool Edit(TFilter& filter) override;

    // Hangs a host on the context and returns it.
    static TFilterEditors& install(AppContext& context, QWidget* parent);
    // The editor of a kind name (trimmed, ASCII letters in either case); null when it has none.
    static TFilterEditFunc EditorOf(const QString& kindName);

private:
    QPointer<QWidget> m_parent;
};
