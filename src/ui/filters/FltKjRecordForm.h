#pragma once

// "开奖历史过滤": which distances from the drawn results of earlier issues remove a bet (0 the
// draw itself, 1 one differing match, ... 9), written "D0;D1;".

#include <array>

#include "ui/filters/FltKjBaseForm.h"

class QCheckBox;

class TfrmFltKjRecord : public TfrmFltKjBase
{
    Q_OBJECT

public:
    static constexpr int Distances = 10;

    explicit TfrmFltKjRecord(QWidget* parent = nullptr);
    ~TfrmFltKjRecord() override;

    std::unique_ptr<TFilter> NewFilter() const override;
    // "D0;" for a checked chkDis0, and so on to "D9;", in that order.
    QString GetConditionText() const override;
    // chkDis<d> is checked exactly when "D<d>" occurs in the text.
    void SetConditionText(const QString& text) override;

private:
    std::array<QCheckBox*, Distances> m_chkDis{};
};
