/*
 * Tests a bet against condition lines that each name an indicator, a mask of matches and a range,
 * with an action prefix that can turn the range from wanted to unwanted. Prepare parses the lines
 * into m_rows, pairing each with its indicator function, and Test, TestAll, Debug and
 * ConditionValue all read those rows. The static functions at the end produce the indicator names,
 * the filter objects and ready-made lines for a group kind, in the same form that the parser
 * reads. BatchAssist has the ranges of existing lines rewritten from past draws.
 */
#include "filters/kinds/CommGroupFilter.h"

#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "filters/kinds/CodeDiffFilter.h"
#include "filters/kinds/CodeDisFilter.h"
#include "filters/kinds/CodeSumFilter.h"
#include "filters/kinds/DDSFilter.h"
#include "filters/kinds/SeqCodeCountFilter.h"
#include "filters/shared/BatchCover.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/MaskedIndicator.h"

namespace {

    // Enough cells for every indicator of a 14-match bet (号码位积和 reaches 315).
    constexpr int GroupHistogramSize = 316;

    const QString NoMatchWarning = QStringLiteral("对不起，请至少选择一场以上比赛！");

    // The row is broken when being inside the range equals del. For 3~5, a value of 4 breaks a
    // delete row and passes a keep row; a value of 6 does the opposite. Both bounds are inside.
    inline bool brokenGroup(int v, int min, int max, bool del)
    {
        return (min <= v && v <= max) == del;
    }

    // The line without its action prefix, split into item, mask and range; false when a part is
    // missing or the range does not convert.
    bool parseGroupLine(QStringView line, TCommGroupFilter::TCondition& c)
    {
        const QChar action = TConditionLine::TakeActionPrefix(line);
        c.Delete = TConditionLine::IsDeleteLetter(action);
        const qsizetype first = line.indexOf(u':');
        // Below 1 covers both a missing colon and one in first place, which would leave the name
        // empty.
        if (first < 1) {
            return false;
        }
        c.ItemCode = TLotFunc::NameToCode(line.left(first));
        // An unknown name fails the line here, unlike in TCommFilterBase, where it becomes a row
        // with code -1.
        if (c.ItemCode < 0) {
            return false;
        }
        const qsizetype second = line.indexOf(u':', first + 1);
        if (second < 0) {
            return false;
        }
        c.Flags = TConditionLine::MaskBits(line.mid(first + 1, second - first - 1));
        return TConditionLine::ParseRange(line.mid(second + 1), c.Min, c.Max);
    }

} // namespace

TCommGroupFilter::TCommGroupFilter()
    : TCommGroupFilter(TFilterKinds::NameOf<TCommGroupFilter>(), 0, 0)
{
}

TCommGroupFilter::TCommGroupFilter(const QString& name, int groupKind, int valueOffset)
    : GroupKind(groupKind)
    , ValueOffset(valueOffset)
{
    Name = name;
}

// Counts broken rows and leaves the loop once the count reaches stopAt. The increment sits behind
// &&, so it happens for broken rows only. With stopAt 2 and rows 1, 3 and 4 broken, row 4 is never
// evaluated and the result is 2.
int TCommGroupFilter::countBroken(const TBetView& bet, int64_t stopAt) const
{
    int errors = 0;
    for (const TRow& row : m_rows) {
        if (brokenGroup(row.value(bet, row.flags), row.min, row.max, row.del) && ++errors >= stopAt) {
            break;
        }
    }
    return errors;
}

TFilterErrors TCommGroupFilter::Test(const TBetView& bet) const
{
    // The lines are independent, so stopping once the bet fails leaves the tolerance-adjusted
    // count as it would be after every line.
    return {countBroken(bet, TConditionLine::StopAt(*this)), 0};
}

TFilterErrors TCommGroupFilter::TestAll(const TBetView& bet) const
{
    // An int count can't reach this limit, so every row is evaluated.
    return {countBroken(bet, INT64_MAX), 0};
}

int TCommGroupFilter::ConditionValue(int index, const TBetView& bet) const
{
    // Rows are in the order of Conditions, so the index is that of a condition line. With no rows,
    // as after a failed Prepare, the result is 0.
    if (index < 0 || size_t(index) >= m_rows.size()) {
        return 0;
    }
    const TRow& row = m_rows[size_t(index)];
    return row.value(bet, row.flags);
}

TDebugResult TCommGroupFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const TRow& row = m_rows[i];
        const int v = row.value(bet, row.flags);
        const bool fails = brokenGroup(v, row.min, row.max, row.del);
        if (fails) {
            ++r.Errors;
        }
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(v), fails ? 1 : 0});
        }
    }
    return r;
}

bool TCommGroupFilter::Prepare()
{
    TSupFilter::Prepare();
    Conds.clear();
    m_rows.clear();
    for (const QString& line : Conditions) {
        TCondition c;
        if (!parseGroupLine(line, c)) {
            // A single bad line drops the rows already built, so the filter never keeps part of
            // its conditions.
            Conds.clear();
            m_rows.clear();
            return false;
        }
        Conds.push_back(c);
        // The function is looked up once per line here, so the test of a bet only calls through
        // the pointer. Conds and m_rows must stay parallel to Conditions, because Debug pairs a
        // row with its text by index.
        m_rows.push_back({TMaskedIndicator::Function(c.ItemCode), c.Flags, c.Min, c.Max, c.Delete});
    }
    return true;
}

// Rewrites the ranges in the caller's lines directly. The first condition line is found by
// counting from the end: with 5 lines and 3 conditions it is index 2. This holds only while the
// condition lines are the last entries of lines, one entry each.
int TCommGroupFilter::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    Settings = lines.join(QStringLiteral("\r\n"));
    if (!ParseSettings() || !Prepare()) {
        return 0;
    }
    const std::vector<TBetView> draws = TBatchCover::DrawViews(set);
    // Tolerance lines at the top are not condition lines.
    return TBatchCover::CoverLines(lines,
                                   lines.size() - Conditions.size(),
                                   Conditions.size(),
                                   set,
                                   qsizetype(draws.size()),
                                   {GroupHistogramSize, ValueOffset, TBatchCover::TRangeAt::LastColon},
                                   [&](qsizetype line, qsizetype draw) {
                                       // The line number is used as an index into m_rows, so it
                                       // counts from the first condition line and not from the top
                                       // of lines.
                                       return ConditionValue(int(line), draws[size_t(draw)]);
                                   });
}

// The kind numbers are shared with NewFilter, so a new kind needs a case in both. Each name must
// also be one that TLotFunc::NameToCode knows, since the line builders below turn it into a code.
// An unknown kind gives an empty list, and then those builders return no lines and set no error.
QStringList TCommGroupFilter::Indicators(int groupKind)
{
    switch (groupKind) {
    case 0:
        return {QStringLiteral("胜场数"),
                QStringLiteral("平场数"),
                QStringLiteral("负场数"),
                QStringLiteral("胜平场数"),
                QStringLiteral("胜负场数"),
                QStringLiteral("平负场数")};
    case 1:
        return {QStringLiteral("积分和"),
                QStringLiteral("邻号间距和"),
                QStringLiteral("号码位积和"),
                QStringLiteral("邻号乘积和")};
    case 2:
        return {QStringLiteral("主场连负"),
                QStringLiteral("主场连平"),
                QStringLiteral("主场连胜"),
                QStringLiteral("连号个数")};
    case 3:
        return {QStringLiteral("断点数"), QStringLiteral("奇偶断点"), QStringLiteral("大小断点")};
    case 4:
        return {QStringLiteral("最大负间隔"), QStringLiteral("最大平间隔"), QStringLiteral("最大胜间隔")};
    case 5:
        return {QStringLiteral("胜平场数差"), QStringLiteral("胜负场数差"), QStringLiteral("平负场数差")};
    default:
        return {};
    }
}

// Kind 0 is this class itself and the others are its descendants. An unknown kind gives null,
// which the caller has to check before use.
std::unique_ptr<TCommGroupFilter> TCommGroupFilter::NewFilter(int groupKind)
{
    switch (groupKind) {
    case 0:
        return std::make_unique<TCommGroupFilter>();
    case 1:
        return std::make_unique<TCodeSumFilter>();
    case 2:
        return std::make_unique<TSeqCodeCountFilter>();
    case 3:
        return std::make_unique<TDDSFilter>();
    case 4:
        return std::make_unique<TCodeDisFilter>();
    case 5:
        return std::make_unique<TCodeDiffFilter>();
    default:
        return nullptr;
    }
}

QStringList TCommGroupFilter::AllIndicatorLines(
    int groupKind, const QString& prefix, const QString& mask, int matchCount, QString* error)
{
    QStringList lines;
    // A mask that selects no match gives no lines and the warning. The error pointer may be null,
    // and on success the string is left untouched, so a reused one keeps its old text.
    if (TConditionLine::MaskBits(mask) == 0) {
        if (error) {
            *error = NoMatchWarning;
        }
        return lines;
    }
    for (const QString& item : Indicators(groupKind)) {
        // The range follows the matchCount passed in, not the number of matches in the mask. An
        // indicator without a known range is skipped, so there can be fewer lines than indicators.
        const auto range = TLotFunc::GetValueRange(TLotFunc::NameToCode(item), matchCount, false);
        if (range) {
            // The prefix is put in front as it is, so it has to bring its own "|".
            lines.append(prefix + item + u':' + mask + u':' + TConditionLine::RangeText(range->min, range->max));
        }
    }
    return lines;
}

QStringList TCommGroupFilter::LastDrawLines(int groupKind, const TBinChipD& draw, const QString& mask, QString* error)
{
    QStringList lines;
    const uint32_t flags = TConditionLine::MaskBits(mask);
    if (flags == 0) {
        if (error) {
            *error = NoMatchWarning;
        }
        return lines;
    }
    const TBetView bet = TBetView::ofDigits(draw);
    for (const QString& item : Indicators(groupKind)) {
        const int v = TMaskedIndicator::Function(TLotFunc::NameToCode(item))(bet, flags);
        // The value serves as both bounds, so an indicator of 4 gives a range that holds 4 alone.
        // The value is taken over the masked matches only, with the same function that Prepare
        // gives the row when the line is read back.
        lines.append(QStringLiteral("D|") + item + u':' + mask + u':' + TConditionLine::RangeText(v, v));
    }
    return lines;
}
