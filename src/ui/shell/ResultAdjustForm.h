#pragma once

// "投注结果替换": edits the bets of the current result list in place — the outcome of one match,
// a substring of every bet text, or the outcomes of one match rewritten to chosen percentages after
// counting them (engine/stream/ResultAdjust.h). Every edit builds the list beside the old one and
// hands it to the host, which keeps an undo snapshot.

#include <optional>

#include "engine/stream/ResultAdjust.h"
#include "ui/common/BaseForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TOutcomeChart;
class TResultToolHost;

class TfrmResultAdjust : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmResultAdjust(TResultToolHost& host, QWidget* parent = nullptr);
    ~TfrmResultAdjust() override;

    static void Execute(TResultToolHost& host, QWidget* parent);

    // "频率统计": counts the outcomes of the chosen range and draws them.
    void CountOutcomes();

private:
    // The range of the records to work on: all, or the rows selected in the host's grid.
    TResultAdjust::Range range(bool all) const;
    void btnReplaceAClick();
    void btnReplaceBClick();
    void btnReplaceCClick();
    void cbxTeamIdCChange();

    TResultToolHost& m_host;
    std::optional<TOutcomeCounts> m_counts;
    QTabWidget* pageControl = nullptr;
    QComboBox* cbxTeamID = nullptr;
    QCheckBox* chkChip0 = nullptr;
    QCheckBox* chkChip1 = nullptr;
    QCheckBox* chkChip2 = nullptr;
    QCheckBox* chkChip3 = nullptr;
    QCheckBox* chkChipNo = nullptr;
    QRadioButton* rdbReplaceAll = nullptr;
    QRadioButton* rdbReplaceSelect = nullptr;
    QRadioButton* rdbReplaceUnLimited = nullptr;
    QRadioButton* rdbReplaceWithLimited = nullptr;
    QComboBox* cbxReplaceLimited = nullptr;
    QLineEdit* edtBeReplace = nullptr;
    QLineEdit* edtReplaceWith = nullptr;
    QRadioButton* rdbReplaceAllB = nullptr;
    QRadioButton* rdbReplaceSelectedB = nullptr;
    QComboBox* cbxTeamIdC = nullptr;
    QRadioButton* rdbAll = nullptr;
    QRadioButton* rdbSelected = nullptr;
    QCheckBox* chkMultipleBar = nullptr;
    TOutcomeChart* Chart1 = nullptr;
    QSpinBox* spn0 = nullptr;
    QSpinBox* spn1 = nullptr;
    QSpinBox* spn2 = nullptr;
    QSpinBox* spn3 = nullptr;
};
