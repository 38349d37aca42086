#pragma once

// "中奖查询": checks the current result list against a drawn result and lists the single bets whose
// hits fall in a chosen range of prize levels, with counts and winnings per level. The game's
// window provides the query code, the level table and the query itself.

#include "analysis/ShotQuery.h"
#include "data/LotIssue.h"
#include "ui/common/FileBaseForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class TShotQueryModel;

class TfrmBaseShotQuery : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmBaseShotQuery(QWidget* parent = nullptr);
    ~TfrmBaseShotQuery() override;

    virtual void GetQueryCode(QString& code) = 0;
    virtual void SetQueryCode(const QString& code) = 0;
    virtual void RunQuery(QString& msg) = 0;
    virtual bool LoadWinLevels() = 0;

    const TArrBonus& FoundBets() const
    {
        return Found;
    }

protected:
    // Builds the controls; the game's window calls it from its constructor, then LoadLevels.
    void buildForm();
    // The level table into both range lists; false (query off, warning shown) when it is missing.
    bool LoadLevels();
    // Where the game's window puts its code entry.
    QVBoxLayout* CodeLayout() const
    {
        return m_codeLayout;
    }
    QComboBox* cbxFW1 = nullptr;
    QComboBox* cbxFW2 = nullptr;
    QComboBox* cbxIssue = nullptr;
    QLineEdit* edtAChip = nullptr;
    // The rows shown again after a query.
    void ShowFound();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    TArrWinMod Levels;
    TLotIssueInfo Issue;
    TArrBonus Found;
    int BonusLines = 2;

private:
    void cbxIssueChange();
    void btnQueryClick();
    void btnSaveClick();
    void mnuOutputChipClick();

    bool m_shown = false;
    QVBoxLayout* m_codeLayout = nullptr;
    QLabel* lblHisBonus = nullptr;
    QLabel* stpInfo = nullptr;
    QPushButton* btnQuery = nullptr;
    QTreeView* lvwQuery = nullptr;
    TShotQueryModel* m_model = nullptr;
};
