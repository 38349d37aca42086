#pragma once

// "中奖查询" of this game: the query code through the single-bet frame, fifteen prize levels from
// 14 hits down to 0, the first three with the prize amounts.

#include "ui/analysis/ShotQueryBaseForm.h"

class TfraLotDsChip;

class TfrmShotQuery : public TfrmBaseShotQuery
{
    Q_OBJECT

public:
    explicit TfrmShotQuery(QWidget* parent = nullptr);
    ~TfrmShotQuery() override;

    void GetQueryCode(QString& code) override;
    void SetQueryCode(const QString& code) override;
    void RunQuery(QString& msg) override;
    bool LoadWinLevels() override;

private:
    void edtAChipChange();

    TfraLotDsChip* fraChip = nullptr;
    bool m_syncing = false;
};
