#pragma once

// The main window's commands as plain data: every action of its action list and every menu entry
// bound to a handler directly, with caption, shortcut, the menus, drop-downs and tool bar that hold
// it, whether it is shown and whether it has a handler. The window builds its menus and tool bar from
// this table in the table's order; tests and code below the windows read it as well.

#include <QString>

#include <cstdint>
#include <span>

// Where an entry stands. The menu bar's menus, the drop-downs of the three column buttons (the
// result menu is also the result grid's right-click menu) and the tool bar.
namespace CommandPlace {
    enum : uint32_t
    {
        None = 0,
        File = 1u << 0,
        Online = 1u << 1,
        Result = 1u << 2,
        Data = 1u << 3,
        System = 1u << 4,
        Help = 1u << 5,
        // An item of the menu bar itself, beside its menus.
        MenuBar = 1u << 6,
        BetMenu = 1u << 7,
        FilterMenu = 1u << 8,
        ResultMenu = 1u << 9,
        ToolBar = 1u << 10,
    };
} // namespace CommandPlace

enum class CommandKind : uint8_t
{
    // An action of the window's action list: it holds the shortcut, and works while shown nowhere.
    Action,
    // A menu item bound to its handler directly.
    Item,
    // A submenu; its items are made by the window.
    Submenu,
};

struct TCommandRow
{
    CommandKind kind = CommandKind::Action;
    // Object name of the action, item or submenu.
    const char* name = nullptr;
    const char* caption = nullptr;
    // The menu entry is an item of its own, with this object name, that triggers the action: where its
    // caption differs from the action's, or where the entry is hidden while the action's shortcut works.
    const char* itemName = nullptr;
    // The item's caption where it differs from the action's.
    const char* itemCaption = nullptr;
    // Portable shortcut text ("Ctrl+Shift+Z").
    const char* shortcut = nullptr;
    uint32_t places = CommandPlace::None;
    // The places in which a separator stands before the entry.
    uint32_t separatorBefore = CommandPlace::None;
    // The entry stands in this submenu of its place rather than in the place itself.
    const char* submenu = nullptr;
    // The tool bar's own button: object name and caption.
    const char* toolName = nullptr;
    const char* toolCaption = nullptr;
    // The skin icon's name.
    const char* icon = nullptr;
    // The menu entry (the item, or the action itself where it has none) is shown.
    bool visible = true;
    // The command has a handler; one without stays disabled.
    bool handler = true;
    // Enabled when the window opens (undo and redo wait for a step).
    bool enabledAtStart = true;
    // The sender's tag and hint that the handler reads.
    int tag = 0;
    const char* hint = nullptr;
    // Runs the handler of this other row (the items that share an action's handler).
    const char* handlerOf = nullptr;
    int helpContext = 0;

    QString Caption() const;
    // The caption of the menu entry.
    QString ItemCaption() const;
    QString Shortcut() const;
    // The object name of the menu entry.
    QString EntryName() const;
    QString HandlerName() const;
};

// A menu of the menu bar or a drop-down, and the tool bar, by the place it stands for.
struct TCommandMenu
{
    uint32_t place;
    // Object name of the QMenu (or of the tool bar, or of the menu bar itself).
    const char* name;
    // The menu bar's caption of the menu; empty for the drop-downs and the tool bar.
    const char* caption;
};

class TCommandTable
{
public:
    TCommandTable() = delete;

    static std::span<const TCommandRow> Rows();
    // The menu bar's menus in their order, then the drop-downs and the tool bar.
    static std::span<const TCommandMenu> Menus();
    // nullptr when no row has that name.
    static const TCommandRow* Find(const QString& name);
    static const TCommandMenu* MenuOf(uint32_t place);
};
