#pragma once

// "分组场次差值过滤": an indicator taken over group A of the matches minus the same indicator
// over group B must lie in a range, or, on a delete line, must not. A condition line is
// "K|item:maskA-maskB:min~max", for example "K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2".

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TFzDiffValFilter : public TSupFilter
{
public:
    struct TCondition
    {
        int ItemCode = 0;
        uint32_t FlagsA = 0;
        uint32_t FlagsB = 0;
        int Min = 0;
        int Max = 0;
        bool Delete = false;
    };

    // Over 14 matches no indicator the editor offers exceeds 42, so differences lie in -42..42.
    static constexpr int ValueOffset = 42;

    TFzDiffValFilter();

    std::vector<TCondition> Conds;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for an unknown item, a missing ":" or "-", a group without a match, or a range that
    // does not convert.
    bool Prepare() override;
    int BatchAssist(QStringList& lines, const TBatFltSet& set) override;

    // Group A's value minus group B's for condition index; 0 for an index out of range.
    int ConditionValue(int index, const TBetView& bet) const;

    // The indicators the editor offers, in its order.
    static QStringList Indicators();
    // "全部 =>": a line per indicator with the range -max..max of its values over matchCount
    // matches. None, with the warning in error, unless both masks hold a "Y".
    static QStringList AllIndicatorLines(
        const QString& prefix, const QString& maskA, const QString& maskB, int matchCount, QString* error);
    // "上期 =>": a delete line per indicator whose range is the draw's difference.
    static QStringList LastDrawLines(const TBinChipD& draw, const QString& maskA, const QString& maskB, QString* error);

private:
    using TValueFunc = int (*)(const TBetView& bet, uint32_t flags);
    struct TRow
    {
        TValueFunc value;
        uint32_t flagsA;
        uint32_t flagsB;
        int min;
        int max;
        bool del;
    };

    int countBroken(const TBetView& bet, int64_t stopAt) const;

    std::vector<TRow> m_rows;
};
