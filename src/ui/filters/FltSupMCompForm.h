#pragma once

// "超级媒体对比过滤": the difference of a bet's hits with media A and media B in a range, with a wider
// range for the super tolerance.

#include "ui/filters/MediaPairBaseForm.h"

class TfrmFltSupMComp : public TfrmMediaPairBase
{
    Q_OBJECT

public:
    explicit TfrmFltSupMComp(QWidget* parent = nullptr);
    ~TfrmFltSupMComp() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    void GetBoundLimits(const QString& line, int& lo, int& hi) const override;

protected:
    TPairRanges PairRanges() const override;
    void ShowRanges(QStringView code, QStringView ranges) override;
    void TakeAssistRange(int min, int max) override;

private:
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
    QComboBox* m_cbxErrMin = nullptr;
    QComboBox* m_cbxErrMax = nullptr;
};
