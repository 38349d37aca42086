/*
 * Lays out the match rows and fills their labels with the fixtures of an issue. RefreshTeams reads
 * the fixtures into m_teamRows and showTeamRows copies them to the labels; derived frames put
 * their own widgets into the same grid. The link m_betEntry decides whether the match list is
 * updated in place or read as a copy. Init drops that link, so LinkBetEntry has to come after it.
 */
#include "ui/common/LotTeamFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"

namespace {

    // Fits about fifteen Chinese characters; longer fixtures show in full in the hint.
    constexpr int TeamWidth = 184;

} // namespace

TfraLotTeam::TfraLotTeam(QWidget* parent)
    : TfraChipBase(parent)
{
    setObjectName(QStringLiteral("fraLotTeam"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_head = new QHBoxLayout;
    m_head->setSpacing(6);
    layout->addLayout(m_head);
    m_rows = new QGridLayout;
    m_rows->setHorizontalSpacing(4);
    m_rows->setVerticalSpacing(1);
    layout->addLayout(m_rows);
    layout->addStretch();
    // A wider frame keeps its rows together on the left.
    m_rows->setColumnStretch(ColumnCount, 1);

    for (int i = 1; i <= CurLotDef::MatchCount; ++i) {
        auto* match = new QLabel(QStringLiteral("[%1]").arg(i, 2, 10, QLatin1Char('0')), this);
        match->setObjectName(QStringLiteral("lblMatch%1").arg(i));
        match->setTextFormat(Qt::PlainText);
        auto* team = new QLabel(TLotTeamRows::NoTeams(), this);
        team->setObjectName(QStringLiteral("lblTeam%1").arg(i));
        team->setTextFormat(Qt::PlainText);
        team->setFixedWidth(TeamWidth);
        m_lblMatch[size_t(i - 1)] = match;
        m_lblTeam[size_t(i - 1)] = team;
        m_rows->addWidget(match, i, ColMatch);
        m_rows->addWidget(team, i, ColTeam);
        // Keeps the row data equal to the label before the first refresh, as LinkBetEntry may
        // already build the fixture text from it.
        m_teamRows[size_t(i - 1)].Caption = TLotTeamRows::NoTeams();
    }
}

TfraLotTeam::~TfraLotTeam() = default;

void TfraLotTeam::Init(const QString& issue)
{
    TfraChipBase::Init(issue);
    // Cleared before the refresh, which would otherwise write this issue's fixtures into the bet
    // entry linked so far.
    m_betEntry = nullptr;
    RefreshTeams(issue);
}

void TfraLotTeam::RefreshTeams(const QString& issue)
{
    const QString own = issue.isEmpty() ? Issue() : issue;
    if (m_betEntry) {
        m_teamRows = TLotTeamRows::IssueRows(own, m_betEntry->matchList);
        m_betEntry->fixtureText = TLotTeamRows::FixtureText(m_teamRows);
    } else {
        // Another frame must not replace the main window's match list with an issue's stored one:
        // it works on a copy.
        std::optional<QJsonArray> list = BetEntry().matchList;
        m_teamRows = TLotTeamRows::IssueRows(own, list);
    }
    showTeamRows();
}

TfraLotTeam* TfraLotTeam::LinkBetEntry(BetEntryState& state)
{
    // The address is kept, not a copy, and the frame does not own it: the state must live until
    // the next Init or the end of the frame's use. The fixtures already loaded are written without
    // another read.
    m_betEntry = &state;
    state.fixtureText = TLotTeamRows::FixtureText(m_teamRows);
    storeSelection(state);
    return this;
}

void TfraLotTeam::showTeamRows()
{
    for (size_t k = 0; k < m_teamRows.size(); ++k) {
        const TLotTeamRow& row = m_teamRows[k];
        m_lblMatch[k]->setProperty("tag", row.MatchTag);
        m_lblTeam[k]->setProperty("tag", row.TeamTag);
        m_lblTeam[k]->setText(row.Caption);
        m_lblTeam[k]->setToolTip(PlainHint(row.Caption));
    }
}

void TfraLotTeam::storeSelection(BetEntryState& /*state*/)
{
}
