// The main window against its command table: every command stands where the table puts it, with its
// caption, shortcut, visibility and enabled state, and the commands that open windows open them.

#include "engine/base/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>

#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // What a command opens: the object name of its window, modal or not; the data pages also the page.
    struct Opens
    {
        const char* command;
        const char* window;
        bool modal = true;
        int page = -1;
    };

    class CommandTableTest : public ProgramWindowTest
    {
    protected:
        void SetUp() override
        {
            StopFlag().store(false);
            ASSERT_NO_FATAL_FAILURE(showWindow(QSize(1366, 768)));
        }

        // The widget that holds the entries of a place: a menu, the tool bar or the menu bar.
        QWidget* holder(const TCommandMenu& menu)
        {
            const QString name = QString::fromLatin1(menu.name);
            if (menu.place == CommandPlace::ToolBar) {
                return form.findChild<QToolBar*>(name);
            }
            if (menu.place == CommandPlace::MenuBar) {
                return form.findChild<QMenuBar*>(name);
            }
            return form.CommandMenu(name);
        }

        // The entry of a row in a place: its tool button, its submenu, its own item or the action.
        QAction* entry(const TCommandRow& row, uint32_t place)
        {
            if (place == CommandPlace::ToolBar) {
                return form.Command(QString::fromLatin1(row.toolName));
            }
            if (row.kind == CommandKind::Submenu) {
                QMenu* menu = form.CommandMenu(QString::fromLatin1(row.name));
                return menu ? menu->menuAction() : nullptr;
            }
            return form.Command(row.EntryName());
        }

        // Qt reports a hidden action as disabled; the state it would have when shown.
        static bool enabledWhenShown(QAction* action)
        {
            const bool visible = action->isVisible();
            action->setVisible(true);
            const bool enabled = action->isEnabled();
            action->setVisible(visible);
            return enabled;
        }

        static QList<QAction*> entries(const QWidget* w)
        {
            QList<QAction*> list;
            for (QAction* a : w->actions()) {
                if (!a->isSeparator()) {
                    list.append(a);
                }
            }
            return list;
        }

        // Runs `run` and expects it to open the window `c` names (on its page), which is then closed.
        void expectOpens(const Opens& c, const std::function<void()>& run)
        {
            QString seen;
            int page = -1;
            const auto note = [&](QWidget* w) {
                seen = w->objectName();
                if (auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pageData"))) {
                    page = pages->currentIndex();
                }
            };
            QPointer<QTimer> closer;
            if (c.modal) {
                // Closes the first modal window that is not the progress window.
                closer = new QTimer;
                closer->setInterval(20);
                QObject::connect(closer, &QTimer::timeout, [&, timer = closer.data()] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (!modal || modal->objectName() == QStringLiteral("frmProgress")) {
                        return;
                    }
                    timer->stop();
                    note(modal);
                    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                        dialog->reject();
                    } else {
                        modal->close();
                    }
                });
                closer->start();
            }
            QSet<QWidget*> before;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    before.insert(w);
                }
            }
            run();
            delete closer;
            if (!c.modal) {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && !before.contains(w) && w->objectName() == QLatin1StringView(c.window)) {
                        note(w);
                        w->close();
                    }
                }
            }
            EXPECT_EQ(seen.toStdString(), std::string(c.window));
            if (c.page >= 0) {
                EXPECT_EQ(page, c.page);
            }
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(form.isVisible());
        }
    };

    // Windows that need only the empty program folder, or the one bet the test puts in the list.
    const Opens OpeningCommands[] = {
        {"actPrint", "frmResultPrint"},
        {"actQueryWinResult", "frmShotQuery"},
        {"tbtnQueryWinResult", "frmShotQuery"},
        {"actResultUnite", "frmAllInOne"},
        {"actBatchFilter", "frmBatchFlt"},
        // Hidden, but its handler works.
        {"actBatBatFilter", "frmBatBatFlt"},
        {"actFltCallback", "frmFltCallback"},
        {"actResultCodeStat", "frmCodeStat", false},
        {"tbtnCodeStat", "frmCodeStat", false},
        {"actDataStatView", "frmHisStat", false},
        {"actChipAssistant", "frmChipAssistant", false},
        {"actDataBouns", "frmLotteryData", true, 0},
        {"tbtnDataBouns", "frmLotteryData", true, 0},
        {"mnuKJResult", "frmLotteryData", true, 0},
        {"N39", "frmLotteryData", true, 1},
        {"N43", "frmLotteryData", true, 2},
        {"N46", "frmLotteryData", true, 3},
        {"actSysFilterDll", "frmDllFltManage"},
        {"actSysConfig", "frmConfig"},
        {"actSysStatConfig", "frmStatConfig"},
        {"actMediaModal", "frmTemplateEdit"},
        {"actMCompModal", "frmTemplateEdit"},
        {"actCodeInput", "frmInput"},
        {"actMediaChip", "frmMTTZ"},
        {"actBetChip", "frmPLTZ"},
        {"actRandSelect", "frmRandSelect"},
        {"actChipAdd", "frmChipEdit"},
        {"actResultAdjust", "frmResultAdjust"},
        {"mnuPopValidate28", "frmValidate26"},
        {"mnuAbout", "frmAbout"},
        {"tbtnExit", "frmAbout"},
        {"Nqmsoft", "fmqmSoft"},
        {"mnuMediaStat", "frmMTStat"},
        {"mnuOddStat", "frmPLStat"},
        {"mnuTeamInfo", "frmTeamMap"},
        {"mnuItem1", "frmResult14To9"},
    };

} // namespace

TEST_F(CommandTableTest, EveryCommandStandsWhereTheTableGivesIt)
{
    // The menu bar: the six menus and the other programs' item before the help menu.
    QStringList bar;
    for (QAction* a : form.findChild<QMenuBar*>(QStringLiteral("mnuMain"))->actions()) {
        bar << a->text();
    }
    EXPECT_EQ(bar,
              QStringList({"文件(&F)",
                           "在线更新(&U)",
                           "投注结果(&R)",
                           "数据图表(&I)",
                           "系统(&S)",
                           "禾沐其他软件下载",
                           "使用帮助(&H)"}));
    // The drop-downs belong to the column buttons; the result menu is also the grid's.
    for (const auto& [button, menu] : {std::pair{"btnChipMenu", "popChip"},
                                       std::pair{"btnFilterMenu", "popFilter"},
                                       std::pair{"btnResultMenu", "popResult"}}) {
        EXPECT_EQ(form.findChild<QPushButton*>(QString::fromLatin1(button))->menu(),
                  form.CommandMenu(QString::fromLatin1(menu)))
            << button;
    }

    // Each place holds the entries of the rows placed there, in the table's order, and no other row's.
    for (const TCommandMenu& menu : TCommandTable::Menus()) {
        QWidget* w = holder(menu);
        ASSERT_NE(w, nullptr) << menu.name;
        QList<QAction*> expected;
        for (const TCommandRow& row : TCommandTable::Rows()) {
            QAction* e = entry(row, menu.place);
            if ((row.places & menu.place) && !row.submenu) {
                ASSERT_NE(e, nullptr) << row.name;
                expected.append(e);
            } else if (e && menu.place != CommandPlace::MenuBar) {
                EXPECT_FALSE(w->actions().contains(e)) << row.name << " in " << menu.name;
            }
        }
        QList<QAction*> shown = entries(w);
        if (menu.place == CommandPlace::MenuBar) {
            shown.removeIf([](QAction* a) {
                return a->menu() != nullptr;
            });
        }
        EXPECT_EQ(shown, expected) << menu.name;
    }

    for (const TCommandRow& row : TCommandTable::Rows()) {
        SCOPED_TRACE(row.name);
        if (row.kind == CommandKind::Submenu) {
            QMenu* submenu = form.CommandMenu(QString::fromLatin1(row.name));
            ASSERT_NE(submenu, nullptr);
            EXPECT_EQ(submenu->title(), row.Caption());
            EXPECT_EQ(submenu->menuAction()->isVisible(), row.visible);
            continue;
        }
        QAction* action = form.Command(QString::fromLatin1(row.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), row.Caption());
        EXPECT_EQ(action->shortcut(), QKeySequence(row.Shortcut(), QKeySequence::PortableText));
        EXPECT_EQ(enabledWhenShown(action), row.handler && row.enabledAtStart);
        EXPECT_EQ(form.HasCommandHandler(QString::fromLatin1(row.name)), row.handler);
        if (row.kind == CommandKind::Action) {
            // The window holds every action, so its shortcut works while no entry shows it.
            EXPECT_TRUE(form.actions().contains(action));
        }
        QAction* item = form.Command(row.EntryName());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), row.ItemCaption());
        EXPECT_EQ(item->isVisible(), row.visible);
        EXPECT_EQ(enabledWhenShown(item), enabledWhenShown(action));
        if (row.submenu) {
            EXPECT_TRUE(form.CommandMenu(QString::fromLatin1(row.submenu))->actions().contains(item));
        }
        if (row.places & CommandPlace::ToolBar) {
            QAction* button = form.Command(QString::fromLatin1(row.toolName));
            EXPECT_EQ(button->text(), QString::fromUtf8(row.toolCaption));
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->isEnabled(), enabledWhenShown(action));
        }
        if (!row.handler) {
            // Triggered all the same, nothing happens.
            action->trigger();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
    }
    // Pictures for looking at, when LANTU_SHOT_DIR names a folder: the window with each menu open.
    const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR");
    if (!dir.isEmpty()) {
        auto* bar = form.findChild<QMenuBar*>(QStringLiteral("mnuMain"));
        const std::pair<const char*, const char*> drops[] = {
            {"popChip", "btnChipMenu"}, {"popFilter", "btnFilterMenu"}, {"popResult", "btnResultMenu"}};
        QList<std::pair<QMenu*, QPoint>> opened;
        for (QAction* a : bar->actions()) {
            if (a->menu()) {
                opened.append({a->menu(), bar->mapTo(&form, bar->actionGeometry(a).bottomLeft())});
            }
        }
        for (const auto& [menu, button] : drops) {
            auto* b = form.findChild<QPushButton*>(QString::fromLatin1(button));
            opened.append({form.CommandMenu(QString::fromLatin1(menu)), b->mapTo(&form, b->rect().bottomLeft())});
        }
        form.grab().save(QDir(dir).filePath(QStringLiteral("main-window.png")));
        for (const auto& [menu, at] : opened) {
            menu->popup(form.mapToGlobal(at));
            QTest::qWait(20);
            QPixmap picture = form.grab();
            QPainter painter(&picture);
            // Where the screen would put it: inside the window's right edge.
            const QPixmap shown = menu->grab();
            painter.drawPixmap(QPoint(std::min(at.x(), form.width() - shown.width()), at.y()), shown);
            painter.end();
            menu->hide();
            picture.save(QDir(dir).filePath(QStringLiteral("main-%1.png").arg(menu->objectName())));
        }
    }
    // The tool bar's captions, in order.
    QStringList tools;
    for (QAction* a : entries(form.findChild<QToolBar*>(QStringLiteral("tlbMain")))) {
        tools << a->text();
    }
    EXPECT_EQ(tools, QStringList({"调出方案", "保存方案", "中奖查询", "号码分布", "数据维护", "关于"}));
}

TEST_F(CommandTableTest, EveryCommandThatOpensAWindowOpensItAndItClosesAgain)
{
    // One bet in the list, so that the tools that need a list open their windows.
    CurrentResultStream()->ClearBets();
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    form.ShowResultPage(CurrentResultFileName(), 1, true);

    for (const Opens& c : OpeningCommands) {
        SCOPED_TRACE(c.command);
        QAction* command = form.Command(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(enabledWhenShown(command));
        expectOpens(c, [command] {
            command->trigger();
        });
    }
}

// The shortcuts work from the window, the hidden "投注助手" item's too, with no two commands sharing one.
TEST_F(CommandTableTest, TheShortcutsOpenTheirWindows)
{
    CurrentResultStream()->ClearBets();
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    form.ShowResultPage(CurrentResultFileName(), 1, true);
    QSet<QString> keys;
    for (const TCommandRow& row : TCommandTable::Rows()) {
        if (row.kind == CommandKind::Action && row.shortcut) {
            EXPECT_FALSE(keys.contains(row.Shortcut())) << row.name;
            keys.insert(row.Shortcut());
        }
    }
    const std::pair<const char*, Opens> Keys[] = {
        {"Ctrl+E", {"actDataBouns", "frmLotteryData", true, 0}},
        {"F3", {"actQueryWinResult", "frmShotQuery"}},
        {"F7", {"actPrint", "frmResultPrint"}},
        {"Ctrl+Alt+R", {"actRandSelect", "frmRandSelect"}},
        {"Ctrl+I", {"actCodeInput", "frmInput"}},
        {"Ctrl+F1", {"actChipAssistant", "frmChipAssistant", false}},
        {"Ctrl+F2", {"actDataStatView", "frmHisStat", false}},
    };
    for (const auto& [key, opens] : Keys) {
        SCOPED_TRACE(key);
        // A closed dialog leaves no active window behind on the test platform.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        expectOpens(opens, [this, key] {
            QTest::keySequence(&form, QKeySequence(QString::fromLatin1(key), QKeySequence::PortableText));
        });
    }
}

// "投注助手" and "号码分布统计" keep one window each: a second call shows the same one again.
TEST_F(CommandTableTest, SingleWindowsOpenOnceAndComeToTheFrontAgain)
{
    for (const char* name : {"actChipAssistant", "actResultCodeStat"}) {
        SCOPED_TRACE(name);
        QList<QPointer<QWidget>> opened;
        for (int k = 0; k < 2; ++k) {
            form.Command(QString::fromLatin1(name))->trigger();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w != &form) {
                    opened.append(w);
                }
            }
        }
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened[0], opened[1]);
        opened[0]->close();
    }
}

// "历史数据统计" asks first: No changes nothing, Yes recomputes every statistic and says so.
TEST_F(CommandTableTest, HistoryStatisticsAreRebuiltOnlyAfterYes)
{
    int rebuilt = 0;
    TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits,
                                 [&] {
                                     ++rebuilt;
                                     return true;
                                 },
                                 {});
    QAction* command = form.Command(QStringLiteral("actDataStat"));
    ASSERT_TRUE(form.CommandMenu(QStringLiteral("mnuData"))->actions().contains(command));

    t.prompter().answer(Prompter::No);
    command->trigger();
    EXPECT_EQ(rebuilt, 0);
    ASSERT_EQ(t.prompter().texts().size(), 1);
    EXPECT_EQ(t.prompter().texts().constLast(),
              QStringLiteral("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n您确实需要继续执行该功能吗？"));

    t.prompter().answer(Prompter::Yes);
    command->trigger();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("恭喜，本次历史数据统计完毕！"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A step that fails is not reported as done.
    TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits,
                                 [] {
                                     return false;
                                 },
                                 {});
    t.prompter().answer(Prompter::Yes);
    command->trigger();
    EXPECT_NE(t.prompter().texts().constLast(), QStringLiteral("恭喜，本次历史数据统计完毕！"));
}

// "剪切", "复制" and "粘贴" work on the edit control that has the focus, from their shortcuts too.
TEST_F(CommandTableTest, TheEditCommandsWorkOnTheFocusedEdit)
{
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) {
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
            edit = e;
            break;
        }
    }
    ASSERT_NE(edit, nullptr);
    form.activateWindow();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    edit->setText(QStringLiteral("31031"));
    edit->selectAll();
    form.Command(QStringLiteral("actEditCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("31031"));
    form.Command(QStringLiteral("actEditCut"))->trigger();
    EXPECT_EQ(edit->text(), QString());
    form.Command(QStringLiteral("actEditPaste"))->trigger();
    form.Command(QStringLiteral("actEditPaste"))->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("3103131031"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("31031310311"));
}

// The hidden "联赛对阵比分更新" works from the window: before the data host has answered it only says
// the server is busy.
TEST_F(CommandTableTest, TheHiddenMatchUpdateWaitsForTheDataHost)
{
    QAction* command = form.Command(QStringLiteral("actDataMatchUpdate"));
    EXPECT_FALSE(form.Command(QStringLiteral("mnuDataMatchUpdate"))->isVisible());
    command->trigger();
    EXPECT_EQ(t.prompter().texts(), QStringList({"网络忙或数据服务器不可用，请稍后再试！"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
