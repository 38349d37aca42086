#pragma once

// "媒体命中范围批量设置": hit and tolerance ranges for twelve buckets of a chip's number of single
// bets. The super media editor gives each line the ranges of the first checked bucket its chip
// falls in. The buckets can be saved to and read from a text file, one line a bucket:
//   count min "-" count max "|" hit min "-" hit max ":" tolerance min "-" tolerance max

#include <QList>

#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

struct TChipShotSet
{
    int CountMin = 0;
    int CountMax = 0;
    int HitMin = 0;
    int HitMax = 0;
    int ErrMin = 0;
    int ErrMax = 0;
};
using TArrChipShotSet = QList<TChipShotSet>;

class TfrmSupFltShotSet : public TfrmFileBase
{
    Q_OBJECT

public:
    static constexpr int BucketCount = 12;

    explicit TfrmSupFltShotSet(QWidget* parent = nullptr);
    ~TfrmSupFltShotSet() override;

    // The checked buckets in row order.
    TArrChipShotSet GetShotSets() const;
    QString GetSetsText() const;
    // Checks the rows the text names and selects their numbers. False, with the reason and nothing
    // changed, when a number of a named row is not one of 0 to 14.
    bool SetSetsText(const QString& text, QString* error = nullptr);
    // "全部媒体" checked.
    bool ForAll() const;
    // The first bucket holding count; null when none does.
    static const TChipShotSet* BucketOf(const TArrChipShotSet& sets, int64_t count);

private:
    struct Row
    {
        QCheckBox* Check = nullptr;
        QComboBox* HitMin = nullptr;
        QComboBox* HitMax = nullptr;
        QComboBox* ErrMin = nullptr;
        QComboBox* ErrMax = nullptr;
    };
    void updateEnabling();
    // The ranges of the checked rows in order, else a warning.
    bool rangesInOrder();
    void btnSaveFltClick();
    void btnLoadFltClick();

    Row m_rows[BucketCount];
    QRadioButton* m_rdbSelected = nullptr;
    QRadioButton* m_rdbAll = nullptr;
};
