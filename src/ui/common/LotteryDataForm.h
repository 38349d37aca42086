#pragma once

// The lottery data window over the tables of the lottery database: the issues page of its base, and
// the fixture, odds and media-tip pages of an issue. Other windows take a drawn result, the odds or
// the media tips of an issue from it.

#include <array>

#include "engine/model/CurLotDef.h"
#include "ui/common/BaseLotteryDataForm.h"

class QLabel;
class QListWidget;
class QToolButton;
class QTreeWidget;
class TfraBetEdit;

class TfrmLotteryData : public TfrmBaseLotteryData
{
    Q_OBJECT

public:
    explicit TfrmLotteryData(QWidget* parent = nullptr);
    ~TfrmLotteryData() override;

    // The data menu's way in: the window on that page, modal, without the confirm button.
    static void Execute(int page, QWidget* parent = nullptr);
    // Lets the player pick an issue; on OK its drawn result. False when the window was closed.
    static bool SelectResult(QString& result, QWidget* parent = nullptr);
    // Lets the player edit and take the odds of an issue; on OK the odds text of the grid.
    static bool SelectOdds(QString& text, QWidget* parent = nullptr);
    // Lets the player edit and take the media tips of an issue (the given one when not empty); on
    // OK every listed tip, trimmed, one per line.
    static bool SelectMediaCommends(const QString& issue, QString& text, QWidget* parent = nullptr);

    void RefreshIssues() override;
    int ImportRecords(const QString& fileName, QString* error) override;
    int ExportRecords(const QString& fileName, bool numbersOnly, QString* error) override;
    SqlQuery GetInsertSQL() override;
    SqlQuery GetUpdateSQL() override;

    // The odds text of the grid.
    QString OddsText() const;
    // The tips listed on the media page.
    QString MediaCommendsText() const;
    // Chooses the issue on the media page and lists its tips.
    void SelectMediaIssue(const QString& issue);

protected:
    void issuesChanged() override;

private:
    QWidget* createFixturesPage();
    QWidget* createOddsPage();
    QWidget* createMediaPage();
    void FormCreate();
    // The issue lists of pages 1 to 3, newest first, keeping each page's choice when it is still
    // listed; pages whose issue changed are loaded again.
    void fillIssueLists(const QString& preferred);
    SqlQuery issueStatement(bool insert);

    void cbxIssueChange();
    void btnSelectMatchClick(int row);
    void btnSaveIssueClick();
    void btnDeleteIssueClick();
    void cbxIssueBetChange();
    void btnSaveBetClick();
    void btnDeleteBetClick();
    void btnLoadFileClick();
    void btnSaveFileClick();
    void lstIssueMTClick();
    void btnAddMTClick();
    void btnEditMTClick();
    void btnDeleteMTClick();
    void btnClearMTClick();
    void btnOuputMtClick();

    static constexpr int Rows = CurLotDef::MatchCount;

    QComboBox* m_cbxIssue = nullptr;
    QLabel* m_lblIssueTime = nullptr;
    std::array<QLineEdit*, Rows> m_edtHost{};
    std::array<QLineEdit*, Rows> m_edtVisit{};
    std::array<QLineEdit*, Rows> m_edtMatch{};

    QComboBox* m_cbxIssueBet = nullptr;
    QLabel* m_lblIssueTimeBet = nullptr;
    TfraBetEdit* m_fraBet = nullptr;

    QListWidget* m_lstIssueMT = nullptr;
    QLineEdit* m_edtIssueMT = nullptr;
    QTreeWidget* m_lvwMTData = nullptr;
};
