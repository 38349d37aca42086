#pragma once

// The editor windows of the filter kinds as TFilter::Edit reaches them. The main window installs
// one host on the context; it finds a filter's kind in the table of kinds (filters/shared/
// FilterKinds.h) and the kind's editor in the editor table of FilterEditors.cpp.
//
// To give a kind its editor, name the kind once: in the editor's .cpp define the editor of its
// filter class,
//
//     template <> bool EditKind<TCoolFilter>(TFilter& filter, QWidget* parent)
//     {
//         return TfrmFltBase::EditWith<TfrmFltCool>(filter, parent);
//     }
//
// and on the kind's row of the editor table write editor<TCoolFilter>() for noEditor<...>().
// tests/ui/filters/FilterEditorsTest.cpp does the same for a test kind.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "engine/filter/FilterEditorHost.h"

// Opens the kind's editor on the filter's settings for one use, modally over parent; on OK the
// filter takes the edited text. True when the user confirmed.
using TFilterEditFunc = bool (*)(TFilter& filter, QWidget* parent);

// The editor of the built-in kind whose filter class is TKind, defined in its editor's file.
template <class TKind> bool EditKind(TFilter& filter, QWidget* parent);

class TFilterEditors : public TFilterEditorHost
{
public:
    // Editors open over parent (normally the main window); without one they are top-level.
    explicit TFilterEditors(QWidget* parent = nullptr);

    bool HasEditor(const TFilter& filter) const override;
    bool Edit(TFilter& filter) override;

    // Hangs a host on the context and returns it.
    static TFilterEditors& install(AppContext& context, QWidget* parent);
    // The editor of a built-in kind by its name (trimmed, ASCII letters in either case); null when
    // it has none.
    static TFilterEditFunc EditorOf(const QString& kindName);
    // An editor of this host for a kind name, in place of the kind's row (null takes the row
    // again); a test gives a kind of its own an editor this way.
    void SetEditor(const QString& kindName, TFilterEditFunc edit);

private:
    TFilterEditFunc editorOf(const QString& kindName) const;

    QPointer<QWidget> m_parent;
    QHash<QString, TFilterEditFunc> m_own;
};
