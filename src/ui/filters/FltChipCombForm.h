#pragma once

// "单注组合特征过滤": each checked box is one part: delete the bets whose digit sum is odd or even,
// or the bets whose count of one outcome stands in the chosen relation to another's. The condition
// text is the parts, each ended by ";".

#include <array>

#include "ui/common/FltBaseForm.h"

class QCheckBox;
class QComboBox;

class TfrmFltChipComb : public TfrmFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltChipComb(QWidget* parent = nullptr);
    ~TfrmFltChipComb() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    QString GetConditionText() const override;
    void SetConditionText(const QString& text) override;
    void SetAllChecks(bool checked);

private:
    // In the order of the text: the parity, then 3 against 0, 3 against 1, 1 against 0.
    struct TPart
    {
        QString key;
        QCheckBox* check;
        QComboBox* values;
    };
    std::array<TPart, 4> m_parts{};
};
