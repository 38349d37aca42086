// The main window's commands: its actions, menus, drop-downs and tool bar are built from the command
// table (engine/base/CommandTable.h) in the table's order, and each command is bound to its handler
// by name. A command without a handler stays disabled.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>

#include "engine/base/CommandTable.h"
#include "ui/common/SkinModule.h"
#include "ui/shell/MainBaseForm.h"

namespace {

    void addSeparator(QWidget* target)
    {
        auto* separator = new QAction(target);
        separator->setSeparator(true);
        target->addAction(separator);
    }

    // An entry of its own that stands for an action: it follows the action's enabled state and
    // triggers it. Its shortcut is shown only; the action's own shortcut works.
    QAction*
    proxyOf(QAction* action, const QString& name, const QString& text, const QKeySequence& key, QObject* parent)
    {
        auto* proxy = new QAction(action->icon(), text, parent);
        proxy->setObjectName(name);
        proxy->setToolTip(action->text());
        proxy->setShortcut(key);
        proxy->setShortcutContext(Qt::WidgetShortcut);
        proxy->setEnabled(action->isEnabled());
        QObject::connect(action, &QAction::enabledChanged, proxy, &QAction::setEnabled);
        QObject::connect(proxy, &QAction::triggered, action, &QAction::trigger);
        return proxy;
    }

} // namespace

QAction* TfrmMainBase::Command(const QString& name) const
{
    return m_commands.value(name);
}

QMenu* TfrmMainBase::CommandMenu(const QString& name) const
{
    return m_commandMenus.value(name);
}

bool TfrmMainBase::HasCommandHandler(const QString& name) const
{
    return m_boundCommands.contains(name);
}

void TfrmMainBase::buildCommands()
{
    for (const TCommandRow& row : TCommandTable::Rows()) {
        if (row.kind == CommandKind::Submenu) {
            continue;
        }
        const QString name = QString::fromLatin1(row.name);
        auto* action =
            new QAction(row.icon ? TdtmdlSkin::icon(QString::fromLatin1(row.icon)) : QIcon(), row.Caption(), this);
        action->setObjectName(name);
        action->setData(row.tag);
        if (row.hint) {
            action->setStatusTip(QString::fromUtf8(row.hint));
        }
        if (row.shortcut) {
            action->setShortcut(QKeySequence(row.Shortcut(), QKeySequence::PortableText));
            // A menu item shows its shortcut; the action of the same shortcut is the one that works.
            if (row.kind == CommandKind::Item) {
                action->setShortcutContext(Qt::WidgetShortcut);
            }
        }
        // Enabled once its handler is bound.
        action->setEnabled(false);
        if (row.kind == CommandKind::Action) {
            // The window holds its actions, so their shortcuts work wherever the entries stand.
            addAction(action);
        }
        m_commands.insert(name, action);
    }
}

void TfrmMainBase::buildCommandMenus(QMenuBar* menuBar,
                                     QToolBar* toolBar,
                                     const QHash<QString, std::function<void(QMenu*)>>& fillers)
{
    QHash<uint32_t, QWidget*> targets;
    const auto menus = TCommandTable::Menus();
    for (size_t i = 0; i < menus.size(); ++i) {
        const TCommandMenu& menu = menus[i];
        const QString name = QString::fromLatin1(menu.name);
        if (menu.place == CommandPlace::ToolBar) {
            targets.insert(menu.place, toolBar);
        } else if (menu.place == CommandPlace::MenuBar) {
            targets.insert(menu.place, menuBar);
        } else {
            // The menu bar's menus belong to it, the drop-downs to the window.
            QWidget* owner = menu.caption ? static_cast<QWidget*>(menuBar) : this;
            auto* m = new QMenu(menu.caption ? QString::fromUtf8(menu.caption) : QString(), owner);
            m->setObjectName(name);
            if (menu.caption) {
                menuBar->addMenu(m);
            }
            targets.insert(menu.place, m);
            m_commandMenus.insert(name, m);
        }
    }
    // The menu bar's own items stand before the menu that follows them in the list.
    QAction* beforeBarMenus = nullptr;
    for (size_t i = 0; i + 1 < menus.size(); ++i) {
        if (menus[i].place == CommandPlace::MenuBar) {
            beforeBarMenus = m_commandMenus.value(QString::fromLatin1(menus[i + 1].name))->menuAction();
        }
    }

    QList<const TCommandRow*> inSubmenus;
    for (const TCommandRow& row : TCommandTable::Rows()) {
        if (row.submenu) {
            inSubmenus.append(&row);
            continue;
        }
        for (uint32_t places = row.places; places != 0; places &= places - 1) {
            const uint32_t place = places & (~places + 1);
            QWidget* target = targets.value(place);
            if (row.separatorBefore & place) {
                addSeparator(target);
            }
            QAction* entry = commandEntry(row, place, toolBar);
            if (place == CommandPlace::MenuBar) {
                menuBar->insertAction(beforeBarMenus, entry);
            } else {
                target->addAction(entry);
            }
        }
    }
    for (auto it = fillers.begin(); it != fillers.end(); ++it) {
        it.value()(m_commandMenus.value(it.key()));
    }
    for (const TCommandRow* row : inSubmenus) {
        QMenu* submenu = m_commandMenus.value(QString::fromLatin1(row->submenu));
        if (row->separatorBefore) {
            submenu->addSeparator();
        }
        submenu->addAction(commandEntry(*row, CommandPlace::None, toolBar));
    }
}

QAction* TfrmMainBase::commandEntry(const TCommandRow& row, uint32_t place, QToolBar* toolBar)
{
    const QString name = QString::fromLatin1(row.name);
    if (row.kind == CommandKind::Submenu) {
        QMenu* submenu = m_commandMenus.value(name);
        if (!submenu) {
            submenu = new QMenu(row.Caption(), this);
            submenu->setObjectName(name);
            submenu->menuAction()->setVisible(row.visible);
            m_commandMenus.insert(name, submenu);
        }
        return submenu->menuAction();
    }
    QAction* action = m_commands.value(name);
    if (place == CommandPlace::ToolBar) {
        const QString toolName = QString::fromLatin1(row.toolName);
        QAction* button = m_commands.value(toolName);
        if (!button) {
            button = proxyOf(action, toolName, QString::fromUtf8(row.toolCaption), {}, toolBar);
            m_commands.insert(toolName, button);
        }
        return button;
    }
    if (!row.itemName) {
        // The action is its own entry: hiding the entry hides the action.
        action->setVisible(row.visible);
        return action;
    }
    const QString itemName = QString::fromLatin1(row.itemName);
    QAction* item = m_commands.value(itemName);
    if (!item) {
        item = proxyOf(action, itemName, row.ItemCaption(), action->shortcut(), this);
        item->setVisible(row.visible);
        m_commands.insert(itemName, item);
    }
    return item;
}

void TfrmMainBase::BindCommand(const QString& name, CommandHandler handler)
{
    for (const TCommandRow& row : TCommandTable::Rows()) {
        if (row.kind == CommandKind::Submenu || !row.handler || row.HandlerName() != name) {
            continue;
        }
        const QString own = QString::fromLatin1(row.name);
        QAction* action = m_commands.value(own);
        if (!action || m_boundCommands.contains(own)) {
            continue;
        }
        m_boundCommands.insert(own);
        connect(action, &QAction::triggered, this, [action, handler] {
            handler(action);
        });
        action->setEnabled(row.enabledAtStart);
    }
}

void TfrmMainBase::editCommand(int key)
{
    // The standard edit commands work on the edit control that has the focus; another control gets
    // the key as it was typed.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) {
        focus = combo->lineEdit();
    }
    const auto apply = [key](auto* edit) {
        switch (key) {
        case Qt::Key_X:
            edit->cut();
            break;
        case Qt::Key_C:
            edit->copy();
            break;
        default:
            edit->paste();
            break;
        }
    };
    if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
        apply(edit);
    } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        apply(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        apply(plain);
    } else {
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(focus, &press);
    }
}
