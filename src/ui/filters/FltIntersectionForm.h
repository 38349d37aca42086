#pragma once

// "交集过滤", the editor of "交集滤除" and "交集保留": a set of bets, one bet text (single or
// compound) per line, picked outcome by outcome, read from a bet file or saved to one. The set
// has no tolerance of its own.

#include "ui/common/SupFltBaseForm.h"

class TfraLotCodeChip;

class TfrmFltIntersection : public TfrmSupFltBase
{
    Q_OBJECT

public:
    explicit TfrmFltIntersection(QWidget* parent = nullptr);
    ~TfrmFltIntersection() override;

    // For "交集保留": the note says that the bets of the set stay.
    void SetKeepMode(bool keep);

    // "交集保留" when the caption says so, else "交集滤除".
    std::unique_ptr<TFilter> NewFilter() const override;
    void ConditionToControls(const QString& line) override;
    QString ControlsToCondition() override;

    TfraLotCodeChip* ChipFrame() const
    {
        return m_fraChip;
    }

private:
    // "调 出": every bet of a bet file becomes a line.
    void btnImportClick();
    // "保 存": the lines to a text file.
    void btnSaveFileClick();

    TfraLotCodeChip* m_fraChip = nullptr;
};
