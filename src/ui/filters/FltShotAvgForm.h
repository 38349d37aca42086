#pragma once

// "平均命中过滤": the lines are media chips set in the compound frame or read from bet files; the
// mean of a bet's hits on them must lie in the decimal range of the two edits. The range is the
// first line of the condition text.

#include "ui/common/SupFltBaseForm.h"

class QLineEdit;
class TfraLotCodeChip;

class TfrmFltShotAvg : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltShotAvg(QWidget* parent = nullptr);
    ~TfrmFltShotAvg() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // The range, then the chips; empty, after a warning, without a chip or a numeric range.
    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    // True when there is a chip and both bounds are numbers; otherwise false, with the warning
    // when warn is set.
    bool CheckAvgInput(bool warn) const;

    // The bets of a bet file (".txt", ".zsf", ".zsm") as compact texts, appended to lines. They are
    // read into a bet list in memory: no work file is written. False with the reason in error.
    static bool ReadBetFile(const QString& fileName, QStringList& lines, QString* error);

protected:
    // The range is checked first: a refused range keeps the dialog open rather than dropping the
    // chips.
    void btnOKClick() override;

private:
    void takeRange(const QString& answer);
    void btnLoadFileClick();
    void btnHisFltClick();
    void btnHisStatClick();

    TfraLotCodeChip* m_fraChip = nullptr;
    QLineEdit* m_edtMinVal = nullptr;
    QLineEdit* m_edtMaxVal = nullptr;
};
