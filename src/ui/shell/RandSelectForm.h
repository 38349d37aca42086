#pragma once

// "自由选注": shrinks the current result list without filters, at random to a budget or by the
// serial numbers or bet counts of its records. The picks themselves are engine/stream/ResultPick.h;
// the window reads its settings, runs the pick beside the list and hands the result to its host.

#include <functional>
#include <span>

#include "engine/model/ChipTypes.h"
#include "ui/common/BaseForm.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;
class TResultToolHost;

class TfrmRandSelect : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmRandSelect(TResultToolHost& host, QWidget* parent = nullptr);
    ~TfrmRandSelect() override;

    // The order a random pick draws in; the lottery shuffle unless a test sets its own.
    void SetShuffle(std::function<void(std::span<TBinChipF>)> shuffle);

    // Shows the window modally over the host's result list.
    static void Execute(TResultToolHost& host, QWidget* parent);

protected:
    void done(int result) override;

private:
    void btnSrartClick();
    bool RandomPick();
    bool RangePick();
    void loadSettings();
    void saveSettings();

    TResultToolHost& m_host;
    std::function<void(std::span<TBinChipF>)> m_shuffle;
    QTabWidget* pageType = nullptr;
    QRadioButton* rdbMoneyLimit = nullptr;
    QRadioButton* rdbMoneyNoLimit = nullptr;
    QLineEdit* edtMoney1 = nullptr;
    QRadioButton* rdbAll = nullptr;
    QRadioButton* rdbJiShu = nullptr;
    QRadioButton* rdbOuShu = nullptr;
    QRadioButton* rdbEquality = nullptr;
    QRadioButton* rdbFromTo = nullptr;
    QLineEdit* edtFromID = nullptr;
    QLineEdit* edtToID = nullptr;
    QRadioButton* rdbChipCount = nullptr;
    QLineEdit* edtChipCountMin = nullptr;
    QLineEdit* edtChipCountMax = nullptr;
};
