/*
 * Lets the player find one match, either by league, season and round or by league and day, and
 * hands its id and team names to the caller. Each page has its own query button, model and grid; a
 * query replaces the model's rows and puts the cursor on the first. An OK button or a double click
 * goes through confirm, which clears the cancelled flag and closes the window. SelectMatch then
 * checks that flag and reads the current row of the page in front.
 */
#include "ui/common/MatchQueryForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "data/DayNumber.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"
#include "ui/common/MatchTableModel.h"
#include "ui/common/WaitCursor.h"

namespace {

    // First entry of the day page's league box; btnRefreshResultClick recognises it by its index
    // 0, not by this text.
    const QString AllTypes = QStringLiteral("--全部--");

    // Splits only at CR LF pairs and drops empty parts, so a closing line break adds no blank
    // entry to a combo box. Empty text gives an empty list, which the callers turn into index -1.
    QStringList crlfLines(const QString& text)
    {
        return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    using FormButtons::button;

    QComboBox* comboBox(const char* name, QWidget* parent, int minWidth)
    {
        auto* c = new QComboBox(parent);
        c->setObjectName(QLatin1StringView(name));
        c->setMinimumWidth(minWidth);
        return c;
    }

} // namespace

TfrmMatchQuery::TfrmMatchQuery(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmMatchQuery"));
    setWindowTitle(QStringLiteral("比赛信息查询"));
    resize(680, 440);

    m_pageMatch = new QTabWidget(this);
    m_pageMatch->setObjectName(QStringLiteral("pageMatch"));
    // The order of the pages matters: SelectedMatch takes index 1 for the day page and any other
    // index for the season page. Both pages must also exist before the connections below, which
    // use the widgets they create.
    m_pageMatch->addTab(createSeasonPage(), QStringLiteral(" 按赛季查询 "));
    m_pageMatch->addTab(createDatePage(), QStringLiteral(" 按日期查询 "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pageMatch);

    // activated fires only when the user picks an entry, not when code fills the box or sets its
    // index. Filling the boxes therefore doesn't call back into cbxLeagueChange, and FormShow has
    // to call it itself.
    connect(m_cbxLeague, &QComboBox::activated, this, [this] {
        cbxLeagueChange(m_cbxLeague);
    });
    connect(m_cbxSeason, &QComboBox::activated, this, [this] {
        cbxLeagueChange(m_cbxSeason);
    });
    connect(m_btnRefresh, &QPushButton::clicked, this, &TfrmMatchQuery::btnRefreshClick);
    connect(m_btnOK1, &QPushButton::clicked, this, &TfrmMatchQuery::btnOK1Click);
    // The slot takes no argument, so the index that doubleClicked carries is dropped; the first
    // click of the pair has already made that row current.
    connect(m_grdMatch, &QTableView::doubleClicked, this, &TfrmMatchQuery::btnOK1Click);
    connect(m_btnRefreshResult, &QPushButton::clicked, this, &TfrmMatchQuery::btnRefreshResultClick);
    connect(m_btnOK2, &QPushButton::clicked, this, &TfrmMatchQuery::btnOK2Click);
    connect(m_gridResult, &QTableView::doubleClicked, this, &TfrmMatchQuery::btnOK2Click);
}

TfrmMatchQuery::~TfrmMatchQuery() = default;

QWidget* TfrmMatchQuery::createSeasonPage()
{
    auto* page = new QWidget(this);
    m_cbxLeague = comboBox("cbxLeague", page, 120);
    m_cbxSeason = comboBox("cbxSeason", page, 130);
    m_cbxRound = comboBox("cbxRound", page, 60);
    m_btnRefresh = button(QStringLiteral("查 询"), "btnRefresh", page);
    m_btnOK1 = button(QStringLiteral("确 定"), "btnOK1", page);
    m_dstMatch = new TMatchTableModel(this);
    m_dstMatch->setObjectName(QStringLiteral("dstMatch"));
    m_grdMatch = createGrid(m_dstMatch, "grdMatch");

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("联赛名称："), page));
    bar->addWidget(m_cbxLeague);
    bar->addWidget(new QLabel(QStringLiteral("赛季："), page));
    bar->addWidget(m_cbxSeason);
    bar->addWidget(new QLabel(QStringLiteral("轮次："), page));
    bar->addWidget(m_cbxRound);
    bar->addStretch();
    bar->addWidget(m_btnRefresh);
    bar->addWidget(m_btnOK1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(m_grdMatch);
    return page;
}

QWidget* TfrmMatchQuery::createDatePage()
{
    auto* page = new QWidget(this);
    m_cbxMatchType = comboBox("cbxMatchType", page, 120);
    m_dtpMatchDate = new QDateEdit(page);
    m_dtpMatchDate->setObjectName(QStringLiteral("dtpMatchDate"));
    m_dtpMatchDate->setCalendarPopup(true);
    m_dtpMatchDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_btnRefreshResult = button(QStringLiteral("查 询"), "btnRefreshResult", page);
    m_btnOK2 = button(QStringLiteral("确 定"), "btnOK2", page);
    m_dstMatchResult = new TMatchTableModel(this);
    m_dstMatchResult->setObjectName(QStringLiteral("dstMatchResult"));
    m_gridResult = createGrid(m_dstMatchResult, "DBGridEh1");

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("联赛名称："), page));
    bar->addWidget(m_cbxMatchType);
    bar->addWidget(new QLabel(QStringLiteral("比赛日期："), page));
    bar->addWidget(m_dtpMatchDate);
    bar->addStretch();
    bar->addWidget(m_btnRefreshResult);
    bar->addWidget(m_btnOK2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(m_gridResult);
    return page;
}

// Both pages share this set-up. The grid starts as a child of the window and moves to its page
// when the page's layout takes it in.
QTableView* TfrmMatchQuery::createGrid(TMatchTableModel* model, const char* name)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(QLatin1StringView(name));
    // The model has to be set before the column widths, since the header has no sections to size
    // without it.
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(TMatchTableModel::ColMatchID, 70);
    grid->setColumnWidth(TMatchTableModel::ColHostTeam, 100);
    grid->setColumnWidth(TMatchTableModel::ColVisitTeam, 100);
    grid->setColumnWidth(TMatchTableModel::ColMatchDate, 130);
    grid->setColumnWidth(TMatchTableModel::ColWinning, 70);
    grid->setColumnWidth(TMatchTableModel::ColLosing, 70);
    return grid;
}

bool TfrmMatchQuery::SelectMatch(TTeamVs& line)
{
    // Cleared first, so a caller whose player cancels finds id 0; the team names in line are then
    // left untouched.
    line.MatchID = 0;
    TfrmMatchQuery form;
    form.exec();
    // The decision rests on the cancelled flag, not on the result of exec(). The pointer leads
    // into a model owned by form, so the fields are copied before the function returns.
    const TMatchRow* match = form.Cancelled() ? nullptr : form.SelectedMatch();
    if (!match) {
        return false;
    }
    line.MatchID = match->MatchID;
    line.sHostTeam = match->HostTeam;
    line.sVisitTeam = match->VisitTeam;
    return true;
}

// Returns null when the list of the page in front is empty. Otherwise the pointer refers to a row
// inside the model and must not be kept past the next query or the end of the window. Without a
// current index row() is -1, which the lower bound turns into row 0.
const TMatchRow* TfrmMatchQuery::SelectedMatch() const
{
    const bool byDay = m_pageMatch->currentIndex() == 1;
    const TMatchTableModel* model = byDay ? m_dstMatchResult : m_dstMatch;
    const QTableView* grid = byDay ? m_gridResult : m_grdMatch;
    if (model->rows().empty()) {
        return nullptr;
    }
    // Like the cursor of a data set, the list always has a current row: the first until one is picked.
    const int row = std::max(grid->currentIndex().row(), 0);
    return &model->rows()[size_t(row)];
}

void TfrmMatchQuery::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    // Skips shows that come from the window system, such as restoring the window, which would
    // otherwise reset the player's choices. Each show made by the program fills the boxes afresh.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TfrmMatchQuery::FormShow()
{
    const QStringList names = crlfLines(TMatch::GetMatchTypes(true, true));
    m_cbxLeague->clear();
    m_cbxLeague->addItems(names);
    m_cbxLeague->setCurrentIndex(names.isEmpty() ? -1 : 0);
    // Fills seasons and rounds for the first league; this has to precede the query below, which
    // reads all three boxes. The day page only gets its defaults here and stays without a query
    // until its button is pressed.
    cbxLeagueChange(m_cbxLeague);

    m_cbxMatchType->clear();
    m_cbxMatchType->addItem(AllTypes);
    m_cbxMatchType->addItems(names);
    m_cbxMatchType->setCurrentIndex(0);
    m_dtpMatchDate->setDate(QDate::currentDate());

    btnRefreshClick();
}

void TfrmMatchQuery::cbxLeagueChange(QObject* sender)
{
    const int typeId = TMatch::GetTypeID(m_cbxLeague->currentText());
    // A choice of season leaves the season list alone, as refilling it would throw that choice
    // away; only the rounds follow. Any other sender reloads the seasons as well.
    if (sender != m_cbxSeason) {
        const QStringList seasons = crlfLines(TMatch::GetSeasons(typeId));
        m_cbxSeason->clear();
        m_cbxSeason->addItems(seasons);
        // Chooses the last season listed: three seasons give index 2, and none gives -1, meaning
        // no choice.
        m_cbxSeason->setCurrentIndex(int(seasons.size()) - 1);
    }
    const QStringList rounds = crlfLines(TMatch::GetRounds(typeId, TMatch::GetSeasonYear(m_cbxSeason->currentText())));
    m_cbxRound->clear();
    m_cbxRound->addItems(rounds);
    m_cbxRound->setCurrentIndex(rounds.isEmpty() ? -1 : 0);
}

void TfrmMatchQuery::btnRefreshClick()
{
    TWaitCursor wait;
    TMatchRows rows;
    // With no rounds listed the query is skipped and rows stays empty, so the grid is emptied
    // instead of keeping the previous matches.
    if (m_cbxRound->count() > 0) {
        rows = TMatch::GetRoundMatches(TMatch::GetTypeID(m_cbxLeague->currentText()),
                                       TMatch::GetSeasonYear(m_cbxSeason->currentText()),
                                       m_cbxRound->currentText().toInt());
    }
    showRows(m_grdMatch, m_dstMatch, std::move(rows));
}

void TfrmMatchQuery::btnRefreshResultClick()
{
    TWaitCursor wait;
    // Index 0 is the entry for all leagues and -1 means no choice; both pass type 0 instead of
    // looking the text up as a league name.
    const int typeId = m_cbxMatchType->currentIndex() <= 0 ? 0 : TMatch::GetTypeID(m_cbxMatchType->currentText());
    showRows(
        m_gridResult, m_dstMatchResult, TMatch::GetDayMatches(typeId, DayNumber::fromDate(m_dtpMatchDate->date())));
}

void TfrmMatchQuery::showRows(QTableView* grid, TMatchTableModel* model, TMatchRows rows)
{
    model->setRows(std::move(rows));
    if (model->rowCount() > 0) {
        // Makes the first row current, so OK straight after a query takes that match. An empty
        // result has no index to set.
        grid->setCurrentIndex(model->index(0, 0));
    }
}

void TfrmMatchQuery::btnOK1Click()
{
    confirm(m_dstMatch);
}

void TfrmMatchQuery::btnOK2Click()
{
    confirm(m_dstMatchResult);
}

// An empty list brings a warning and leaves the window open with the cancelled flag unchanged, so
// the player can query again. The flag must be cleared on success, because SelectMatch would
// otherwise discard the choice.
void TfrmMatchQuery::confirm(const TMatchTableModel* model)
{
    if (model->rows().empty()) {
        TShareFunc::WarningBox(QStringLiteral("对不起，比赛信息为空！"), this);
        return;
    }
    m_cancelled = false;
    accept();
}
