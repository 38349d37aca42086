#pragma once

// "28注校验选注" (2n with n the matches of the bet): keeps from the current result list the bets
// whose neighbourhood in the list looks like that of a winning bet, by the standard, the grouped or
// the fast check; a statistics page shows the distribution of the direct-neighbour counts. The
// selection is built beside the list and put in its place when complete; Cancel leaves it as it was.

#include <functional>

#include "ui/common/FzFltBaseForm.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTextBrowser;

class TfrmValidate26 : public TfrmFzFltBase
{
    Q_OBJECT

public:
    explicit TfrmValidate26(QWidget* parent = nullptr);
    ~TfrmValidate26() override;

    // Called after the list changed, to show page 1 with refreshed counts.
    void SetOnResultChanged(std::function<void()> callback)
    {
        m_onResultChanged = std::move(callback);
    }

    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

protected:
    void btnOKClick() override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The ranges the page's run takes, each minimum not above its maximum; else a warning.
    bool rangesInOrder(int page);
    QWidget* createStandardPage();
    QWidget* createFastPage();
    void chkShotClick(int k);
    void pageFltChange(int index);
    void btnStat26Click();
    void loadSettings();
    void saveSettings();
    // Runs one selection on the worker and puts the kept bets in place.
    void runSelection(int page);

    int m_matches = 14;
    bool m_loaded = false;
    QCheckBox* m_chkShot[14] = {};
    QSpinBox* m_edtShotA[14] = {};
    QSpinBox* m_edtShotB[14] = {};
    QSpinBox* m_edtFastMin = nullptr;
    QSpinBox* m_edtFastMax = nullptr;
    QTextBrowser* m_web26 = nullptr;
    std::function<void()> m_onResultChanged;
};
