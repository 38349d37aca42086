/*
 * Keeps one table of indicator names and codes and answers lookups by name or by index. The value
 * functions are resolved from the same table, so one index fits the name, the code and the
 * function. The name list and the sample bets are built on first use and then shared.
 */
#include "filters/shared/IndicatorList.h"

#include <array>

namespace {

    struct TItem
    {
        const char16_t* name;
        int code;
    };

    // The position is the index handed out. The first EditorCount entries are what Names() lists,
    // so an entry added among them needs EditorCount raised as well as Count.
    constexpr TItem Items[TIndicatorList::Count] = {
        {u"胜场数", 4},
        {u"平场数", 2},
        {u"负场数", 1},
        {u"胜平场数", 5},
        {u"胜负场数", 6},
        {u"平负场数", 7},
        {u"积分和", 21},
        {u"邻号间距和", 25},
        {u"号码位积和", 26},
        {u"邻号乘积和", 27},
        {u"主场连负", 41},
        {u"主场连平", 42},
        {u"主场连胜", 44},
        {u"连号个数", 45},
        {u"最大负间隔", 81},
        {u"最大平间隔", 82},
        {u"最大胜间隔", 84},
        {u"断点数", 51},
        {u"奇偶断点", 53},
        {u"大小断点", 54},
        {u"胜平场数差", 8},
        {u"胜负场数差", 9},
        {u"平负场数差", 10},
        // Not in the editors' list.
        {u"胜平连号", 47},
        {u"胜负连号", 48},
        {u"平负连号", 49},
        {u"极号间距", 61},
        {u"号码散度", 62},
        {u"数字AC值", 63},
    };

} // namespace

const std::array<TLotFunc::TValueFunc, TIndicatorList::Count> TIndicatorList::Functions = [] {
    std::array<TLotFunc::TValueFunc, Count> f{};
    for (int i = 0; i < Count; ++i) {
        f[size_t(i)] = TLotFunc::ValueFunction(Items[i].code);
    }
    return f;
}();

const std::vector<TBetView>& TIndicatorList::Sample()
{
    static const std::vector<TBetView> sample = [] {
        // Drawn by a fixed linear congruential sequence.
        static constexpr uint8_t Digits[3] = {0, 1, 3};
        std::vector<TBetView> bets;
        uint32_t state = 12345;
        for (int n = 0; n < 1024; ++n) {
            TBinChipD d;
            for (uint8_t& x : d) {
                state = state * 1103515245u + 12345u;
                // The state wraps at 32 bits, and the digit comes from its upper half because the
                // low bits of such a sequence repeat quickly. The first state is 3554416254, its
                // upper half 54236 leaves 2 when divided by 3, and the first digit is 3.
                x = Digits[(state >> 16) % 3];
            }
            bets.push_back(TBetView::ofDigits(d));
        }
        return bets;
    }();
    return sample;
}

const QStringList& TIndicatorList::Names()
{
    static const QStringList names = [] {
        QStringList n;
        for (int i = 0; i < EditorCount; ++i) {
            n.append(QString::fromUtf16(Items[i].name));
        }
        return n;
    }();
    return names;
}

int TIndicatorList::IndexOf(QStringView name)
{
    for (int i = 0; i < Count; ++i) {
        if (name == QStringView(Items[i].name)) {
            return i;
        }
    }
    return -1;
}

QString TIndicatorList::NameAt(int index)
{
    // The index is not checked, so a -1 from IndexOf must be caught before it gets here or to
    // CodeAt.
    return QString::fromUtf16(Items[index].name);
}

int TIndicatorList::CodeAt(int index)
{
    return Items[index].code;
}
