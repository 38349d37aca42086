/*
 * Checks the difference of one indicator between two groups of matches against a range. Prepare
 * parses every line into a condition and a row holding the indicator's function, both groups'
 * flags and the range; the test methods then evaluate the rows on each bet. BatchAssist loads the
 * given lines into this filter and measures past draws with the same rows to find new ranges. The
 * static functions write lines in the form that parseDiffValLine reads, so the two must change
 * together.
 */
#include "filters/kinds/FzDiffValFilter.h"

#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/BatchCover.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/MaskedIndicator.h"

namespace {

    // One slot per difference from -42 to 42, 85 in all: a difference of -3 belongs in slot -3 +
    // 42 = 39.
    constexpr int DiffHistogramSize = 2 * TFzDiffValFilter::ValueOffset + 1;

    const QString GroupWarning = QStringLiteral("对不起，每个分组至少选择一场以上比赛！");

    inline bool brokenDiff(int v, int min, int max, bool del)
    {
        // With the range -2~2 a difference of 3 lies outside, which breaks a keep line and
        // satisfies a delete line. Both ends belong to the range.
        return (min <= v && v <= max) == del;
    }

    bool parseDiffValLine(QStringView line, TFzDiffValFilter::TCondition& c)
    {
        // The prefix has to come off first, or it would be read as part of the indicator name.
        c.Delete = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(line));
        const qsizetype first = line.indexOf(u':');
        if (first < 1) {
            return false;
        }
        c.ItemCode = TLotFunc::NameToCode(line.left(first));
        if (c.ItemCode < 0) {
            return false;
        }
        const qsizetype second = line.indexOf(u':', first + 1);
        if (second < 0) {
            return false;
        }
        const QStringView masks = line.mid(first + 1, second - first - 1);
        // The dash is looked for only between the two colons, so the minus sign of a range such as
        // -2~2 cannot be taken for it.
        const qsizetype dash = masks.indexOf(u'-');
        if (dash < 0) {
            return false;
        }
        c.FlagsA = TConditionLine::MaskBits(masks.left(dash));
        c.FlagsB = TConditionLine::MaskBits(masks.mid(dash + 1));
        // A difference with an empty group is the other group's value alone.
        if (c.FlagsA == 0 || c.FlagsB == 0) {
            return false;
        }
        return TConditionLine::ParseRange(line.mid(second + 1), c.Min, c.Max);
    }

} // namespace

TFzDiffValFilter::TFzDiffValFilter()
{
    Name = TFilterKinds::NameOf<TFzDiffValFilter>();
}

int TFzDiffValFilter::countBroken(const TBetView& bet, int64_t stopAt) const
{
    int errors = 0;
    for (const TRow& row : m_rows) {
        // Five wins in group A and two in group B give 3; the order of the groups decides the
        // sign.
        const int d = row.value(bet, row.flagsA) - row.value(bet, row.flagsB);
        if (brokenDiff(d, row.min, row.max, row.del) && ++errors >= stopAt) {
            break;
        }
    }
    return errors;
}

TFilterErrors TFzDiffValFilter::Test(const TBetView& bet) const
{
    return {countBroken(bet, TConditionLine::StopAt(*this)), 0};
}

TFilterErrors TFzDiffValFilter::TestAll(const TBetView& bet) const
{
    return {countBroken(bet, INT64_MAX), 0};
}

int TFzDiffValFilter::ConditionValue(int index, const TBetView& bet) const
{
    // The 0 for a bad index is also a regular difference, so a caller cannot tell the two apart by
    // the result.
    if (index < 0 || size_t(index) >= m_rows.size()) {
        return 0;
    }
    const TRow& row = m_rows[size_t(index)];
    return row.value(bet, row.flagsA) - row.value(bet, row.flagsB);
}

TDebugResult TFzDiffValFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRow& row = m_rows[i];
        const int d = ConditionValue(int(i), bet);
        const bool fails = brokenDiff(d, row.min, row.max, row.del);
        if (fails) {
            ++r.Errors;
        }
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(d), fails ? 1 : 0});
        }
    }
    return r;
}

bool TFzDiffValFilter::Prepare()
{
    TSupFilter::Prepare();
    Conds.clear();
    m_rows.clear();
    for (const QString& line : Conditions) {
        TCondition c;
        if (!parseDiffValLine(line, c)) {
            // Lines parsed before the bad one are dropped too, so a failed Prepare leaves nothing
            // to test.
            Conds.clear();
            m_rows.clear();
            return false;
        }
        Conds.push_back(c);
        // Pushed together with the condition, so index i means the same line in Conditions, Conds
        // and m_rows.
        m_rows.push_back({TMaskedIndicator::Function(c.ItemCode), c.FlagsA, c.FlagsB, c.Min, c.Max, c.Delete});
    }
    return true;
}

int TFzDiffValFilter::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    // This replaces the filter's own settings, and Prepare then replaces its conditions and rows.
    // If the lines do not parse, the result is 0 and lines stays unchanged.
    Settings = lines.join(QStringLiteral("\r\n"));
    if (!ParseSettings() || !Prepare()) {
        return 0;
    }
    // Draws become bet views, so they are measured by the same code as a bet.
    const std::vector<TBetView> draws = TBatchCover::DrawViews(set);
    // Tolerance lines at the top are not condition lines.
    return TBatchCover::CoverLines(lines,
                                   lines.size() - Conditions.size(),
                                   Conditions.size(),
                                   set,
                                   qsizetype(draws.size()),
                                   {DiffHistogramSize, ValueOffset, TBatchCover::TRangeAt::LastColon},
                                   [&](qsizetype line, qsizetype draw) {
                                       // The line number counts condition lines only, without the
                                       // tolerance lines above them, and therefore equals the row
                                       // index.
                                       return ConditionValue(int(line), draws[size_t(draw)]);
                                   });
}

QStringList TFzDiffValFilter::Indicators()
{
    // An indicator added here must not exceed 42 over 14 matches, or its differences no longer fit
    // ValueOffset and the histogram.
    return {QStringLiteral("积分和"),
            QStringLiteral("胜场数"),
            QStringLiteral("平场数"),
            QStringLiteral("负场数"),
            QStringLiteral("胜平场数"),
            QStringLiteral("胜负场数"),
            QStringLiteral("平负场数")};
}

QStringList TFzDiffValFilter::AllIndicatorLines(
    const QString& prefix, const QString& maskA, const QString& maskB, int matchCount, QString* error)
{
    QStringList lines;
    if (TConditionLine::MaskBits(maskA) == 0 || TConditionLine::MaskBits(maskB) == 0) {
        if (error) {
            *error = GroupWarning;
        }
        return lines;
    }
    for (const QString& item : Indicators()) {
        // An indicator without a known range for this number of matches gets no line.
        const auto range = TLotFunc::GetValueRange(TLotFunc::NameToCode(item), matchCount, false);
        if (range) {
            // The lowest difference arises when group A has 0 and group B the maximum, the highest
            // the other way round: a maximum of 7 gives -7 to 7.
            lines.append(prefix + item + u':' + maskA + u'-' + maskB + u':' +
                         TConditionLine::RangeText(-range->max, range->max));
        }
    }
    return lines;
}

QStringList
TFzDiffValFilter::LastDrawLines(const TBinChipD& draw, const QString& maskA, const QString& maskB, QString* error)
{
    QStringList lines;
    const uint32_t a = TConditionLine::MaskBits(maskA);
    const uint32_t b = TConditionLine::MaskBits(maskB);
    if (a == 0 || b == 0) {
        if (error) {
            *error = GroupWarning;
        }
        return lines;
    }
    const TBetView bet = TBetView::ofDigits(draw);
    for (const QString& item : Indicators()) {
        const TMaskedIndicator::TFunc value = TMaskedIndicator::Function(TLotFunc::NameToCode(item));
        // Lower and upper bound are both this difference, so the delete line breaks for exactly
        // those bets whose difference equals the draw's.
        const int d = value(bet, a) - value(bet, b);
        lines.append(QStringLiteral("D|") + item + u':' + maskA + u'-' + maskB + u':' +
                     TConditionLine::RangeText(d, d));
    }
    return lines;
}
