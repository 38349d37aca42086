#pragma once

// The editor of "sp过滤": the odds editor of "胜负赔率过滤" whose "导入数据" takes the SP values of the
// current match list.

#include "ui/filters/FltEuroBetForm.h"

class TfmFltspBet : public TfrmFltEuroBet
{
    Q_OBJECT

public:
    explicit TfmFltspBet(QWidget* parent = nullptr);
    ~TfmFltspBet() override;

    std::unique_ptr<TFilter> NewFilter() const override;

protected:
    void btnLoadDBClick() override;
};
