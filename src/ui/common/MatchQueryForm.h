#pragma once

// "比赛信息查询": finds a match of the archive by league, season and round, or by league and day,
// for a fixture line of an issue.

#include "data/LotIssue.h"
#include "data/Match.h"
#include "ui/common/FileBaseForm.h"

class QComboBox;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TMatchTableModel;

class TfrmMatchQuery : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmMatchQuery(QWidget* parent = nullptr);
    ~TfrmMatchQuery() override;

    // Clears the line's match, lets the user pick one and, when confirmed, puts its id and short
    // team names into the line. True when a match was chosen.
    static bool SelectMatch(TTeamVs& line);

    // True until a confirm button closes the window over a list with matches.
    bool Cancelled() const
    {
        return m_cancelled;
    }
    // The current match of the list of the page shown; nullptr when that list is empty.
    const TMatchRow* SelectedMatch() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createSeasonPage();
    QWidget* createDatePage();
    QTableView* createGrid(TMatchTableModel* model, const char* name);

    void FormShow();
    void cbxLeagueChange(QObject* sender);
    void btnRefreshClick();
    void btnRefreshResultClick();
    void btnOK1Click();
    void btnOK2Click();
    void confirm(const TMatchTableModel* model);
    void showRows(QTableView* grid, TMatchTableModel* model, TMatchRows rows);

    bool m_cancelled = true;
    QTabWidget* m_pageMatch = nullptr;
    QComboBox* m_cbxLeague = nullptr;
    QComboBox* m_cbxSeason = nullptr;
    QComboBox* m_cbxRound = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    QPushButton* m_btnOK1 = nullptr;
    QTableView* m_grdMatch = nullptr;
    TMatchTableModel* m_dstMatch = nullptr;
    QComboBox* m_cbxMatchType = nullptr;
    QDateEdit* m_dtpMatchDate = nullptr;
    QPushButton* m_btnRefreshResult = nullptr;
    QPushButton* m_btnOK2 = nullptr;
    QTableView* m_gridResult = nullptr;
    TMatchTableModel* m_dstMatchResult = nullptr;
};
