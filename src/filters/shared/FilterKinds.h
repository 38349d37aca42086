#pragma once

// The one table of the built-in filter kinds (FilterKinds.cpp). A kind's name is written once, on
// its row, with its class, the help number of its editor and its row in the main window's filter
// pane. The registry (FilterFactory.h) creates kinds from it, the pane (FilterPane.h) builds its
// rows from it, the editor host (ui/filters/FilterEditors.h) takes the help numbers from it, and
// each kind's constructor takes its name from it: Name = TFilterKinds::NameOf<TCoolFilter>().

#include <QString>

#include <memory>
#include <span>

class TFilter;

// What the table knows of a kind's class: an identity, and how to make a new instance with its
// default state.
struct TKindClass
{
    const void* Id = nullptr;
    std::unique_ptr<TFilter> (*Make)() = nullptr;

    template <class TKind> static constexpr TKindClass Of()
    {
        return {&Tag<TKind>, &make<TKind>};
    }
    template <class TKind> static constexpr const void* IdOf()
    {
        return &Tag<TKind>;
    }

private:
    // One object per class, so that its address names the class.
    template <class TKind> static constexpr char Tag = 0;
    template <class TKind> static std::unique_ptr<TFilter> make()
    {
        return std::make_unique<TKind>();
    }
};

// A kind's row in the filter pane. The plan is built in row-number order; the tabs show their rows
// by place, from the top.
struct TKindPaneRow
{
    // 0: the kind has no row.
    int Number = 0;
    // 1 "高级A", 2 "高级B".
    int Tab = 0;
    int Place = 0;
    // The short name on the use box.
    const char16_t* Caption = nullptr;
    // How the row names the kind (the edit button's hint) where it writes it otherwise; null: the
    // kind name.
    const char16_t* Name = nullptr;
    // The hint of the use box, settings edit and tolerance box where it is not that name.
    const char16_t* Hint = nullptr;
};

struct TFilterKind
{
    const char16_t* Name = nullptr;
    TKindClass Class;
    // The help context of the kind's editor; 0 leaves the editor's own.
    int Help = 0;
    TKindPaneRow Row;

    QString KindName() const
    {
        return QString::fromUtf16(Name);
    }
    template <class TKind> bool Is() const
    {
        return Class.Id == TKindClass::IdOf<TKind>();
    }
};

class TFilterKinds
{
public:
    TFilterKinds() = delete;

    // Every built-in kind, in the order a name is compared.
    static std::span<const TFilterKind> All();
    // The kind of that name (trimmed, ASCII letters in either case); null for no built-in kind.
    static const TFilterKind* Find(const QString& kindName);
    // The kind whose class is TKind; its row must be in the table.
    template <class TKind> static const TFilterKind& Of()
    {
        return of(TKindClass::IdOf<TKind>());
    }
    template <class TKind> static QString NameOf()
    {
        return Of<TKind>().KindName();
    }

private:
    static const TFilterKind& of(const void* classId);
};
