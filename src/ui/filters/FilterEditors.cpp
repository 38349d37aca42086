/*
 * Connects each kind of filter with the function that opens its editor. A lookup goes from the
 * filter's name to its kind in TFilterKinds, and from the kind's class identity to a row of a
 * constant table built at compile time. Each host can lay its own editors over that table with
 * SetEditor, and HasEditor and Edit both resolve names through the same private lookup, so they
 * agree on what can be edited. The static EditorOf sees the table alone.
 */
#include "ui/filters/FilterEditors.h"

#include "engine/filter/FilterFactoryBase.h"
#include "filters/shared/FilterKinds.h"

// Declarations are enough here: the classes serve only as template arguments, and no object of
// them is touched.
class TCommFilter;
class TCommGroupFilter;
class TCodeSumFilter;
class TSeqCodeCountFilter;
class TCodeDisFilter;
class TCodeDiffFilter;
class TCoolFilter;
class TFreeFilter;
class TIntersectDeleteFilter;
class TIntersectKeepFilter;
class TKjRecFilter;
class TShotNumFilter;
class TShotAvgFilter;
class TCodeInheritFilter;
class TDDSFilter;
class TEuroBetFilter;
class TCodeEigenFilter;
class TSupMTFilter;
class TCharacterFilter;
class TSupMCompFlt;
class TMtSameHitFlt;
class THisItemFilter;
class TChipCombFilter;
class TSameItemFilter;
class TRankFilter;
class TOddFzFilter;
class TOddJcFzFilter;
class TSpBetFilter;
class THitCombFilter;
class TFzDiffValFilter;

// The editors of the kinds, each defined in its editor's file (the common filter's in
// CommFltForm.cpp); declared here so that a row can name one.
template <> bool EditKind<TCommFilter>(TFilter&, QWidget*);
// An explicit specialization must be declared before a use that would instantiate the template.
// The table below takes the address of each of these functions, so one that no linked file defines
// shows up as a link error.
template <> bool EditKind<TCommGroupFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCodeSumFilter>(TFilter&, QWidget*);
template <> bool EditKind<TSeqCodeCountFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCodeDisFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCodeDiffFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCoolFilter>(TFilter&, QWidget*);
template <> bool EditKind<TFreeFilter>(TFilter&, QWidget*);
template <> bool EditKind<TIntersectDeleteFilter>(TFilter&, QWidget*);
template <> bool EditKind<TIntersectKeepFilter>(TFilter&, QWidget*);
template <> bool EditKind<TKjRecFilter>(TFilter&, QWidget*);
template <> bool EditKind<TShotNumFilter>(TFilter&, QWidget*);
template <> bool EditKind<TShotAvgFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCodeInheritFilter>(TFilter&, QWidget*);
template <> bool EditKind<TDDSFilter>(TFilter&, QWidget*);
template <> bool EditKind<TEuroBetFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCodeEigenFilter>(TFilter&, QWidget*);
template <> bool EditKind<TSupMTFilter>(TFilter&, QWidget*);
template <> bool EditKind<TCharacterFilter>(TFilter&, QWidget*);
template <> bool EditKind<TSupMCompFlt>(TFilter&, QWidget*);
template <> bool EditKind<TMtSameHitFlt>(TFilter&, QWidget*);
template <> bool EditKind<THisItemFilter>(TFilter&, QWidget*);
template <> bool EditKind<TChipCombFilter>(TFilter&, QWidget*);
template <> bool EditKind<TSameItemFilter>(TFilter&, QWidget*);
template <> bool EditKind<TRankFilter>(TFilter&, QWidget*);
template <> bool EditKind<TOddFzFilter>(TFilter&, QWidget*);
template <> bool EditKind<TOddJcFzFilter>(TFilter&, QWidget*);
template <> bool EditKind<TSpBetFilter>(TFilter&, QWidget*);
template <> bool EditKind<THitCombFilter>(TFilter&, QWidget*);
template <> bool EditKind<TFzDiffValFilter>(TFilter&, QWidget*);

namespace {

    // Holds a class identity as an untyped pointer, so that rows for unrelated filter classes fit
    // in one array.
    struct TEditorRow
    {
        // Compared by address with the Class.Id of a kind; it is not dereferenced here.
        const void* kind;
        // Null means that the kind has no editor, which callers can't tell from a kind without a
        // row.
        TFilterEditFunc edit;
    };

    // Takes identity and function from the same TKind, so a row can't pair one class with the
    // editor of another.
    template <class TKind> constexpr TEditorRow editor()
    {
        return {TKindClass::IdOf<TKind>(), &EditKind<TKind>};
    }

    // A kind whose editor has not been written: the filter says so when asked to edit.
    template <class TKind> constexpr TEditorRow noEditor()
    {
        return {TKindClass::IdOf<TKind>(), nullptr};
    }

    // One row per built-in kind, by its filter class. A kind gets its editor when its row says
    // editor<TTheKind>() and the editor's file defines EditKind<TTheKind> (FilterEditors.h). The
    // rows stand apart so that editors added side by side on different branches merge without
    // touching each other.
    constexpr TEditorRow Editors[] = {
        editor<TCommFilter>(),

        editor<TCommGroupFilter>(),

        editor<TCodeSumFilter>(),

        editor<TSeqCodeCountFilter>(),

        editor<TCodeDisFilter>(),

        editor<TCodeDiffFilter>(),

        editor<TCoolFilter>(),

        editor<TFreeFilter>(),

        editor<TIntersectDeleteFilter>(),

        editor<TIntersectKeepFilter>(),

        editor<TKjRecFilter>(),

        editor<TShotNumFilter>(),

        editor<TShotAvgFilter>(),

        editor<TCodeInheritFilter>(),

        editor<TDDSFilter>(),

        editor<TEuroBetFilter>(),

        editor<TCodeEigenFilter>(),

        editor<TSupMTFilter>(),

        editor<TCharacterFilter>(),

        editor<TSupMCompFlt>(),

        editor<TMtSameHitFlt>(),

        editor<THisItemFilter>(),

        editor<TChipCombFilter>(),

        editor<TSameItemFilter>(),

        editor<TRankFilter>(),

        editor<TOddFzFilter>(),

        editor<TOddJcFzFilter>(),

        editor<TSpBetFilter>(),

        editor<THitCombFilter>(),

        editor<TFzDiffValFilter>(),
    };

} // namespace

// The parent is held in a QPointer, which turns null if the widget is destroyed first; Edit then
// passes null instead of a dangling pointer.
TFilterEditors::TFilterEditors(QWidget* parent)
    : m_parent(parent)
{
}

// Null has three causes here: an unknown name, a kind without a row, and a row whose function is
// null.
TFilterEditFunc TFilterEditors::EditorOf(const QString& kindName)
{
    const TFilterKind* kind = TFilterKinds::Find(kindName);
    if (!kind) {
        return nullptr;
    }
    // A linear search in which the first matching row wins, so a second row for the same class
    // would have no effect.
    for (const TEditorRow& row : Editors) {
        if (row.kind == kind->Class.Id) {
            return row.edit;
        }
    }
    return nullptr;
}

// The name goes through KindKey here and in editorOf, so both must keep using it or an editor set
// here would not be found. Setting a second editor for the same key replaces the first.
void TFilterEditors::SetEditor(const QString& kindName, TFilterEditFunc edit)
{
    if (edit) {
        m_own.insert(TFilterFactoryBase::KindKey(kindName), edit);
    } else {
        m_own.remove(TFilterFactoryBase::KindKey(kindName));
    }
}

// QHash::value gives null for a missing key, and SetEditor stores no null, so null reliably means
// that the table decides.
TFilterEditFunc TFilterEditors::editorOf(const QString& kindName) const
{
    const TFilterEditFunc own = m_own.value(TFilterFactoryBase::KindKey(kindName));
    return own ? own : EditorOf(kindName);
}

bool TFilterEditors::HasEditor(const TFilter& filter) const
{
    return editorOf(filter.Name) != nullptr;
}

// False covers both a filter without an editor and an edit the user did not confirm; HasEditor
// tells the two apart.
bool TFilterEditors::Edit(TFilter& filter)
{
    const TFilterEditFunc edit = editorOf(filter.Name);
    return edit && edit(filter, m_parent.data());
}

// Ownership of the new host moves to the context, so the returned reference must not outlive the
// host there.
TFilterEditors& TFilterEditors::install(AppContext& context, QWidget* parent)
{
    return context.addPart(std::make_unique<TFilterEditors>(parent));
}
