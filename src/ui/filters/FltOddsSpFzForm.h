#pragma once

// The editor of "分组sp过滤": the group odds editor whose "导入数据" takes the SP values of the current
// match list (the handicap values "rsp" for a handicap match); it has no filter assistant.

#include "ui/filters/FltOddFzForm.h"

class TfrmFltOddJcFz : public TfrmFltOddFz
{
    Q_OBJECT

public:
    explicit TfrmFltOddJcFz(QWidget* parent = nullptr);
    ~TfrmFltOddJcFz() override;

    std::unique_ptr<TFilter> NewFilter() const override;

protected:
    void btnLoadDBClick() override;
};
