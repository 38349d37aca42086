/*
 * Holds the main window's commands and the menus they stand in as two constant tables, and gives
 * read-only access to them. A row carries its places as a bit mask, and each single bit leads to
 * one menu entry, so a caller gets from a command to its menus by testing the bits one at a time.
 * Rows also refer to each other by object name, through handlerOf and submenu, so renaming a row
 * means changing those references too. Optional texts are null pointers in the tables and turn
 * into strings, with their fallbacks, only when asked for. Nothing changes at run time, so calls
 * may come in any order.
 */
#include "engine/base/CommandTable.h"

#include <algorithm>
#include <iterator>

namespace {

    using namespace CommandPlace;
    using K = CommandKind;

    // In the order the menus show them; an entry placed in several menus stands in each at its row.
    constexpr TCommandRow CommandRows[] = {
        // ---- the action list
        {.name = "actFileNewProj", .caption = "新建投注方案", .places = File, .icon = "new"},
        {.name = "actFileLoadProj",
         .caption = "调出投注方案",
         .shortcut = "Ctrl+O",
         .places = File | ToolBar,
         .toolName = "tbtnLoadProj",
         .toolCaption = "调出方案",
         .icon = "open"},
        {.name = "actFileSaveProj",
         .caption = "保存投注方案",
         .shortcut = "Ctrl+S",
         .places = File | ToolBar,
         .toolName = "tbtnSaveProj",
         .toolCaption = "保存方案",
         .icon = "save"},
        {.name = "actLoadResult", .caption = "调出投注结果", .places = ResultMenu | File, .separatorBefore = File},
        {.name = "actSaveResult", .caption = "保存投注结果", .shortcut = "F12", .places = ResultMenu | File},
        {.name = "actFileExit", .caption = "退出(&X)", .places = File, .separatorBefore = File, .icon = "exit"},
        {.name = "actDataDownloadIssue",
         .caption = "期号开奖数据下载",
         .itemName = "mnuDataDownloadIssue",
         .itemCaption = "数据更新",
         .places = Online},
        {.name = "actDataSmartUpdate",
         .caption = "媒体数据下载",
         .itemName = "mnuDataSmartUpdate",
         .itemCaption = "媒体赔率数据下载",
         .places = Online,
         .visible = false},
        {.name = "actDataMatchUpdate",
         .caption = "联赛对阵比分更新",
         .itemName = "mnuDataMatchUpdate",
         .itemCaption = "联赛对阵比分下载",
         .places = Online,
         .visible = false},
        {.name = "actDataLotRuleUpdate", .caption = "彩票玩法更新", .places = Online, .visible = false},
        {.name = "actSoftUpdate", .caption = "软件在线升级", .places = Online, .separatorBefore = Online},
        {.name = "actPrint", .caption = "打印", .shortcut = "F7", .places = Result, .icon = "print"},
        {.name = "actQueryWinResult",
         .caption = "中奖查询",
         .shortcut = "F3",
         .places = Result | ToolBar,
         .toolName = "tbtnQueryWinResult",
         .toolCaption = "中奖查询",
         .icon = "find"},
        {.name = "actResultUnite", .caption = "合并投注", .places = Result, .separatorBefore = Result},
        {.name = "actBatchFilter", .caption = "批量方案过滤", .places = Result | FilterMenu, .separatorBefore = Result},
        // The action itself is invisible, so neither of its items shows; its handler works.
        {.name = "actBatBatFilter", .caption = "批量批量方案过滤", .places = Result | FilterMenu, .visible = false},
        {.name = "actFltCallback", .caption = "过滤回收", .places = Result | FilterMenu},
        {.name = "actUnDo",
         .caption = "投注结果恢复",
         .shortcut = "Ctrl+Z",
         .places = Result,
         .separatorBefore = Result,
         .enabledAtStart = false},
        {.name = "actReDo",
         .caption = "投注结果重做",
         .shortcut = "Ctrl+Shift+Z",
         .places = Result,
         .enabledAtStart = false},
        {.name = "actResultCodeStat",
         .caption = "号码分布统计",
         .places = Result | ResultMenu | ToolBar,
         .separatorBefore = Result,
         .toolName = "tbtnCodeStat",
         .toolCaption = "号码分布",
         .icon = "stat"},
        {.name = "actResultClear", .caption = "全部清除", .places = Result | ResultMenu},
        {.name = "actDataStatView", .caption = "数据统计图表", .shortcut = "Ctrl+F2", .places = Data, .icon = "stat"},
        // The item is hidden; Ctrl+F1 of the action opens the assistant all the same.
        {.name = "actChipAssistant",
         .caption = "投注助手",
         .itemName = "mnuChipAssistant",
         .shortcut = "Ctrl+F1",
         .places = Data,
         .visible = false},
        // Opens the page of the sender's tag; the tool button and the action open the first.
        {.name = "actDataBouns",
         .caption = "开奖记录维护",
         .shortcut = "Ctrl+E",
         .places = ToolBar,
         .toolName = "tbtnDataBouns",
         .toolCaption = "数据维护",
         .icon = "data"},
        {.name = "actDataStat", .caption = "历史数据统计", .places = Data},
        {.name = "actSysFilterDll",
         .caption = "过滤插件管理",
         .places = System | FilterMenu,
         .separatorBefore = FilterMenu},
        {.name = "actSysConfig", .caption = "系统设置", .places = System, .icon = "settings"},
        {.name = "actSysStatConfig", .caption = "统计参数设置", .places = System, .separatorBefore = System},
        {.name = "actMediaModal", .caption = "媒体过滤模板", .places = System},
        {.name = "actMCompModal", .caption = "媒体对比模板", .places = System},
        {.name = "actHelp", .caption = "帮助", .shortcut = "F1", .places = Help, .icon = "help"},
        {.name = "actHelpHomePage", .caption = "公司主页"},
        {.name = "actHelpGuestBook", .caption = "留言板"},
        {.name = "actCodeSelectAll",
         .caption = "全部选择",
         .itemName = "mnuCodeSelectAll",
         .itemCaption = "选择全部号码",
         .places = BetMenu},
        {.name = "actCodeClearAll",
         .caption = "全部清除",
         .itemName = "mnuCodeClearAll",
         .itemCaption = "清除全部号码",
         .places = BetMenu},
        {.name = "actCodeRandom", .caption = "随机选号", .places = BetMenu},
        {.name = "actCodeSmart", .caption = "智能选号", .places = BetMenu, .visible = false},
        {.name = "actCodeInput",
         .caption = "号码录入",
         .shortcut = "Ctrl+I",
         .places = BetMenu,
         .separatorBefore = BetMenu},
        {.name = "actFileLoadChipSet", .caption = "调出投注设置", .places = BetMenu, .separatorBefore = BetMenu},
        {.name = "actFileSaveChipSet", .caption = "保存投注设置", .places = BetMenu},
        {.name = "actChipResultToFs", .caption = "投注结果还原", .places = BetMenu},
        {.name = "actMediaChip", .caption = "媒体回填", .places = BetMenu, .separatorBefore = BetMenu},
        {.name = "actBetChip", .caption = "赔率回填", .places = BetMenu},
        {.name = "actChip", .caption = "投注", .shortcut = "F5"},
        {.name = "actFilter", .caption = "过滤", .shortcut = "F6", .icon = "filter"},
        {.name = "actFileLoadFltSet",
         .caption = "调出过滤设置",
         .places = FilterMenu,
         .separatorBefore = FilterMenu,
         .icon = "open"},
        {.name = "actFileSaveFltSet", .caption = "保存过滤设置", .places = FilterMenu, .icon = "save"},
        // Page 0 of the check window; its four items give their own pages.
        {.name = "actFltValidate", .caption = "过滤校验"},
        // The first free shrink; the shrink items give their own kinds.
        {.name = "actResultFreeShrink", .caption = "自由缩水", .tag = 101},
        // In alphabetical order; the sort items give their own orders.
        {.name = "actResultSort", .caption = "投注结果排序", .tag = 1},
        {.name = "actResultRandSort",
         .caption = "乱序重排",
         .places = ResultMenu,
         .separatorBefore = ResultMenu,
         .submenu = "mnuPopSort"},
        {.name = "actRandSelect",
         .caption = "自由选注",
         .shortcut = "Ctrl+Alt+R",
         .places = ResultMenu,
         .separatorBefore = ResultMenu},
        {.name = "actChipEdit", .caption = "投注编辑(&E)", .places = ResultMenu, .separatorBefore = ResultMenu},
        {.name = "actChipDeleteSelect", .caption = "删除选中注", .places = ResultMenu},
        {.name = "actChipAdd", .caption = "添加投注", .places = ResultMenu},
        {.name = "actResultAdjust", .caption = "投注结果替换", .places = ResultMenu, .separatorBefore = ResultMenu},
        // The item's caption follows the selected matches when the menu opens.
        {.name = "actResultSpecShotFlt",
         .caption = "26注校验选注",
         .itemName = "mnuPopValidate28",
         .places = ResultMenu},
        {.name = "actResultCombine", .caption = "合成复式", .places = ResultMenu, .separatorBefore = ResultMenu},
        {.name = "actResultUnCombine", .caption = "分解复式", .places = ResultMenu},
        {.name = "actResultSaveToDisk", .caption = "投注结果发送到软盘 "},
        {.name = "actRunDllFunc", .caption = "功能插件"},
        {.name = "actEditCut", .caption = "剪切", .shortcut = "Ctrl+X"},
        {.name = "actEditCopy", .caption = "复制", .shortcut = "Ctrl+C"},
        {.name = "actEditPaste", .caption = "粘贴", .shortcut = "Ctrl+V"},
        {.name = "actFileLotteryType", .caption = "选择彩票", .handler = false},
        {.name = "actSupBet", .caption = "联赛赔率盘口", .places = Data, .visible = false, .handler = false},
        {.name = "actDummyVote", .caption = "虚拟擂台", .handler = false},
        {.name = "actBuyOnline", .caption = "在线代购", .handler = false},
        {.name = "actBuyLot", .caption = "参与合买", .handler = false},
        {.name = "actResultBbpe", .caption = "bbpe", .shortcut = "Ctrl+Alt+Y", .handler = false},
        {.name = "actDataMatchInfo", .caption = "比赛信息维护", .handler = false},

        // ---- menu items and buttons bound to handlers directly
        {.kind = K::Item,
         .name = "mnuAbout",
         .caption = "关于 ...",
         .places = Help | ToolBar,
         .separatorBefore = Help,
         .toolName = "tbtnExit",
         .toolCaption = "关于",
         .icon = "help"},
        {.kind = K::Item,
         .name = "mnuToolNotebook",
         .caption = "记事本",
         .places = System,
         .separatorBefore = System,
         .hint = "notepad"},
        {.kind = K::Item, .name = "mnuToolCalc", .caption = "计算器", .places = System, .hint = "calc"},
        {.kind = K::Item, .name = "Nqmsoft", .caption = "禾沐其他软件下载", .places = MenuBar},
        {.kind = K::Item,
         .name = "mnuKJResult",
         .caption = "开奖记录维护",
         .shortcut = "Ctrl+E",
         .places = Data,
         .separatorBefore = Data,
         .tag = 0,
         .handlerOf = "actDataBouns"},
        {.kind = K::Item,
         .name = "N39",
         .caption = "对阵表维护",
         .places = Data,
         .tag = 1,
         .handlerOf = "actDataBouns"},
        {.kind = K::Item,
         .name = "N43",
         .caption = "赔率数据维护",
         .places = Data,
         .tag = 2,
         .handlerOf = "actDataBouns"},
        {.kind = K::Item,
         .name = "N46",
         .caption = "媒体数据维护",
         .places = Data,
         .tag = 3,
         .handlerOf = "actDataBouns"},
        {.kind = K::Item, .name = "mnuMediaStat", .caption = "历史媒体统计", .places = Data, .separatorBefore = Data},
        {.kind = K::Item, .name = "mnuOddStat", .caption = "历史赔率统计", .places = Data},
        // A function plug-in for the match archive, which the program does not ship.
        {.kind = K::Item,
         .name = "mnuMatchInfo",
         .caption = "比赛信息维护",
         .places = Data,
         .separatorBefore = Data,
         .hint = "Com/Func/MatchInfo.so",
         .handlerOf = "actRunDllFunc"},
        {.kind = K::Item, .name = "mnuTeamInfo", .caption = "球队地图", .places = Data, .visible = false},
        {.kind = K::Item,
         .name = "mnuDataRefreshIssue",
         .caption = "显示当前期号",
         .places = Online,
         .separatorBefore = Online},
        // Shown only while function plug-ins are registered.
        {.kind = K::Submenu,
         .name = "mnuDllApp",
         .caption = "功能插件",
         .places = System,
         .separatorBefore = System,
         .visible = false},
        {.kind = K::Item,
         .name = "mnuClearFilter",
         .caption = "清空过滤条件",
         .places = FilterMenu,
         .separatorBefore = FilterMenu},
        {.kind = K::Item, .name = "mnuTotalErrAide", .caption = "总容错助手", .places = FilterMenu},
        {.kind = K::Item,
         .name = "mnuFltValidate1",
         .caption = "过滤前校验",
         .places = FilterMenu,
         .separatorBefore = FilterMenu,
         .tag = 1,
         .handlerOf = "actFltValidate"},
        {.kind = K::Item,
         .name = "mnuFltValidate2",
         .caption = "被滤除注校验",
         .places = FilterMenu,
         .tag = 2,
         .handlerOf = "actFltValidate"},
        {.kind = K::Item,
         .name = "mnuFltValidate0",
         .caption = "单注校验",
         .places = FilterMenu,
         .tag = 0,
         .handlerOf = "actFltValidate"},
        {.kind = K::Item,
         .name = "mnuFltValidate3",
         .caption = "历史开奖校验",
         .places = FilterMenu,
         .tag = 3,
         .handlerOf = "actFltValidate"},
        {.kind = K::Item, .name = "mnuCopySelect", .caption = "复制选中注(&C)", .places = ResultMenu},
        {.kind = K::Submenu,
         .name = "mnuPopFreeShrink",
         .caption = "自由缩水",
         .places = ResultMenu,
         .separatorBefore = ResultMenu},
        {.kind = K::Submenu, .name = "mnuPopShrinkMenu", .caption = "投注结果缩水", .places = ResultMenu},
        {.kind = K::Submenu, .name = "mnuPopSort", .caption = "投注结果排序", .places = ResultMenu},
        {.kind = K::Submenu, .name = "mnuYun", .caption = "云端号码", .places = ResultMenu, .visible = false},
        {.kind = K::Item,
         .name = "mnuItem1",
         .caption = "14场转9场结果",
         .places = ResultMenu,
         .separatorBefore = ResultMenu},
        {.kind = K::Item, .name = "mnuItem2", .caption = "导出任意几场结果", .places = ResultMenu},
        {.kind = K::Item, .name = "l1", .caption = "另存投注单软件打印格式", .places = ResultMenu},
        {.kind = K::Submenu, .name = "mnuAutoConvert", .caption = "自动转换N场", .places = ResultMenu},
        {.kind = K::Item,
         .name = "mnuPopLoadOther",
         .caption = "调出其他投注结果",
         .places = ResultMenu,
         .visible = false,
         .handler = false},
        {.kind = K::Item,
         .name = "N28",
         .caption = "将投注结果发送到",
         .places = ResultMenu,
         .visible = false,
         .handler = false},
    };

    // The menu bar's items stand between "系统" and "使用帮助".
    constexpr TCommandMenu CommandMenus[] = {
        {File, "mnuFile", "文件(&F)"},
        {Online, "mnuOnline", "在线更新(&U)"},
        {Result, "mnuResult", "投注结果(&R)"},
        {Data, "mnuData", "数据图表(&I)"},
        {System, "mnuSystem", "系统(&S)"},
        {MenuBar, "mnuMain", nullptr},
        {Help, "mnuHelp", "使用帮助(&H)"},
        {BetMenu, "popChip", nullptr},
        {FilterMenu, "popFilter", nullptr},
        {ResultMenu, "popResult", nullptr},
        {ToolBar, "tlbMain", nullptr},
    };

    // Converts one table field. The captions hold Chinese text, so the bytes have to be read as
    // UTF-8; reading them as Latin-1 would garble them, while the ASCII object names and shortcuts
    // come out the same either way.
    QString text(const char* utf8)
    {
        // A null pointer means the row leaves the field out, and it becomes a null QString.
        // Callers can therefore test isEmpty() and never handle the raw pointer.
        return utf8 ? QString::fromUtf8(utf8) : QString();
    }

} // namespace

// Gives the action's own caption and ignores itemCaption, so for actDataDownloadIssue it differs
// from what ItemCaption() returns. An "&" stays in the text, as in "退出(&X)", where Qt menus read
// it as the mnemonic mark; code that shows the caption elsewhere has to deal with it.
QString TCommandRow::Caption() const
{
    return text(caption);
}

// Having an itemName does not imply having an itemCaption: actChipAssistant names its own item but
// sets no caption for it, so the item takes the action's "投注助手". For actDataDownloadIssue both are
// set, and the item reads "数据更新" while the action keeps "期号开奖数据下载".
QString TCommandRow::ItemCaption() const
{
    // The fallback depends on the pointer being null, not on the text being empty, so an
    // itemCaption of "" would give an entry with no caption instead of the action's.
    return text(itemCaption ? itemCaption : caption);
}

// Empty for a row without a shortcut, such as actFileNewProj. The text is passed on exactly as the
// table has it, with no check that it parses as a key sequence, so a misspelt key in a row does
// not show up here.
QString TCommandRow::Shortcut() const
{
    return text(shortcut);
}

// Answers for the menu entry, not for the row: actResultSpecShotFlt gives "mnuPopValidate28",
// while actPrint, which has no item of its own, gives "actPrint". The result is not always a key
// for TCommandTable::Find(), which compares the row's name alone. A tool bar button has a separate
// object name in toolName, and a row with no places, such as actChip, still returns a name here
// although no menu holds it.
QString TCommandRow::EntryName() const
{
    return text(itemName ? itemName : name);
}

// Lets several entries share one handler: N43 gives "actDataBouns" and mnuFltValidate3 gives
// "actFltValidate". Only the name is redirected. The tag and hint must still be read from the row
// that was triggered, because mnuFltValidate3 carries tag 3 while the actFltValidate row has tag
// 0.
QString TCommandRow::HandlerName() const
{
    // One step is enough, since no row named by a handlerOf has a handlerOf itself; a chain would
    // stop at its first link. The handler flag is not looked at, so a row with handler = false,
    // such as actBuyLot, also returns a name, and the caller has to test the flag first.
    return text(handlerOf ? handlerOf : name);
}

// The span refers to the static table itself, so nothing is copied and it stays valid for the
// whole run. Its length comes from the array type, so adding a row needs no count to be updated.
// The order of the rows is part of the data, because entries sharing a menu follow it.
std::span<const TCommandRow> TCommandTable::Rows()
{
    return CommandRows;
}

// The position in this list is not the bit number of the place: mnuMain comes before mnuHelp,
// although MenuBar is bit 6 and Help is bit 5. Look a menu up by its place and use the list's
// order only for laying menus out.
std::span<const TCommandMenu> TCommandTable::Menus()
{
    return CommandMenus;
}

// Finds a row by the name field, whatever its kind and whether or not it is visible or has a
// handler. Item and button names are not searched: "actFileLoadProj" finds its row, but that row's
// "tbtnLoadProj" gives nullptr. The pointer leads into the static table, so it remains valid and
// the caller must not delete it.
const TCommandRow* TCommandTable::Find(const QString& name)
{
    // A linear scan that stops at the first match. Two rows with the same name would leave the
    // later one unreachable here, so names have to stay unique across actions, items and submenus.
    const auto it = std::find_if(std::begin(CommandRows), std::end(CommandRows), [&](const TCommandRow& row) {
        // The view compares the bytes as Latin-1 without building a QString for each row, which is
        // correct as long as object names are plain ASCII. The comparison is case-sensitive.
        return QLatin1StringView(row.name) == name;
    });
    // The end test has to come first, since the end position must not be dereferenced.
    return it == std::end(CommandRows) ? nullptr : &*it;
}

// Takes exactly one place bit. The places of actFileLoadProj are File | ToolBar, 1 + 1024 = 1025,
// and passing that whole value gives nullptr; passing 1 gives mnuFile and passing 1024 gives
// tlbMain. A new place needs both its bit in CommandPlace and an entry in CommandMenus, or the
// lookup fails for it.
const TCommandMenu* TCommandTable::MenuOf(uint32_t place)
{
    const auto it = std::find_if(std::begin(CommandMenus), std::end(CommandMenus), [&](const TCommandMenu& menu) {
        // Equality, not a bit test: with "&", a combined mask would silently return whichever of
        // its menus stands first in the list.
        return menu.place == place;
    });
    // CommandPlace::None also ends up as nullptr, because no menu has place 0, so callers must
    // check the result before using it.
    return it == std::end(CommandMenus) ? nullptr : &*it;
}
