/*
 * Shows football statistics of one match of the issue, or of a whole league, as a page or a chart,
 * and exports a fixed series of them as web pages. The constructor turns the id tables into
 * actions and puts a button before those in the group bar; a click triggers the action, and its id
 * arrives in RunStat through the base class. RunStat fixes the chosen range in m_range and
 * branches on the id to a match list or a chart. The match box and m_fixture must keep the same
 * order, since currentMatch uses the index of one to reach into the other.
 */
#include "ui/analysis/ChipAssistantForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/Match.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/StatChart.h"
#include "ui/common/WaitCursor.h"

namespace {

    // The first entry of the season box. CurrentRange recognises it by index 0, not by its text,
    // so it has to stay first.
    const QString AllSeasons = QStringLiteral("--全部赛季--");

    // The name is what find and SelectMatch look an action up by, so renaming an entry means
    // changing them too. The caption is a narrow literal and is decoded as UTF-8 when the action
    // is made.
    struct THistoryItem
    {
        const char* name;
        int id;
        const char* caption;
    };

    // The statistics "生成网页" writes, in this order; the first five and the last two are also
    // items of the group bar.
    const THistoryItem HistoryItems[] = {
        {"actVsHistory", 1, "主客队历史交手记录"},
        {"actHostHostVsHis", 2, "主队主场历史交手记录"},
        {"actHostVisitVsHis", 3, "主队客场历史交手记录"},
        {"actHostHostHis", 11, "主队主场战绩"},
        {"actVisitVisitHis", 12, "客队客场战绩"},
        {"actHost310ZST", 100001, "主队主场310走势统计"},
        {"actVisit310ZST", 100002, "客队客场310走势统计"},
        {"actWinZST", 1002, "主队进失球数走势图"},
        {"actVisitWinZST", 1004, "客队进失球数走势图"},
        {"actVisitHome310Stat", 1009, "客队主场胜平负走势图"},
        {"actHostHome310ZST", 1005, "主队主场胜平负走势图"},
        {"actHostHomeWinZST", 1006, "主队主场进失球数走势图"},
        {"actHostAway310ZST", 1007, "主队客场胜平负走势图"},
        {"actVisitHomeWinZST", 1010, "客队主场进失球数走势图"},
        {"actHostAwayWinZST", 1008, "主队客场进失球数走势图"},
        {"actHostTeamScore", 120, "主队主场比分统计表"},
        {"actVisitTeamScore", 121, "客队客场比分统计表"},
        {"actLeagueScoreDecStat", 231, "联赛进球差统计"},
        {"actLeagueScoreSumStat", 221, "联赛进球和统计"},
        {"actLeagueTeamsLose", 112, "联赛球队失球统计"},
        {"actLeagueTeamsWin", 111, "联赛球队进球统计"},
        {"actLeagueLotResult", 211, "联赛310结果统计"},
        {"actLeagueHostScoreStat", 241, "联赛主队得分统计"},
        {"actLeagueVisitScoreStat", 251, "联赛客队得分统计"},
        {"actLeagueScoreStat", 201, "联赛比分统计"},
        {"actHostHis", 21, "主队联赛战绩"},
        {"actVisitHis", 22, "客队联赛战绩"},
    };

    // Team items of a side: id and caption.
    const std::pair<int, const char*> HostItems[] = {
        {51, "主队主场比分统计"},
        {100021, "主队主场进球走势"},
        {100031, "主队主场失球走势"},
        {100011, "主队主场310走势"},
        {100013, "主队联赛310走势"},
        {100041, "主队主场净胜球走势"},
    };
    // Runs parallel to HostItems: each id is one higher than the host's in the same place, such as
    // 51 and 52 or 100041 and 100042.
    const std::pair<int, const char*> VisitItems[] = {
        {52, "客队客场比分统计"},
        {100022, "客队客场进球走势"},
        {100032, "客队客场失球走势"},
        {100012, "客队客场310走势"},
        {100014, "客队联赛310走势"},
        {100042, "客队客场净胜球走势"},
    };

    // One group of the bar per league. The league number is added to each base id of LeagueItems,
    // and the prefix goes before each of their captions.
    struct TLeagueGroup
    {
        const char* name;
        const char* caption;
        const char* prefix;
        int league;
    };
    const TLeagueGroup LeagueGroups[] = {
        {"grpItalyLeague", "意大利甲级联赛统计", "意甲联赛", 1},
        {"grpEnglandLeague", "英国超级联赛统计", "英超联赛", 2},
        {"grpGermanLeague", "德国甲级联赛统计", "德甲联赛", 3},
        {"grpSpainLeague", "西班牙甲级联赛统计", "西甲联赛", 4},
        {"RzGroup1", "法国甲级联赛统计", "法甲联赛", 21},
    };
    // The ids here are bases, not complete statistics; they become usable once a league number is
    // added.
    const std::pair<int, const char*> LeagueItems[] = {
        {TChipAssistTables::TeamScored, "球队进球统计"},
        {TChipAssistTables::TeamConceded, "球队失球统计"},
        {TChipAssistTables::LeagueScore, "比分统计"},
        {TChipAssistTables::League310, "310结果统计"},
        {TChipAssistTables::LeagueGoalSum, "进球和统计"},
        {TChipAssistTables::LeagueGoalDiff, "进球差统计"},
        {TChipAssistTables::LeagueHostGoals, "主队得分统计"},
        {TChipAssistTables::LeagueVisitGoals, "客队得分统计"},
    };

    // What an empty page or chart lacks, and where it comes from.
    QString noFixtureText()
    {
        return QStringLiteral(
            "没有本期对阵：对阵在“数据图表”→“对阵表维护”中录入，或在主窗口用“选场次”“保存场次”从比赛服务取得。");
    }

    QString noRecordText()
    {
        return QStringLiteral(
            "无相关记录：投注助手统计比赛资料库中已赛的比赛，资料库由赔率及媒体数据更新或功能插件"
            "“比赛信息维护”（本程序未附带）填写；球队的统计还要本期对阵在“对阵表维护”中对应到资料库的比赛。");
    }

    // The home name without a leading bracket part such as a rank "[3]".
    QString withoutBracket(const QString& name)
    {
        // Cuts after the first closing bracket: "[3]Lions" becomes "Lions", and a name without one
        // is returned whole.
        const qsizetype close = name.indexOf(u']');
        return close >= 0 ? name.mid(close + 1) : name;
    }

} // namespace

// The order matters: the history actions have to exist before find can fetch them, and the tool
// box and button group before the first addGroup call.
TfrmChipAssistant::TfrmChipAssistant(QWidget* parent)
    : TfrmStat(parent)
{
    setObjectName(QLatin1StringView(WindowName));
    SetTitle(QStringLiteral("投注助手"));
    resize(1100, 680);
    // The base's issue range has no use here; the panel with seasons and dates takes its place.
    IssueRangePanel()->hide();
    AddTopPanelWidget(createRangePanel());

    // Gives null for an unknown name, and addGroup dereferences every item, so the names asked for
    // below must match HistoryItems exactly.
    const auto find = [this](const char* name) {
        return findChild<QAction*>(QLatin1StringView(name));
    };
    // The list keeps the table's order, and CreateWebPages uses the position as the number in the
    // file names.
    for (const THistoryItem& item : HistoryItems) {
        m_actHistory.append(AddStatAction(QLatin1StringView(item.name), item.id, QString::fromUtf8(item.caption)));
    }
    // Numbers the actions from 1, so the first host item is named "actHostItem1". The list is
    // taken by reference, which keeps the array's length for the loop.
    const auto items = [this](const char* prefix, const auto& list) {
        QList<QAction*> actions;
        int n = 0;
        for (const auto& [id, caption] : list) {
            actions.append(AddStatAction(
                QStringLiteral("act%1Item%2").arg(QLatin1StringView(prefix)).arg(++n), id, QString::fromUtf8(caption)));
        }
        return actions;
    };

    m_gbarLeft = new QToolBox(ItemPanel());
    m_gbarLeft->setObjectName(QStringLiteral("gbarLeft"));
    m_itemButtons = new QButtonGroup(this);
    // One group spans the pages of the tool box, so choosing an item in one page clears the mark
    // in another.
    m_itemButtons->setExclusive(true);
    // This group and the next two must stay at positions 0, 1 and 2, because cbxTeamChange
    // rewrites their captions by index.
    addGroup("grpTeamVS",
             QStringLiteral("主客队交手"),
             {find("actVsHistory"), find("actHostHostVsHis"), find("actHostVisitVsHis")});
    QList<QAction*> host{find("actHostHostHis"), find("actHostHis")};
    host += items("Host", HostItems);
    addGroup("grpHostTeam", QStringLiteral("主队 - "), host);
    QList<QAction*> visit{find("actVisitVisitHis"), find("actVisitHis")};
    visit += items("Visit", VisitItems);
    addGroup("grpVisitTeam", QStringLiteral("客队 - "), visit);
    for (const TLeagueGroup& g : LeagueGroups) {
        QList<QAction*> actions;
        for (const auto& [base, caption] : LeagueItems) {
            // For league 3 the id is the base plus 3, and the name is "act3_" followed by that
            // sum, which keeps the names of the leagues apart.
            actions.append(AddStatAction(QStringLiteral("act%1_%2").arg(g.league).arg(base + g.league),
                                         base + g.league,
                                         QString::fromUtf8(g.prefix) + QString::fromUtf8(caption)));
        }
        addGroup(g.name, QString::fromUtf8(g.caption), actions);
    }
    m_gbarLeft->setCurrentIndex(0);
    ItemPanel()->layout()->addWidget(m_gbarLeft);
    ItemPanel()->setMinimumWidth(190);
}

TfrmChipAssistant::~TfrmChipAssistant() = default;

QWidget* TfrmChipAssistant::createRangePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlRange"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    m_cbxFwType = new QComboBox(panel);
    m_cbxFwType->setObjectName(QStringLiteral("cbxFwType"));
    m_cbxFwType->addItems({QStringLiteral("赛季"), QStringLiteral("时间")});
    m_cbxSeason = new QComboBox(panel);
    m_cbxSeason->setObjectName(QStringLiteral("cbxSeason"));
    m_cbxSeason->addItem(AllSeasons);
    m_cbxSeason->addItems(TMatch::GetSeasons(0).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    // Chooses the last season listed: with three seasons the count is 4 and the index 3. Without
    // any season it falls back to index 0, all seasons.
    m_cbxSeason->setCurrentIndex(m_cbxSeason->count() - 1);
    m_cbxSeason->setMinimumWidth(130);

    m_pnlDateFW = new QWidget(panel);
    m_pnlDateFW->setObjectName(QStringLiteral("pnlDateFW"));
    auto* dates = new QHBoxLayout(m_pnlDateFW);
    dates->setContentsMargins(0, 0, 0, 0);
    const QDate today = QDate::currentDate();
    const auto dateEdit = [this](const char* name, const QDate& date) {
        auto* edit = new QDateEdit(date, m_pnlDateFW);
        edit->setObjectName(QLatin1StringView(name));
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    // The span offered first is the 365 days up to today.
    m_dtmStart = dateEdit("dtmStart", today.addDays(-365));
    m_dtmEnd = dateEdit("dtmEnd", today);
    dates->addWidget(m_dtmStart);
    dates->addWidget(new QLabel(QStringLiteral("-"), m_pnlDateFW));
    dates->addWidget(m_dtmEnd);
    // Hidden to match the type box, which starts on the season entry; cbxFwTypeChange swaps the
    // two from then on.
    m_pnlDateFW->hide();

    m_cbxTeam = new QComboBox(panel);
    m_cbxTeam->setObjectName(QStringLiteral("cbxTeam"));
    m_cbxTeam->setMinimumWidth(220);
    m_cbxTeam->setMaxVisibleItems(14);
    m_btnCreateAll = new QPushButton(QStringLiteral("生成网页"), panel);
    m_btnCreateAll->setObjectName(QStringLiteral("btnCreateAll"));
    // Keeps the Enter key in this dialog from starting the export.
    m_btnCreateAll->setAutoDefault(false);

    layout->addWidget(new QLabel(QStringLiteral("统计范围："), panel));
    layout->addWidget(m_cbxFwType);
    layout->addWidget(m_cbxSeason);
    layout->addWidget(m_pnlDateFW);
    layout->addSpacing(10);
    layout->addWidget(new QLabel(QStringLiteral("比赛："), panel));
    layout->addWidget(m_cbxTeam);
    layout->addWidget(m_btnCreateAll);

    // Connected last on purpose. Filling the type box already changes its index from -1 to 0, and
    // cbxFwTypeChange would then use a date panel that does not exist yet.
    connect(m_cbxFwType, &QComboBox::currentIndexChanged, this, &TfrmChipAssistant::cbxFwTypeChange);
    connect(m_cbxTeam, &QComboBox::currentIndexChanged, this, &TfrmChipAssistant::cbxTeamChange);
    connect(m_btnCreateAll, &QPushButton::clicked, this, &TfrmChipAssistant::btnCreateAllClick);
    return panel;
}

void TfrmChipAssistant::addGroup(const char* name, const QString& caption, const QList<QAction*>& items)
{
    auto* page = new QWidget(m_gbarLeft);
    page->setObjectName(QLatin1StringView(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    for (QAction* item : items) {
        auto* button = new QToolButton(page);
        // Drops the "act" of the action's name: "actVsHistory" gives "btnVsHistory". The action
        // names therefore have to keep that prefix of three letters.
        button->setObjectName(QStringLiteral("btn") + item->objectName().mid(3));
        button->setText(item->text());
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(24);
        button->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding-left: 10px; }"
                                             "QToolButton:checked { background-color: #d6e6f7; color: #000080; }"));
        m_itemButtons->addButton(button);
        layout->addWidget(button);
        // The button only passes the click on; the action does the work, so the export can run the
        // same actions without any button.
        connect(button, &QToolButton::clicked, item, &QAction::trigger);
    }
    layout->addStretch(1);
    m_gbarLeft->addItem(page, caption);
}

TfrmChipAssistant* TfrmChipAssistant::ShowNamed(QWidget* parent)
{
    TfrmChipAssistant* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The constructor gives every instance this object name, so the delete-on-close attribute
        // tells a window opened here from one created and owned elsewhere.
        if (w->objectName() == QLatin1StringView(WindowName) && w->testAttribute(Qt::WA_DeleteOnClose)) {
            form = qobject_cast<TfrmChipAssistant*>(w);
            if (form) {
                break;
            }
        }
    }
    if (!form) {
        form = new TfrmChipAssistant(parent);
        // The window deletes itself when closed, so a caller must not hold on to the returned
        // pointer beyond that.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setModal(false);
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void TfrmChipAssistant::showEvent(QShowEvent* event)
{
    TfrmStat::showEvent(event);
    // Spontaneous events come from the window system, for instance on restoring a minimised
    // window; skipping them keeps the chosen match. Calling ShowNamed for a window still visible
    // sends no show event, so it does not reload either.
    if (!event->spontaneous()) {
        LoadIssue();
        // The window opens on its first item rather than on an empty page.
        if (StatId() < 0) {
            // A click on the button instead of a trigger of the action, so that the item is marked
            // as well as run.
            if (QAbstractButton* first = m_itemButtons->buttons().value(0)) {
                first->click();
            }
        }
    }
}

void TfrmChipAssistant::LoadIssue()
{
    // The issue of the bet entry goes first; the current issue stands in when that is blank.
    QString issue = BetEntry().issue.trimmed();
    if (issue.isEmpty()) {
        issue = TLotIssueOne::GetCurrentIssue();
    }
    m_fixture = TLotIssue::GetTeamVsList(issue);
    // Clearing and filling the box would run cbxTeamChange on the way, with the list half built.
    // The signals stay blocked, so the call at the end updates the captions once.
    const QSignalBlocker block(m_cbxTeam);
    m_cbxTeam->clear();
    for (const TTeamVs& t : m_fixture) {
        m_cbxTeam->addItem(QStringLiteral("[%1] ").arg(t.ItemID) + t.sHostTeam + QStringLiteral(" VS ") + t.sVisitTeam);
    }
    // Without a fixture the index is -1, which currentMatch answers with null.
    m_cbxTeam->setCurrentIndex(m_fixture.empty() ? -1 : 0);
    cbxTeamChange();
}

// The pointer leads into m_fixture and is valid only until LoadIssue replaces the list, so it is
// fetched anew for each use and not kept.
const TTeamVs* TfrmChipAssistant::currentMatch() const
{
    const int i = m_cbxTeam->currentIndex();
    return i >= 0 && size_t(i) < m_fixture.size() ? &m_fixture[size_t(i)] : nullptr;
}

// Only the captions of the first three groups follow the match; the statistic on display is not
// run again from here.
void TfrmChipAssistant::cbxTeamChange()
{
    const TTeamVs* match = currentMatch();
    if (!match) {
        return;
    }
    m_gbarLeft->setItemText(0, match->sHostTeam + QStringLiteral(" VS ") + match->sVisitTeam);
    m_gbarLeft->setItemText(1, QStringLiteral("主队 - ") + withoutBracket(match->sHostTeam));
    m_gbarLeft->setItemText(2, QStringLiteral("客队 - ") + match->sVisitTeam);
}

void TfrmChipAssistant::cbxFwTypeChange()
{
    const bool byDate = m_cbxFwType->currentIndex() == 1;
    m_pnlDateFW->setVisible(byDate);
    m_cbxSeason->setVisible(!byDate);
}

void TfrmChipAssistant::SelectMatch(int index)
{
    if (index < 0 || index >= m_cbxTeam->count()) {
        return;
    }
    m_cbxTeam->setCurrentIndex(index);
    // Choosing the index already current sends no signal, so the captions are refreshed
    // explicitly; after a real change this merely repeats the same work.
    cbxTeamChange();
    findChild<QAction*>(QStringLiteral("actVsHistory"))->trigger();
}

TMatchRange TfrmChipAssistant::CurrentRange() const
{
    if (m_cbxFwType->currentIndex() == 1) {
        return TMatchRange::Dates(DayNumber::fromDate(m_dtmStart->date()), DayNumber::fromDate(m_dtmEnd->date()));
    }
    // Covers both the entry for all seasons at 0 and a box without a selection at -1.
    if (m_cbxSeason->currentIndex() <= 0) {
        return TMatchRange::AllSeasons();
    }
    return TMatchRange::Season(TMatch::GetSeasonYear(m_cbxSeason->currentText()));
}

void TfrmChipAssistant::showMatchList(int id)
{
    QString html;
    QString error;
    int records = 0;
    // Uses the range RunStat has stored, not the panel's present state, so RunStat has to come
    // first. The match may be null, which a league table can do without.
    if (!TChipAssistTables::Build(id, currentMatch(), m_range, html, &error, &records)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，读取比赛数据失败！\r\n") + error, this);
    }
    WriteAndShowPage(html);
    // The count of records decides, not the page, because a page is shown even when no match was
    // found.
    if (records == 0) {
        showMissing(id);
    }
}

void TfrmChipAssistant::showMissing(int id)
{
    // A league table needs no match of the issue; the others do.
    const bool leagueTable = id >= TChipAssistTables::LeagueScore && id < TChipAssistTables::TeamValueBase;
    // The missing fixture is blamed only when a team statistic has no match chosen. A league
    // table, or a team with a match, is empty for want of records in the archive.
    SetMissingText(!leagueTable && !currentMatch() ? noFixtureText() : noRecordText());
}

void TfrmChipAssistant::RunStat(int statId)
{
    // Taken once per run, so the list, the chart and the values all cover the same matches.
    m_range = CurrentRange();
    TWaitCursor wait;
    SetInfoText(QStringLiteral("感谢您使用禾沐系列彩票软件产品！"));
    // Ids below this bound have a page and no chart, so the chart tools go away and the run ends
    // here.
    if (statId < TChipAssistTables::TeamValueBase) {
        ShowChartTools(false);
        showMatchList(statId);
        return;
    }
    // Emptied before the exits below, so that a missing match or a failed read does not leave the
    // previous item's chart under the new caption.
    ClearChart();
    ShowChart();
    ShowChartTools(true);
    const ChartView view = CurrentChartView();
    if (view == ChartView::Table) {
        // In table view the chart's id is translated into the id of a match list, which then goes
        // the way of the plain pages.
        showMatchList(TChipAssistTables::TeamMatchListId(statId));
        return;
    }
    Chart()->SetCaption(StatCaption() + QStringLiteral("\r\n "));
    const TTeamVs* match = currentMatch();
    if (!match) {
        showMissing(statId);
        return;
    }
    TTeamValues values;
    QString error;
    if (!TChipAssistTables::TeamValues(statId, *match, m_range, values, &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，读取比赛数据失败！\r\n") + error, this);
        return;
    }
    // No return here: the strip explains the gap, and the chart is still set from the empty
    // values.
    if (values.empty()) {
        showMissing(statId);
    }
    // The table view has returned above, so whatever is not a trend is drawn as bars.
    if (view == ChartView::Trend) {
        Chart()->SetLinePoints(0, TChipAssistTables::Trend(values));
    } else {
        Chart()->SetBars(TChipAssistTables::Histogram(values));
    }
}

// Runs the 27 history actions one after another as if the user had chosen them, so the display
// changes along the way. The result is 0 or the full count, never a part of it, although pages
// written before a failure stay in the folder.
int TfrmChipAssistant::CreateWebPages(QString& folder, QString* error)
{
    folder = TShareFunc::GetAppFile(QStringLiteral("soft/www/"));
    // Making the subfolder also creates the folders above it, so the pages' own folder needs no
    // separate call.
    if (!QDir().mkpath(folder + QStringLiteral("pic"))) {
        if (error) {
            *error = QStringLiteral("无法建立文件夹 ") + QDir::toNativeSeparators(folder + QStringLiteral("pic"));
        }
        return 0;
    }
    // Kept aside because each action run below replaces the current choice.
    const int statId = StatId();
    const QString caption = StatCaption();
    const QString param = StatParam();
    int count = 0;
    for (int n = 0; n < m_actHistory.size(); ++n) {
        QAction* action = m_actHistory[n];
        // Compared after the run to learn whether this action wrote a page at all.
        const int written = PagesWritten();
        actStatExecute(action);
        bool ok = false;
        // Ids from 1000 on are saved as pictures, the others as copies of their page. The action
        // at position 5 has id 100001 and gives "pic/DYJ5.png" and "match5.htm"; the one at 15 has
        // id 120 and gives "hisstat15.htm".
        if (ActionId(action) >= 1000) {
            const QString picture = QStringLiteral("pic/DYJ%1.png").arg(n);
            // The page is written only once its picture is saved. It names the picture relative to
            // itself, so the folder can be moved as a whole.
            ok = Chart()->SavePicture(folder + picture, "PNG", error) &&
                 WriteStatPage(folder + QStringLiteral("match%1.htm").arg(n),
                               QStringLiteral("<tr><td align=center><img src=\"") + picture +
                                   QStringLiteral("\"></td></tr>"),
                               error);
        } else {
            // Without a page of its own the page file still holds the item before.
            if (PagesWritten() == written) {
                if (error) {
                    *error = QStringLiteral("“%1”的统计页面没有生成。").arg(action->text());
                }
                return 0;
            }
            const QString target = folder + QStringLiteral("hisstat%1.htm").arg(n);
            // QFile::copy refuses to overwrite, so the page of an earlier export has to go first.
            QFile::remove(target);
            ok = QFile::copy(PageFile(), target);
            // The copy fills in no message of its own, unlike the picture branch, where error is
            // handed to the calls.
            if (!ok && error) {
                *error = QStringLiteral("无法写入 ") + QDir::toNativeSeparators(target);
            }
        }
        if (!ok) {
            return 0;
        }
        ++count;
    }
    // The item the user had chosen comes back.
    SetStatId(statId);
    SetStatCaption(caption);
    SetStatParam(param);
    // A negative id means nothing had been chosen, so there is nothing to run again.
    if (statId >= 0) {
        btnQueryClick();
    }
    return count;
}

void TfrmChipAssistant::btnCreateAllClick()
{
    QString folder;
    QString error;
    const int count = CreateWebPages(folder, &error);
    if (count == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，统计网页生成失败！\r\n") + error, this);
    } else if (count > 1) {
        TShareFunc::InfoBox(QStringLiteral("恭喜，历史数据统计网页生成成功！\r\n\r\n网页数量：") +
                                QString::number(count) + QStringLiteral("\r\n保存路径：") +
                                QDir::toNativeSeparators(folder),
                            this);
    }
}
