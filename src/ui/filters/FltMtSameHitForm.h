#pragma once

// "媒体同对同错过滤": the matches where a bet agrees with both media, with neither, or both counts
// together, in a range.

#include "ui/filters/MediaPairBaseForm.h"

class QRadioButton;

class TfrmFltMtSameHit : public TfrmMediaPairBase
{
    Q_OBJECT

public:
    explicit TfrmFltMtSameHit(QWidget* parent = nullptr);
    ~TfrmFltMtSameHit() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // "TD", "TC" or "DC" of the checked item.
    QString ItemCode() const;

protected:
    TPairRanges PairRanges() const override;
    void ShowRanges(QStringView code, QStringView ranges) override;
    void TakeAssistRange(int min, int max) override;
    QString AssistPrefix() const override;
    QString ProposedTemplateName() const override;

private:
    int kind() const;

    QRadioButton* m_rdbSameHit = nullptr;
    QRadioButton* m_rdbSameErr = nullptr;
    QRadioButton* m_rdbSameAll = nullptr;
    QComboBox* m_cbxMin = nullptr;
    QComboBox* m_cbxMax = nullptr;
};
