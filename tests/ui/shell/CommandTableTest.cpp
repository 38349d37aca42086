// The main window against its commands: against a list of them written out here by hand (names,
// captions, shortcuts, places), so that a wrong row of the program's command table fails; against
// that table for the order, separators and enabled states it gives; and the commands that open
// windows open them.

#include "engine/base/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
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
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>

#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/LotIssue.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Progress.h"
#include "engine/base/ServerConfig.h"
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
        // The object name handed to form.Command(). It may name an action, a tool bar button or a
        // menu item of its own, so one window can appear in several rows: "actDataBouns",
        // "tbtnDataBouns" and "mnuKJResult" all lead to page 0 of "frmLotteryData".
        const char* command;
        const char* window;
        // Selects how expectOpens() finds the window: a modal one is caught by a timer while the
        // command is still running, a modeless one is looked for after the command has returned.
        // With the wrong value the window is not found in the way expected.
        bool modal = true;
        // Index of the current tab of "pageData" once the window is open. With -1 the page is not
        // checked; 0 is a real page, so the test for it is `>= 0`.
        int page = -1;
    };

    // Shows the main window before each test and holds the helpers that turn a table row into the
    // widgets and actions it stands for. holder() and entry() take the same place value, so that
    // an entry can be looked up in the widget that should hold it.
    class CommandTableTest : public ProgramWindowTest
    {
    protected:
        void SetUp() override
        {
            // The flag is reached through a free function and so can outlive a test. It is cleared
            // before the window is shown, so that a stop left set earlier in the same process does
            // not cut short what this test runs.
            StopFlag().store(false);
            // A fatal assertion inside showWindow() would leave just that function. The macro
            // passes the failure on, so SetUp() returns and the test body does not run against a
            // window that was not shown.
            ASSERT_NO_FATAL_FAILURE(showWindow(QSize(1366, 768)));
        }

        // The widget that holds the entries of a place: a menu, the tool bar or the menu bar.
        QWidget* holder(const TCommandMenu& menu)
        {
            // The place decides the widget type to search for, and anything that is neither tool
            // bar nor menu bar is taken as a menu known to CommandMenu(). The comparisons use ==,
            // so `menu.place` has to be one single place, unlike the mask in a row's `places`. The
            // result can be null and is asserted by the caller.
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
            // A tool bar button is an action of its own with its own name and caption, so the
            // lookup goes by `toolName` and not by the command's name.
            if (place == CommandPlace::ToolBar) {
                return form.Command(QString::fromLatin1(row.toolName));
            }
            if (row.kind == CommandKind::Submenu) {
                // A menu holds a submenu through the submenu's menuAction(), so that is the
                // pointer to compare with the holder's actions. Null is returned when the window
                // has no such menu, which the caller tells apart from an entry in the wrong place.
                QMenu* menu = form.CommandMenu(QString::fromLatin1(row.name));
                return menu ? menu->menuAction() : nullptr;
            }
            return form.Command(row.EntryName());
        }

        // Qt reports a hidden action as disabled; the state it would have when shown.
        static bool enabledWhenShown(QAction* action)
        {
            // The action is shown just long enough to read its enabled state, then put back as it
            // was. The reading has to come between the two setVisible() calls: a hidden command
            // with a handler would otherwise count as disabled and fail the comparison with its
            // row.
            const bool visible = action->isVisible();
            action->setVisible(true);
            const bool enabled = action->isEnabled();
            action->setVisible(visible);
            return enabled;
        }

        // The actions of a widget in their order, without separators, so that a list of them can
        // be compared directly with a list built from rows.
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
            // Stays empty when no window turns up, so the comparison with `c.window` at the end
            // fails and shows an empty name.
            QString seen;
            int page = -1;
            // Both ways of finding a window end here. The page is set just when the window has a
            // "pageData" tab widget; otherwise it stays -1 and cannot pass for an expected page of
            // 0 or more.
            const auto note = [&](QWidget* w) {
                seen = w->objectName();
                if (auto* pages = w->findChild<QTabWidget*>(QStringLiteral("pageData"))) {
                    page = pages->currentIndex();
                }
            };
            // A modal window runs its own event loop inside run(), which does not return until
            // that window is closed. The closer must therefore be ticking before run() is called.
            // For a modeless window the pointer stays null, and deleting null later does nothing.
            QPointer<QTimer> closer;
            if (c.modal) {
                // Closes the first modal window that is not the progress window.
                closer = new QTimer;
                // Looks again every 20 ms, because the window may appear some time after the
                // command starts, for example behind a progress window.
                closer->setInterval(20);
                // The timer is captured as a plain pointer by value, the locals by reference. The
                // connection ends with the timer, which is deleted before those locals go out of
                // scope.
                QObject::connect(closer, &QTimer::timeout, [&, timer = closer.data()] {
                    QWidget* modal = QApplication::activeModalWidget();
                    // With no modal window yet, or just the progress window, the timer is left
                    // running and the next tick tries again. Closing the progress window here
                    // would end the wait at the wrong window.
                    if (!modal || modal->objectName() == QStringLiteral("frmProgress")) {
                        return;
                    }
                    // Stopped before the window is closed, so that one window is noted and closed
                    // per command. A second modal window opened afterwards would not be closed by
                    // the timer.
                    timer->stop();
                    // The name and page are read while the window is still open; after closing it
                    // may be gone.
                    note(modal);
                    // reject() ends a dialog as its cancel button would, so the command goes on as
                    // if the user had declined. A modal window that is not a QDialog has no such
                    // result and is just closed.
                    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                        dialog->reject();
                    } else {
                        modal->close();
                    }
                });
                closer->start();
            }
            // Remembers the windows already on screen, the main window among them. A modeless
            // window has to be new to count, so one left open by an earlier command cannot stand
            // in for it.
            QSet<QWidget*> before;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible()) {
                    before.insert(w);
                }
            }
            // For a modal window this returns after the closer has ended it; for a modeless one it
            // returns with the window still open.
            run();
            // When no modal window appeared the timer is still active here. Deleting it keeps a
            // late tick from closing something that belongs to the next command.
            delete closer;
            if (!c.modal) {
                // topLevelWidgets() hands back a list of its own, so closing a window does not
                // disturb the loop. The name is part of the condition: another new window is
                // neither noted nor closed.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && !before.contains(w) && w->objectName() == QLatin1StringView(c.window)) {
                        note(w);
                        w->close();
                    }
                }
            }
            // Both sides become std::string, so that the text is compared and not the pointers,
            // and a failure prints the two names.
            EXPECT_EQ(seen.toStdString(), std::string(c.window));
            if (c.page >= 0) {
                EXPECT_EQ(page, c.page);
            }
            // The commands are run one after another on the same main window. A modal window left
            // behind would block the next one, and a hidden main window would mean that the
            // command closed more than its own window.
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

    // Where a command stands, as the player finds it: the menu bar's menus by their captions, the
    // drop-downs of the three column buttons, the tool bar, and the sort submenu of the result menu.
    namespace Where {
        // One bit for each place, so that a command standing in several is a single number: File |
        // ResultMenu is 1 + 512 = 513. The values are separate from CommandPlace and must not be
        // mixed with a row's `places`. A new bit also needs a holder, and the count of 12 holders
        // in the test below changes with it.
        enum : unsigned
        {
            // Matches no holder, since 0 & place is 0. Such a command is checked to be absent from
            // the holders and present among the window's own actions.
            Nowhere = 0,
            File = 1u << 0,
            Online = 1u << 1,
            Result = 1u << 2,
            Data = 1u << 3,
            System = 1u << 4,
            Help = 1u << 5,
            MenuBar = 1u << 6,
            BetMenu = 1u << 7,
            FilterMenu = 1u << 8,
            ResultMenu = 1u << 9,
            ToolBar = 1u << 10,
            SortMenu = 1u << 11,
        };
    } // namespace Where

    // One entry of the hand-written list. The rows use designated initializers, which must follow
    // the order of the members here; a member left out takes its default, so a row names just what
    // is unusual about it.
    struct Command
    {
        // Object name; nullptr for the entries the window names as it likes.
        const char* name;
        // UTF-8 text with its "&" marks. For entries without a name it is the sole means of
        // finding them, so it has to match exactly, trailing blanks included.
        const char* caption;
        // Written in Qt's portable form, such as "Ctrl+Shift+Z". Null stands for no shortcut and
        // is compared as an empty string, so an unexpected shortcut fails too.
        const char* shortcut = nullptr;
        // A mask of Where bits. The command is expected in each place whose bit is set, and its
        // caption is reported as surplus when it shows up in another.
        unsigned places = Where::Nowhere;
        // The menu entry's caption where it differs from the command's.
        const char* entry = nullptr;
        // The tool bar button's caption where it differs.
        const char* tool = nullptr;
        // Hidden: the entry stands in its menus but is not shown.
        bool shown = true;
        // Without a handler the command is expected to be disabled whatever `enabledAtStart` says:
        // "actBuyOnline" leaves that at true, and false && true still gives disabled.
        bool handler = true;
        // Applies to commands that have a handler but nothing to do yet: "actUnDo" and "actReDo"
        // are disabled while there is no step to take back or repeat.
        bool enabledAtStart = true;
        // A named submenu is looked up with CommandMenu() instead of Command(), and then its title
        // and visibility are checked in place of shortcut, handler and enabled state.
        bool submenu = false;
    };

    // The main window's commands as the program is meant to offer them, written out by hand rather
    // than read from the program's command table, so that a wrong row of that table shows here.
    const Command Commands[] = {
        {.name = "actFileNewProj", .caption = "新建投注方案", .places = Where::File},
        {.name = "actFileLoadProj",
         .caption = "调出投注方案",
         .shortcut = "Ctrl+O",
         .places = Where::File | Where::ToolBar,
         .tool = "调出方案"},
        {.name = "actFileSaveProj",
         .caption = "保存投注方案",
         .shortcut = "Ctrl+S",
         .places = Where::File | Where::ToolBar,
         .tool = "保存方案"},
        {.name = "actLoadResult", .caption = "调出投注结果", .places = Where::ResultMenu | Where::File},
        {.name = "actSaveResult",
         .caption = "保存投注结果",
         .shortcut = "F12",
         .places = Where::ResultMenu | Where::File},
        {.name = "actFileExit", .caption = "退出(&X)", .places = Where::File},
        {.name = "actDataDownloadIssue", .caption = "期号开奖数据下载", .places = Where::Online, .entry = "数据更新"},
        {.name = "actDataSmartUpdate",
         .caption = "媒体数据下载",
         .places = Where::Online,
         .entry = "媒体赔率数据下载",
         .shown = false},
        {.name = "actDataMatchUpdate",
         .caption = "联赛对阵比分更新",
         .places = Where::Online,
         .entry = "联赛对阵比分下载",
         .shown = false},
        {.name = "actDataLotRuleUpdate", .caption = "彩票玩法更新", .places = Where::Online, .shown = false},
        {.name = "actSoftUpdate", .caption = "软件在线升级", .places = Where::Online},
        {.name = "actPrint", .caption = "打印", .shortcut = "F7", .places = Where::Result},
        {.name = "actQueryWinResult",
         .caption = "中奖查询",
         .shortcut = "F3",
         .places = Where::Result | Where::ToolBar},
        {.name = "actResultUnite", .caption = "合并投注", .places = Where::Result},
        {.name = "actBatchFilter", .caption = "批量方案过滤", .places = Where::Result | Where::FilterMenu},
        {.name = "actBatBatFilter",
         .caption = "批量批量方案过滤",
         .places = Where::Result | Where::FilterMenu,
         .shown = false},
        {.name = "actFltCallback", .caption = "过滤回收", .places = Where::Result | Where::FilterMenu},
        {.name = "actUnDo",
         .caption = "投注结果恢复",
         .shortcut = "Ctrl+Z",
         .places = Where::Result,
         .enabledAtStart = false},
        {.name = "actReDo",
         .caption = "投注结果重做",
         .shortcut = "Ctrl+Shift+Z",
         .places = Where::Result,
         .enabledAtStart = false},
        {.name = "actResultCodeStat",
         .caption = "号码分布统计",
         .places = Where::Result | Where::ResultMenu | Where::ToolBar,
         .tool = "号码分布"},
        {.name = "actResultClear", .caption = "全部清除", .places = Where::Result | Where::ResultMenu},
        {.name = "actDataStatView", .caption = "数据统计图表", .shortcut = "Ctrl+F2", .places = Where::Data},
        {.name = "actChipAssistant",
         .caption = "投注助手",
         .shortcut = "Ctrl+F1",
         .places = Where::Data,
         .shown = false},
        {.name = "actDataBouns",
         .caption = "开奖记录维护",
         .shortcut = "Ctrl+E",
         .places = Where::ToolBar,
         .tool = "数据维护"},
        {.name = "actDataStat", .caption = "历史数据统计", .places = Where::Data},
        {.name = "actSysFilterDll", .caption = "过滤插件管理", .places = Where::System | Where::FilterMenu},
        {.name = "actSysConfig", .caption = "系统设置", .places = Where::System},
        {.name = "actSysStatConfig", .caption = "统计参数设置", .places = Where::System},
        {.name = "actMediaModal", .caption = "媒体过滤模板", .places = Where::System},
        {.name = "actMCompModal", .caption = "媒体对比模板", .places = Where::System},
        {.name = "actHelp", .caption = "帮助", .shortcut = "F1", .places = Where::Help},
        {.name = "actHelpHomePage", .caption = "公司主页"},
        {.name = "actHelpGuestBook", .caption = "留言板"},
        {.name = "actCodeSelectAll", .caption = "全部选择", .places = Where::BetMenu, .entry = "选择全部号码"},
        {.name = "actCodeClearAll", .caption = "全部清除", .places = Where::BetMenu, .entry = "清除全部号码"},
        {.name = "actCodeRandom", .caption = "随机选号", .places = Where::BetMenu},
        {.name = "actCodeSmart", .caption = "智能选号", .places = Where::BetMenu, .shown = false},
        {.name = "actCodeInput", .caption = "号码录入", .shortcut = "Ctrl+I", .places = Where::BetMenu},
        {.name = "actFileLoadChipSet", .caption = "调出投注设置", .places = Where::BetMenu},
        {.name = "actFileSaveChipSet", .caption = "保存投注设置", .places = Where::BetMenu},
        {.name = "actChipResultToFs", .caption = "投注结果还原", .places = Where::BetMenu},
        {.name = "actMediaChip", .caption = "媒体回填", .places = Where::BetMenu},
        {.name = "actBetChip", .caption = "赔率回填", .places = Where::BetMenu},
        // On the buttons "投注 >>" and "过滤 >>".
        {.name = "actChip", .caption = "投注", .shortcut = "F5"},
        {.name = "actFilter", .caption = "过滤", .shortcut = "F6"},
        {.name = "actFileLoadFltSet", .caption = "调出过滤设置", .places = Where::FilterMenu},
        {.name = "actFileSaveFltSet", .caption = "保存过滤设置", .places = Where::FilterMenu},
        {.name = "actFltValidate", .caption = "过滤校验"},
        {.name = "actResultFreeShrink", .caption = "自由缩水"},
        {.name = "actResultSort", .caption = "投注结果排序"},
        {.name = "actResultRandSort", .caption = "乱序重排", .places = Where::SortMenu},
        {.name = "actRandSelect", .caption = "自由选注", .shortcut = "Ctrl+Alt+R", .places = Where::ResultMenu},
        {.name = "actChipEdit", .caption = "投注编辑(&E)", .places = Where::ResultMenu},
        {.name = "actChipDeleteSelect", .caption = "删除选中注", .places = Where::ResultMenu},
        {.name = "actChipAdd", .caption = "添加投注", .places = Where::ResultMenu},
        {.name = "actResultAdjust", .caption = "投注结果替换", .places = Where::ResultMenu},
        {.name = "actResultSpecShotFlt", .caption = "26注校验选注", .places = Where::ResultMenu},
        {.name = "actResultCombine", .caption = "合成复式", .places = Where::ResultMenu},
        {.name = "actResultUnCombine", .caption = "分解复式", .places = Where::ResultMenu},
        // No floppy drive here: it saves the list to a file.
        {.name = "actResultSaveToDisk", .caption = "投注结果发送到软盘 "},
        {.name = "actRunDllFunc", .caption = "功能插件"},
        {.name = "actEditCut", .caption = "剪切", .shortcut = "Ctrl+X"},
        {.name = "actEditCopy", .caption = "复制", .shortcut = "Ctrl+C"},
        {.name = "actEditPaste", .caption = "粘贴", .shortcut = "Ctrl+V"},
        {.name = "actFileLotteryType", .caption = "选择彩票", .handler = false},
        {.name = "actSupBet", .caption = "联赛赔率盘口", .places = Where::Data, .shown = false, .handler = false},
        {.name = "actDummyVote", .caption = "虚拟擂台", .handler = false},
        {.name = "actBuyOnline", .caption = "在线代购", .handler = false},
        {.name = "actBuyLot", .caption = "参与合买", .handler = false},
        {.name = "actResultBbpe", .caption = "bbpe", .shortcut = "Ctrl+Alt+Y", .handler = false},
        {.name = "actDataMatchInfo", .caption = "比赛信息维护", .handler = false},

        // Menu items and buttons with handlers of their own.
        {.name = "mnuAbout", .caption = "关于 ...", .places = Where::Help | Where::ToolBar, .tool = "关于"},
        {.name = "mnuToolNotebook", .caption = "记事本", .places = Where::System},
        {.name = "mnuToolCalc", .caption = "计算器", .places = Where::System},
        {.name = "Nqmsoft", .caption = "禾沐其他软件下载", .places = Where::MenuBar},
        {.name = "mnuKJResult", .caption = "开奖记录维护", .shortcut = "Ctrl+E", .places = Where::Data},
        {.name = "N39", .caption = "对阵表维护", .places = Where::Data},
        {.name = "N43", .caption = "赔率数据维护", .places = Where::Data},
        {.name = "N46", .caption = "媒体数据维护", .places = Where::Data},
        {.name = "mnuMediaStat", .caption = "历史媒体统计", .places = Where::Data},
        {.name = "mnuOddStat", .caption = "历史赔率统计", .places = Where::Data},
        {.name = "mnuMatchInfo", .caption = "比赛信息维护", .places = Where::Data},
        {.name = "mnuTeamInfo", .caption = "球队地图", .places = Where::Data, .shown = false},
        {.name = "mnuDataRefreshIssue", .caption = "显示当前期号", .places = Where::Online},
        {.name = "mnuDllApp", .caption = "功能插件", .places = Where::System, .shown = false, .submenu = true},
        {.name = nullptr, .caption = "清空过滤条件", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "总容错助手", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "过滤前校验", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "被滤除注校验", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "单注校验", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "历史开奖校验", .places = Where::FilterMenu},
        {.name = nullptr, .caption = "复制选中注(&C)", .places = Where::ResultMenu},
        {.name = nullptr, .caption = "自由缩水", .places = Where::ResultMenu, .submenu = true},
        {.name = nullptr, .caption = "投注结果缩水", .places = Where::ResultMenu, .submenu = true},
        {.name = nullptr, .caption = "投注结果排序", .places = Where::ResultMenu, .submenu = true},
        {.name = nullptr, .caption = "云端号码", .places = Where::ResultMenu, .shown = false, .submenu = true},
        {.name = nullptr, .caption = "14场转9场结果", .places = Where::ResultMenu},
        {.name = nullptr, .caption = "导出任意几场结果", .places = Where::ResultMenu},
        {.name = nullptr, .caption = "另存投注单软件打印格式", .places = Where::ResultMenu},
        {.name = nullptr, .caption = "自动转换N场", .places = Where::ResultMenu, .submenu = true},
        {.name = "mnuPopLoadOther",
         .caption = "调出其他投注结果",
         .places = Where::ResultMenu,
         .shown = false,
         .handler = false},
        {.name = "N28", .caption = "将投注结果发送到", .places = Where::ResultMenu, .shown = false, .handler = false},
    };

} // namespace

// Goes from the outside in: the bar's captions, the menus of the column buttons, the contents of
// each place, then each row's action with its menu item and tool button. Apart from the captions
// written out at the start and the end, the expected values come from the command table.
TEST_F(CommandTableTest, EveryCommandStandsWhereTheTableGivesIt)
{
    // The menu bar: the six menus and the other programs' item before the help menu.
    QStringList bar;
    // The bar's actions are read with the menus included, since the item without a menu has to
    // stand between the system menu and the help menu.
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
        // Compares pointers: the button must open the very menu that CommandMenu() returns, not a
        // second one with the same entries.
        EXPECT_EQ(form.findChild<QPushButton*>(QString::fromLatin1(button))->menu(),
                  form.CommandMenu(QString::fromLatin1(menu)))
            << button;
    }

    // Each place holds the entries of the rows placed there, in the table's order, and no other row's.
    for (const TCommandMenu& menu : TCommandTable::Menus()) {
        // Looked up once per place. A misspelled name or a wrong widget type in the table gives
        // null, and the assertion then stops the test before `w` is used.
        QWidget* w = holder(menu);
        ASSERT_NE(w, nullptr) << menu.name;
        QList<QAction*> expected;
        for (const TCommandRow& row : TCommandTable::Rows()) {
            // Fetched for rows that are not placed here as well, because the other branch needs it
            // to show that the entry is absent.
            QAction* e = entry(row, menu.place);
            // A row that names a submenu stands inside that submenu, not directly in the place, so
            // it is left out here and looked for in its submenu further down.
            if ((row.places & menu.place) && !row.submenu) {
                ASSERT_NE(e, nullptr) << row.name;
                expected.append(e);
            } else if (e && menu.place != CommandPlace::MenuBar) {
                // The comparison of the whole lists below would fail on such an entry too; this
                // check adds the name of the row and the menu. A row without an entry for this
                // place gives null and has nothing to check.
                EXPECT_FALSE(w->actions().contains(e)) << row.name << " in " << menu.name;
            }
        }
        QList<QAction*> shown = entries(w);
        if (menu.place == CommandPlace::MenuBar) {
            // The bar's drop-down menus are not entries of a place. With them removed, what
            // remains are the plain items, which the rows placed in the bar must equal.
            shown.removeIf([](QAction* a) {
                return a->menu() != nullptr;
            });
        }
        // Lists of pointers, so order, surplus entries and doubled entries all matter, while
        // separators were dropped by entries().
        EXPECT_EQ(shown, expected) << menu.name;
    }

    for (const TCommandRow& row : TCommandTable::Rows()) {
        // Adds the row's name to each failure in the loop, since the checks below do not print it
        // themselves.
        SCOPED_TRACE(row.name);
        // A submenu has no shortcut or handler of its own, so title and visibility are all there
        // is to compare, and the rest of the loop is skipped.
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
        // The table's text is parsed as a key sequence first, so the comparison does not depend on
        // how a platform spells its keys.
        EXPECT_EQ(action->shortcut(), QKeySequence(row.Shortcut(), QKeySequence::PortableText));
        // A command needs both: a handler and a row that enables it at the start. Undo has the
        // handler but not the second, so true && false expects it disabled.
        EXPECT_EQ(enabledWhenShown(action), row.handler && row.enabledAtStart);
        EXPECT_EQ(form.HasCommandHandler(QString::fromLatin1(row.name)), row.handler);
        if (row.kind == CommandKind::Action) {
            // The window holds every action, so its shortcut works while no entry shows it.
            EXPECT_TRUE(form.actions().contains(action));
        }
        // The menu item can be a different action from the command, with its own name and caption.
        // Hiding applies to the item, while its enabled state has to agree with the command's;
        // both are read as if shown, because the item may be hidden.
        QAction* item = form.Command(row.EntryName());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), row.ItemCaption());
        EXPECT_EQ(item->isVisible(), row.visible);
        EXPECT_EQ(enabledWhenShown(item), enabledWhenShown(action));
        if (row.submenu) {
            EXPECT_TRUE(form.CommandMenu(QString::fromLatin1(row.submenu))->actions().contains(item));
        }
        // The button is a further action that has to follow the command. Its own enabled state can
        // be read directly, since it is expected to be visible, but the command's goes through
        // enabledWhenShown().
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
    // Without the variable the whole block is skipped. It checks nothing, so the test's result
    // does not depend on the pictures.
    if (!dir.isEmpty()) {
        auto* bar = form.findChild<QMenuBar*>(QStringLiteral("mnuMain"));
        const std::pair<const char*, const char*> drops[] = {
            {"popChip", "btnChipMenu"}, {"popFilter", "btnFilterMenu"}, {"popResult", "btnResultMenu"}};
        // Each menu with the point where it drops down, in the coordinates of the main window, so
        // that one loop can draw the bar's menus and those of the buttons.
        QList<std::pair<QMenu*, QPoint>> opened;
        for (QAction* a : bar->actions()) {
            if (a->menu()) {
                // actionGeometry() is relative to the bar; mapTo() turns the lower left corner of
                // the entry into a point of the window.
                opened.append({a->menu(), bar->mapTo(&form, bar->actionGeometry(a).bottomLeft())});
            }
        }
        for (const auto& [menu, button] : drops) {
            auto* b = form.findChild<QPushButton*>(QString::fromLatin1(button));
            opened.append({form.CommandMenu(QString::fromLatin1(menu)), b->mapTo(&form, b->rect().bottomLeft())});
        }
        // Taken before a menu is opened, so this picture shows the plain window.
        form.grab().save(QDir(dir).filePath(QStringLiteral("main-window.png")));
        for (const auto& [menu, at] : opened) {
            // popup() returns at once, where exec() would wait for a choice. It takes screen
            // coordinates, hence the mapping from the window's point.
            menu->popup(form.mapToGlobal(at));
            // Lets the event loop run briefly, so that the menu is laid out and painted before it
            // is grabbed.
            QTest::qWait(20);
            // grab() renders the window and its children. The open menu is a top-level window and
            // would be missing, so it is grabbed by itself and painted on top.
            QPixmap picture = form.grab();
            QPainter painter(&picture);
            // Where the screen would put it: inside the window's right edge.
            const QPixmap shown = menu->grab();
            // Moves a menu left when it would stick out on the right: with a window 1366 wide, a
            // menu 200 wide and a start at 1300, min(1300, 1166) draws it at 1166.
            painter.drawPixmap(QPoint(std::min(at.x(), form.width() - shown.width()), at.y()), shown);
            // The painter has to finish with the pixmap before it is saved.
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

// The window against the commands written out above: each stands in the menus, drop-downs and tool
// bar given there, and nowhere else, with its caption and shortcut; hidden ones stand there unseen;
// those placed nowhere still belong to the window, so that their shortcuts work.
TEST_F(CommandTableTest, TheWindowOffersTheCommandsAsWrittenOut)
{
    // The holders as the player finds them: menus by their captions, drop-downs by their buttons.
    std::map<unsigned, QWidget*> holders;
    // Found by type alone, without the object name, so that the lookup does not lean on the names
    // in the command table.
    auto* bar = form.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    holders[Where::MenuBar] = bar;
    const std::pair<unsigned, const char*> menus[] = {
        {Where::File, "文件(&F)"},
        {Where::Online, "在线更新(&U)"},
        {Where::Result, "投注结果(&R)"},
        {Where::Data, "数据图表(&I)"},
        {Where::System, "系统(&S)"},
        {Where::Help, "使用帮助(&H)"},
    };
    // A menu whose caption differs from the list gets no holder here, which the count below then
    // reports.
    for (QAction* a : bar->actions()) {
        for (const auto& [place, title] : menus) {
            if (a->menu() && a->text() == QString::fromUtf8(title)) {
                holders[place] = a->menu();
            }
        }
    }
    const std::pair<unsigned, const char*> drops[] = {
        {Where::BetMenu, "投注操作"}, {Where::FilterMenu, "过滤操作"}, {Where::ResultMenu, "结果处理"}};
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        for (const auto& [place, caption] : drops) {
            if (b->text() == QString::fromUtf8(caption)) {
                holders[place] = b->menu();
            }
        }
    }
    // The key is added even when no tool bar is found; the null pointer is caught at the start of
    // the loop over the holders.
    holders[Where::ToolBar] = form.findChild<QToolBar*>();
    // Asserted before its actions are read. The subscript adds a null entry for a missing
    // drop-down, so the pointer has to be tested and not just the presence of the key.
    ASSERT_NE(holders[Where::ResultMenu], nullptr);
    for (QAction* a : holders[Where::ResultMenu]->actions()) {
        if (a->menu() && a->text() == QStringLiteral("投注结果排序")) {
            holders[Where::SortMenu] = a->menu();
        }
    }
    // One holder for each bit of Where: the menu bar, its six menus, three drop-downs, the tool
    // bar and the sort submenu make 12. A caption that was not found leaves the count short.
    ASSERT_EQ(holders.size(), 12u);

    // Gives an empty string for an action without a shortcut, the form that the null shortcut of a
    // Command is compared with.
    const auto keys = [](const QAction* a) {
        return a->shortcut().toString(QKeySequence::PortableText).toStdString();
    };
    // The tool bar caption comes first, but just in the tool bar, then the entry's own caption,
    // then the command's. "actFileLoadProj" is thus "调出方案" in the tool bar and "调出投注方案" in the
    // file menu, and "actDataDownloadIssue" is "数据更新" in its menu.
    const auto entryText = [](const Command& c, unsigned place) {
        return QString::fromUtf8(place == Where::ToolBar && c.tool ? c.tool : c.entry ? c.entry : c.caption);
    };
    for (const auto& [place, holder] : holders) {
        SCOPED_TRACE(place);
        ASSERT_NE(holder, nullptr);
        QStringList shown;
        QStringList hidden;
        QMap<QString, QAction*> byText;
        for (QAction* a : holder->actions()) {
            // Separators have no caption to compare, and the bar's menus are holders here and not
            // commands of the list.
            if (a->isSeparator() || (place == Where::MenuBar && a->menu())) {
                continue;
            }
            (a->isVisible() ? shown : hidden) << a->text();
            // Keeps the action for the shortcut check below. Should a caption occur twice in one
            // holder, the later action replaces the earlier, while both still count in `shown`.
            byText.insert(a->text(), a);
        }
        QStringList expectShown;
        for (const Command& c : Commands) {
            if (!(c.places & place)) {
                continue;
            }
            const QString text = entryText(c, place);
            // The caption is looked for among the hidden entries and not added to the expected
            // ones. If the window did show it, it would be missing here and surplus in the
            // comparison below.
            if (!c.shown) {
                EXPECT_TRUE(hidden.contains(text)) << "hidden entry missing: " << text.toStdString();
                continue;
            }
            expectShown << text;
            // A menu shows the shortcut beside the entry.
            if (place != Where::ToolBar && !c.entry && byText.contains(text)) {
                EXPECT_EQ(keys(byText.value(text)), c.shortcut ? c.shortcut : "") << text.toStdString();
            }
        }
        // Both sides are sorted because the order is compared in the test against the table. A
        // doubled entry still shows, as sorting keeps both copies.
        shown.sort();
        expectShown.sort();
        if (place == Where::SortMenu) {
            // The window adds the sort orders.
            for (const QString& text : expectShown) {
                EXPECT_TRUE(shown.contains(text)) << text.toStdString();
            }
        } else {
            // Joined into one string each, so that a failure prints both sets of captions as
            // readable text.
            EXPECT_EQ(shown.join(u'|').toStdString(), expectShown.join(u'|').toStdString());
        }
    }

    for (const Command& c : Commands) {
        // Entries without a name cannot be looked up in the window; the loop above has already
        // checked them by caption.
        if (!c.name) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (c.submenu) {
            QMenu* menu = form.CommandMenu(name);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->title(), QString::fromUtf8(c.caption));
            EXPECT_EQ(menu->menuAction()->isVisible(), c.shown);
            continue;
        }
        QAction* action = form.Command(name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(keys(action), c.shortcut ? c.shortcut : "");
        EXPECT_EQ(form.HasCommandHandler(name), c.handler);
        // The same rule as for the table's rows, here with the hand-written values:
        // "actFileLotteryType" has no handler and is expected disabled although `enabledAtStart`
        // is true.
        EXPECT_EQ(enabledWhenShown(action), c.handler && c.enabledAtStart);
        // For a command with places the loop over the holders has done this work by caption. Here
        // the action itself is looked for, so a copy under another caption would be found as well.
        if (c.places == Where::Nowhere) {
            for (const auto& [place, holder] : holders) {
                EXPECT_FALSE(holder->actions().contains(action)) << "placed in " << place;
            }
            EXPECT_TRUE(form.actions().contains(action));
        }
    }

    // The column buttons of the bet run, the filter run and printing.
    QStringList buttons;
    // The texts of all buttons are gathered first, so the captions can be found in any order and
    // other buttons do no harm.
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        buttons << b->text();
    }
    for (const char* caption : {"投注 >>", "过滤 >>", "打印"}) {
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(caption))) << caption;
    }
}

// The commands placed nowhere work all the same: the floppy's substitute saves the list to a file of
// the player's choice; "公司主页" and "留言板" open the web site's pages, or say that none is set.
TEST_F(CommandTableTest, TheCommandsPlacedNowhereWork)
{
    // Puts two known bets in place of whatever the current result holds, so that the saved file
    // can be compared byte for byte. The page is shown after the stream is filled, so that the
    // window works on these bets.
    CurrentResultStream()->ClearBets();
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    CurrentResultStream()->AddBet(QStringLiteral("00000000000000"));
    form.ShowResultPage(CurrentResultFileName(), 1, true);

    const QString file = t.path(QStringLiteral("disk.txt"));
    // The answer has to be waiting before the command is triggered, because the file is asked for
    // while the command runs.
    t.prompter().answerFiles({file});
    form.Command(QStringLiteral("actResultSaveToDisk"))->trigger();
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("投注结果保存成功！\r\n") + file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the line ends are compared as stored: 14 outcomes
    // and "\r\n" for each bet, the last one included, in the order in which they were added.
    EXPECT_EQ(saved.readAll(), QByteArray("31031031031031\r\n00000000000000\r\n"));

    const QString homePage = QStringLiteral("actHelpHomePage");
    const QString guestBook = QStringLiteral("actHelpGuestBook");
    form.Command(homePage)->trigger();
    form.Command(guestBook)->trigger();
    // With no web host set, each of the two commands shows one notice, so two are expected, and no
    // address is opened.
    ASSERT_EQ(t.prompter().tasks.size(), 2);
    EXPECT_EQ(t.prompter().tasks[0].text, TServerConfig::NotConfiguredText(TServerConfig::WebHostKey()));
    EXPECT_TRUE(t.prompter().openedUrls.isEmpty());

    // Written while the window is open: the commands must read the host when they are triggered,
    // not when the window is built.
    MainIni().WriteString(TServerConfig::Section(), TServerConfig::WebHostKey(), QStringLiteral("https://lantu.test/"));
    form.Command(homePage)->trigger();
    form.Command(guestBook)->trigger();
    // The home page is the host as written; the guest book adds its page name to it. The host here
    // ends with a slash, and the result has exactly one.
    EXPECT_EQ(t.prompter().openedUrls,
              QList<QUrl>(
                  {QUrl(QStringLiteral("https://lantu.test/")), QUrl(QStringLiteral("https://lantu.test/yjfk.htm"))}));
    // Still the two notices from before, so a configured host brings up no further one.
    EXPECT_EQ(t.prompter().tasks.size(), 2);
}

TEST_F(CommandTableTest, EveryCommandThatOpensAWindowOpensItAndItClosesAgain)
{
    // One bet in the list, so that the tools that need a list open their windows.
    CurrentResultStream()->ClearBets();
    CurrentResultStream()->AddBet(QStringLiteral("31031031031031"));
    form.ShowResultPage(CurrentResultFileName(), 1, true);

    // The commands run in the order of the list on one window, and the bet stays in the list
    // throughout. Each window is dismissed by reject() or close(), so that no command is carried
    // through.
    for (const Opens& c : OpeningCommands) {
        SCOPED_TRACE(c.command);
        QAction* command = form.Command(QString::fromLatin1(c.command));
        ASSERT_NE(command, nullptr);
        // Triggering a disabled command would do nothing and look like a window that failed to
        // open; asserting the state first tells the two apart. Read as if shown, because the list
        // has a hidden command too.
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
    // Rows of kind Action are compared with each other, since Qt runs neither of two active
    // actions that share a key. Menu items are left out: in the list above "mnuKJResult" bears the
    // same Ctrl+E as "actDataBouns".
    QSet<QString> keys;
    for (const TCommandRow& row : TCommandTable::Rows()) {
        if (row.kind == CommandKind::Action && row.shortcut) {
            EXPECT_FALSE(keys.contains(row.Shortcut())) << row.name;
            keys.insert(row.Shortcut());
        }
    }
    // The window, its modality and the page are what expectOpens() uses; the command's name just
    // tells the reader which command the key belongs to.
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
        // Shortcuts are delivered to the active window, so a key sent too early would be lost and
        // reported as a window that did not open.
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
        // After each of the two calls the visible windows besides the main one are recorded. One
        // window shown twice gives 1 + 1 = 2 records; a second window would give 1 + 2 = 3 and
        // fail the count.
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
        // Leaves just the main window for the next name; a window still open would be recorded in
        // both rounds and raise the count to 4.
        opened[0]->close();
    }
}

// "历史数据统计" asks first: No changes nothing, Yes recomputes every statistic and says so.
TEST_F(CommandTableTest, HistoryStatisticsAreRebuiltOnlyAfterYes)
{
    int rebuilt = 0;
    // The hook counts how often this step is reached and reports success. It refers to the local
    // counter, so it must not be called after the test has returned; the failing hook further down
    // takes its place.
    TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits,
                                 [&] {
                                     ++rebuilt;
                                     return true;
                                 },
                                 {});
    QAction* command = form.Command(QStringLiteral("actDataStat"));
    ASSERT_TRUE(form.CommandMenu(QStringLiteral("mnuData"))->actions().contains(command));

    // The answer is queued before the trigger, because the question is asked while the command
    // runs.
    t.prompter().answer(Prompter::No);
    command->trigger();
    // The question has been asked, but after No the step was not reached.
    EXPECT_EQ(rebuilt, 0);
    ASSERT_EQ(t.prompter().texts().size(), 1);
    EXPECT_EQ(t.prompter().texts().constLast(),
              QStringLiteral("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n您确实需要继续执行该功能吗？"));

    t.prompter().answer(Prompter::Yes);
    command->trigger();
    // One Yes leads to exactly one run of the step, and the report of success is the last text
    // shown.
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(t.prompter().texts().constLast(), QStringLiteral("恭喜，本次历史数据统计完毕！"));
    // A wait cursor set for the long run must have been taken back by the time the command
    // returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A step that fails is not reported as done.
    TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits,
                                 [] {
                                     return false;
                                 },
                                 {});
    t.prompter().answer(Prompter::Yes);
    command->trigger();
    // The question is asked again in this run, so the last text cannot be the success message of
    // the run before. What is said about the failure is left open; it just must not be the success
    // message.
    EXPECT_NE(t.prompter().texts().constLast(), QStringLiteral("恭喜，本次历史数据统计完毕！"));
}

// "剪切", "复制" and "粘贴" work on the edit control that has the focus, from their shortcuts too.
TEST_F(CommandTableTest, TheEditCommandsWorkOnTheFocusedEdit)
{
    // The first edit of the window that can take typed text. A read-only or disabled one would
    // ignore cut and paste, and a hidden one cannot take the focus.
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
    // The commands find their target by the focus, so without it the checks below would say
    // nothing about them.
    ASSERT_EQ(QApplication::focusWidget(), edit);
    edit->setText(QStringLiteral("31031"));
    // Copy and cut work on the selection. Copying leaves it in place, so the cut that follows
    // takes the whole text without selecting again.
    edit->selectAll();
    form.Command(QStringLiteral("actEditCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("31031"));
    form.Command(QStringLiteral("actEditCut"))->trigger();
    EXPECT_EQ(edit->text(), QString());
    // Each paste leaves the cursor behind the inserted text, so two of them into the empty edit
    // give "31031" twice in a row.
    form.Command(QStringLiteral("actEditPaste"))->trigger();
    form.Command(QStringLiteral("actEditPaste"))->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("3103131031"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1"));
    // The shortcut has to paste once: one "1" is added to the ten characters. If both the edit and
    // the window's command acted on the key, there would be two.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("31031310311"));
}

// The hidden "联赛对阵比分更新" works from the window: before the data host has answered it only says
// the server is busy.
TEST_F(CommandTableTest, TheHiddenMatchUpdateWaitsForTheDataHost)
{
    QAction* command = form.Command(QStringLiteral("actDataMatchUpdate"));
    // The menu item is an action apart from the command. The item is the hidden one, and the
    // command can still be triggered through its own name.
    EXPECT_FALSE(form.Command(QStringLiteral("mnuDataMatchUpdate"))->isVisible());
    command->trigger();
    // Compares the whole list of texts, so the busy notice must be the one message shown, with no
    // question before it and no report after it.
    EXPECT_EQ(t.prompter().texts(), QStringList({"网络忙或数据服务器不可用，请稍后再试！"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
