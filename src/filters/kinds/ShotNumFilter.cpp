/*
 * Judges a bet by rows of packed chip, hit range and action, which Prepare builds from the
 * condition lines. Test, TestAll and Debug read these rows, so they need a successful Prepare. The
 * static builders make or rewrite such lines as text and touch no filter object.
 */
#include "filters/kinds/ShotNumFilter.h"

#include <algorithm>

#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/BetFileLines.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"

TShotNumFilter::TShotNumFilter()
{
    Name = TFilterKinds::NameOf<TShotNumFilter>();
}

TFilterErrors TShotNumFilter::Test(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, TConditionLine::StopAt(*this)), 0};
}

// The limit is too high for any number of lines to reach, whereas Test passes the one that StopAt
// gives.
TFilterErrors TShotNumFilter::TestAll(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, INT64_MAX), 0};
}

TDebugResult TShotNumFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    // Prepare adds one row per condition, so a row and its text share an index.
    m_rows.Explain(bet, showAll, Conditions, r);
    return r;
}

bool TShotNumFilter::Prepare()
{
    TSupFilter::Prepare();
    m_rows.Clear();
    for (const QString& text : Conditions) {
        // A view that TakeActionPrefix moves past the prefix, so the colon below is sought in the
        // rest of the line.
        QStringView line(text);
        const bool del = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(line));
        const qsizetype colon = line.indexOf(u':');
        int min = 0;
        int max = 0;
        if (colon < 0 || !TConditionLine::ParseRange(line.mid(colon + 1, 100), min, max)) {
            // One bad line empties the whole list, so no partly read set of rows remains.
            m_rows.Clear();
            return false;
        }
        TBinChipF chip{};
        TAChipFunc::TextToMasks(line.left(colon), chip);
        m_rows.Add(PackedLine::fromMasks(chip), min, max, del);
    }
    return true;
}

int TShotNumFilter::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    return TChipHitRows::CoverLines(lines, set, true);
}

QStringList TShotNumFilter::LinesFromBets(const QStringList& bets, const QString& prefix, int min, int max)
{
    QStringList lines;
    lines.reserve(bets.size());
    const QString range = u':' + TConditionLine::RangeText(min, max);
    for (const QString& bet : bets) {
        lines.append(prefix + bet + range);
    }
    return lines;
}

QStringList TShotNumFilter::LinesFromDraws(const QStringList& results, const QString& prefix, int min, int max)
{
    QStringList padded;
    padded.reserve(results.size());
    for (const QString& r : results) {
        padded.append(TBetFileLines::Padded(r, u'#'));
    }
    return LinesFromBets(padded, prefix, min, max);
}

int TShotNumFilter::BatchSetRanges(QStringList& lines, const QString& expected, int64_t below, int64_t above)
{
    TBinChipF wanted{};
    TAChipFunc::TextToMasks(QStringView(expected), wanted);
    int changed = 0;
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 1) {
            continue;
        }
        QStringView chipText = QStringView(line).left(colon);
        // Shortens only the view; the line itself keeps its prefix when it is rebuilt below.
        TConditionLine::TakeActionPrefix(chipText);
        TBinChipF chip{};
        TAChipFunc::TextToMasks(chipText, chip);
        const int64_t score = TLotFunc::HitScore(wanted, chip);
        // A score of 75000 stands for 7.5 hits; with 10000 below and above, 6.5 becomes 6 and 8.5
        // becomes 8, so the range is 6 to 8.
        const int64_t lo = std::max<int64_t>(0, TConditionLine::RoundHalfEven(score - below, 10000));
        const int64_t hi =
            std::min<int64_t>(CurLotDef::MatchCount, TConditionLine::RoundHalfEven(score + above, 10000));
        line = line.left(colon + 1) + TConditionLine::RangeText(int(lo), int(hi));
        ++changed;
    }
    return changed;
}
