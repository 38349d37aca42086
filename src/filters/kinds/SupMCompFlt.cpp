/*
 * Compares a bet's hits on two chips per line, with the verdict for every possible difference
 * worked out beforehand. Prepare parses the lines into PairSets, then reduces them to a list of
 * distinct packed chips and two verdict bit sets per line. Test reads only this reduced form and
 * stops once a tolerance is exceeded. Debug goes back to PairSets and the condition texts, so both
 * forms must describe the same lines in the same order. BatchAssist works on text alone and
 * derives new ranges from past differences.
 */
#include "filters/kinds/SupMCompFlt.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/MediaPairLines.h"
#include "filters/shared/MediaSource.h"

namespace {

    // Moves a difference of -14..14 to a bit number 0..28, which fits a 32-bit word.
    constexpr int Offset = 14;
    // Lines share their chips; up to this many, each chip's hits are counted once per bet.
    constexpr size_t CachedChips = 256;
    constexpr size_t UpFrontChips = 32;
    // Marks a chip not yet counted; it cannot be mistaken for a count, which is at most 14.
    constexpr uint8_t NotCounted = 0xFF;

    // "min~max": the text before the first "~" and at most 10 characters after it.
    bool parseCompRange(QStringView text, int& min, int& max)
    {
        const qsizetype tilde = text.indexOf(u'~');
        return tilde >= 0 && TFilter::ParseDecimal(text.left(tilde), min) &&
               TFilter::ParseDecimal(text.mid(tilde + 1, 10), max);
    }

    bool parseCompLine(QStringView line, TSupMPairSet& set)
    {
        QStringView chipA;
        QStringView chipB;
        QStringView rest;
        if (!TMediaPairLines::SplitPair(line, chipA, chipB, rest)) {
            return false;
        }
        TAChipFuncBase::TextToMasks(chipA, set.Chip1);
        TAChipFuncBase::TextToMasks(chipB, set.Chip2);
        const qsizetype bar = rest.indexOf(u'|');
        return bar >= 0 && parseCompRange(rest.left(bar), set.RangeMin, set.RangeMax) &&
               parseCompRange(rest.mid(bar + 1), set.ErrMin, set.ErrMax);
    }

    // Both bounds are included. With min above max every difference is outside.
    inline bool outsideComp(int d, int min, int max)
    {
        return d < min || d > max;
    }

} // namespace

TSupMCompFlt::TSupMCompFlt()
{
    Name = TFilterKinds::NameOf<TSupMCompFlt>();
}

TSupMCompFlt::~TSupMCompFlt() = default;

bool TSupMCompFlt::Prepare()
{
    PairSets.clear();
    m_chips.clear();
    m_lines.clear();
    if (Conditions.isEmpty()) {
        return false;
    }
    // Drops the media list line, so each call needs Conditions to start with it again. From here
    // on Conditions[i] and PairSets[i] belong together, which Debug relies on.
    Conditions.removeFirst();
    PairSets.reserve(size_t(Conditions.size()));
    for (const QString& line : std::as_const(Conditions)) {
        TSupMPairSet set;
        if (!parseCompLine(line, set)) {
            PairSets.clear();
            return false;
        }
        PairSets.push_back(set);
    }
    QHash<uint64_t, uint32_t> index;
    // Gives equal chips one index, whatever their text, so that Test can share their count between
    // lines.
    const auto chipIndex = [&](const TBinChipF& chip) {
        const uint64_t packed = PackedLine::fromMasks(chip);
        const auto it = index.constFind(packed);
        if (it != index.constEnd()) {
            return *it;
        }
        const uint32_t i = uint32_t(m_chips.size());
        m_chips.push_back(packed);
        index.insert(packed, i);
        return i;
    };
    for (const TSupMPairSet& s : PairSets) {
        TLine l{chipIndex(s.Chip1), chipIndex(s.Chip2), 0, 0};
        // With range 0~3 and tolerance -2~5, a difference of 4 sets bit 18 in fails alone, while 6
        // sets bit 20 in both words. A bit in beyond thus implies the same bit in fails.
        for (int d = -Offset; d <= Offset; ++d) {
            if (outsideComp(d, s.RangeMin, s.RangeMax)) {
                l.fails |= 1u << (d + Offset);
                if (outsideComp(d, s.ErrMin, s.ErrMax)) {
                    l.beyond |= 1u << (d + Offset);
                }
            }
        }
        m_lines.push_back(l);
    }
    return true;
}

TFilterErrors TSupMCompFlt::Test(const TBetView& bet) const
{
    const uint64_t b = bet.packed;
    // Few chips: all counted at once. Many: each when a line first needs it, since a bet often
    // fails before most are needed.
    const size_t chips = m_chips.size();
    const bool upFront = chips <= UpFrontChips;
    const bool cached = chips <= CachedChips;
    // Left unset when there are more chips than it holds; hitsOf then counts afresh at each call
    // and does not touch it.
    uint8_t hits[CachedChips];
    if (upFront) {
        for (size_t c = 0; c < chips; ++c) {
            hits[c] = uint8_t(PackedLine::sharedMatches(b, m_chips[c]));
        }
    } else if (cached) {
        std::memset(hits, NotCounted, chips);
    }
    const auto hitsOf = [&](uint32_t chip) {
        if (upFront) {
            return int(hits[chip]);
        }
        if (!cached) {
            return PackedLine::sharedMatches(b, m_chips[chip]);
        }
        if (hits[chip] == NotCounted) {
            hits[chip] = uint8_t(PackedLine::sharedMatches(b, m_chips[chip]));
        }
        return int(hits[chip]);
    };
    TFilterErrors e;
    const bool supOn = SupTolEnabled;
    // The verdicts of 32 lines without a branch each, then their failures in order.
    const size_t n = m_lines.size();
    for (size_t from = 0; from < n; from += 32) {
        const size_t to = std::min(n, from + 32);
        uint32_t fails = 0;
        uint32_t beyond = 0;
        for (size_t i = from; i < to; ++i) {
            const TLine& l = m_lines[i];
            // Lies in 0..28, because each count is 0..14, so the shifts below stay within the
            // word.
            const int d = hitsOf(l.chip1) - hitsOf(l.chip2) + Offset;
            fails |= ((l.fails >> d) & 1u) << (i - from);
            beyond |= ((l.beyond >> d) & 1u) << (i - from);
        }
        // Takes the lowest set bit first, which keeps line order: fails 10100 in binary yields
        // lines from + 2 and from + 4. The order decides which counts are returned at an early
        // stop.
        while (fails != 0) {
            const int i = std::countr_zero(fails);
            fails &= fails - 1;
            ++e.Errors;
            // Checked before the super error is counted, so the line that exceeds the tolerance
            // adds none.
            if (IsOverTolerance(e.Errors)) {
                return e;
            }
            if (supOn && ((beyond >> i) & 1u) != 0) {
                ++e.SupErrors;
                if (e.SupErrors > SupTolMax) {
                    return e;
                }
            }
        }
    }
    return e;
}

TDebugResult TSupMCompFlt::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < PairSets.size(); ++i) {
        const TSupMPairSet& s = PairSets[i];
        // Counts from the masks and compares with the ranges themselves, without the packed chips
        // or verdict bits that Test uses.
        const int d = TLotFunc::Hits(bet.masks, s.Chip1) - TLotFunc::Hits(bet.masks, s.Chip2);
        const bool failed = outsideComp(d, s.RangeMin, s.RangeMax);
        const bool beyond = failed && outsideComp(d, s.ErrMin, s.ErrMax);
        if (failed) {
            ++r.Errors;
        }
        if (beyond) {
            ++r.SupErrors;
        }
        if (showAll || failed) {
            // The last value grades the line: 0 passed, 1 failed, 2 failed and outside the
            // tolerance range too.
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(d), beyond ? 2 : (failed ? 1 : 0)});
        }
    }
    return r;
}

int TSupMCompFlt::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    const BetEntryState& entry = BetEntry();
    TMatchFlags flags{};
    TLotFuncBase::FlagStrToFlags(entry.selMask, flags);
    // Without an "n" in the mask no match is left out, so the history over all matches serves and
    // the flags are not needed.
    const bool everyMatch = !entry.selMask.contains(u'n');
    const int upper = TMediaPairLines::UpperIssue(entry.issue);
    const TMediaSource& source = MediaSource();
    return TMediaPairLines::CoverFromHistory(lines, [&](const QString& line) {
        const qsizetype colon = line.indexOf(u':');
        // The pair of names must stand before the first colon. A line without it, without two
        // names or without a covered range yields an empty text.
        if (colon < 1) {
            return QString();
        }
        const QString head = line.left(colon);
        QString nameA;
        QString nameB;
        if (!TMediaPairLines::PairNames(head, nameA, nameB)) {
            return QString();
        }
        const std::vector<int> history = everyMatch ? source.MatchNumDiffHistory(nameA, nameB, upper)
                                                    : source.HitDiffHistory(nameA, nameB, upper, flags);
        const QString covered = TLotFuncBase::CoverRange(history, 0, set.OverlayRate, Offset);
        if (covered.isEmpty()) {
            return QString();
        }
        // Keeps the head and replaces all that follows it. The rate is in parts of 10000, so 10000
        // takes in the whole history for the tolerance, while OverlayRate sets the share for the
        // range.
        return head + u':' + covered + u'|' + TLotFuncBase::CoverRange(history, 0, 10000, Offset);
    });
}
