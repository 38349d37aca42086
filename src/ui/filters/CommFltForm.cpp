#include "ui/filters/CommFltForm.h"

#include <QComboBox>
#include <QToolButton>

#include "engine/model/LotFunc.h"
#include "filters/kinds/CommFilter.h"
#include "ui/filters/FilterEditors.h"

namespace {

    struct TRowDesign
    {
        const char16_t* item;
        int from;
        int to;
        int defaultMin;
        int defaultMax;
    };

    // Rows 12 and 15 are filled from the item's range over 14 matches (fillFullRanges).
    constexpr TRowDesign Rows[TfrmCommFltBase::RowCount] = {
        {u"胜场数", 0, 14, 3, 9},
        {u"平场数", 0, 14, 2, 6},
        {u"负场数", 0, 14, 2, 8},
        {u"连号个数", 0, 13, 2, 6},
        {u"断点数", 0, 13, 6, 11},
        {u"积分和", 0, 42, 9, 32},
        {u"主场连胜", 0, 14, 1, 5},
        {u"主场连平", 0, 14, 1, 3},
        {u"主场连负", 0, 14, 1, 4},
        {u"胜平连号", 0, 14, 2, 10},
        {u"邻号间距和", 0, 39, 12, 26},
        {u"邻号乘积和", 0, 0, 20, 60},
        {u"胜负连号", 0, 14, 2, 10},
        {u"平负连号", 0, 14, 0, 6},
        {u"号码位积和", 0, 0, 80, 240},
    };

    constexpr int ProductSumRow = 12;
    constexpr int PlaceSumRow = 15;

} // namespace

TfrmCommFlt::TfrmCommFlt(QWidget* parent)
    : TfrmCommFltBase(parent)
{
    for (int i = 1; i <= RowCount; ++i) {
        const TRowDesign& d = Rows[i - 1];
        setRowItem(i, QString::fromUtf16(d.item), d.from, d.to, d.defaultMin, d.defaultMax);
    }
    fillFullRanges();
    batchButton()->setVisible(true);
}

TfrmCommFlt::~TfrmCommFlt() = default;

void TfrmCommFlt::BindControls()
{
    TfrmCommFltBase::BindControls();
    fillFullRanges();
}

void TfrmCommFlt::fillFullRanges()
{
    for (int i : {ProductSumRow, PlaceSumRow}) {
        const TRowDesign& d = Rows[i - 1];
        const int top = TLotFunc::GetValueRange(TLotFunc::NameToCode(QString::fromUtf16(d.item)), 14)->max;
        FillRangeCombo(minCombo(i), 0, top, d.defaultMin);
        FillRangeCombo(maxCombo(i), 0, top, d.defaultMax);
    }
}

std::unique_ptr<TCommFilterBase> TfrmCommFlt::NewFilter() const
{
    return std::make_unique<TCommFilter>();
}

// The common filter is edited in the frame that the main window always shows: there is nothing to
// open, and its settings are taken from the frame whenever the filter list is built.
template <> bool EditKind<TCommFilter>(TFilter&, QWidget*)
{
    return true;
}
