/*
 * Checks a bet against pairs of media chips: per line it counts matches by whether the bet's
 * outcome is in both chips, in neither, or in one of these two ways, and a count outside the
 * line's range is an error. Prepare parses the lines and then boils each down to two combined
 * chips and a mask of failing counts. Test runs on that short form, while Debug recounts from the
 * parsed pairs to show the numbers. The batch helper stands apart and rewrites the ranges of given
 * lines from past issues.
 */
#include "filters/kinds/MtSameHitFlt.h"

#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/MediaPairLines.h"
#include "filters/shared/MediaSource.h"

namespace {

    // The code and its ":".
    constexpr qsizetype SameHitCodeLength = 3;

    bool parseSameHitRange(QStringView text, int& min, int& max)
    {
        // "2~5" gives 2 and 5. A text without "~" is refused, and at most ten characters after it
        // are read.
        const qsizetype tilde = text.indexOf(u'~');
        return tilde >= 0 && TFilter::ParseDecimal(text.left(tilde), min) &&
               TFilter::ParseDecimal(text.mid(tilde + 1, 10), max);
    }

    bool parseSameHitLine(QStringView line, TSameHitSet& set)
    {
        // The length is checked first, so that reading the third character stays inside the text.
        if (line.size() < SameHitCodeLength || line[2] != u':') {
            return false;
        }
        set.PairKind = TMtSameHitFlt::KindOfCode(line.left(2));
        QStringView chipA;
        QStringView chipB;
        QStringView range;
        if (!TMediaPairLines::SplitPair(line.mid(SameHitCodeLength), chipA, chipB, range)) {
            return false;
        }
        TAChipFuncBase::TextToMasks(chipA, set.Chip1);
        TAChipFuncBase::TextToMasks(chipB, set.Chip2);
        return parseSameHitRange(range, set.RangeMin, set.RangeMax);
    }

} // namespace

TMtSameHitFlt::TMtSameHitFlt()
{
    Name = TFilterKinds::NameOf<TMtSameHitFlt>();
}

TMtSameHitFlt::~TMtSameHitFlt() = default;

// 0 counts the matches where both chips have the bet's outcome, 1 those where neither has, 2 the
// sum of the two. A code other than TC and DC, in either case, gives 0 and is not refused.
int TMtSameHitFlt::KindOfCode(QStringView code)
{
    if (code.compare(QLatin1StringView("TC"), Qt::CaseInsensitive) == 0) {
        return 1;
    }
    if (code.compare(QLatin1StringView("DC"), Qt::CaseInsensitive) == 0) {
        return 2;
    }
    return 0;
}

bool TMtSameHitFlt::Prepare()
{
    PairSets.clear();
    m_lines.clear();
    if (Conditions.isEmpty()) {
        return false;
    }
    // The first line is no pair and is dropped unread. If it was the only one, Prepare succeeds
    // with no pairs and no bet gets an error. After this the conditions and the pairs share their
    // index, which Debug uses.
    Conditions.removeFirst();
    PairSets.reserve(size_t(Conditions.size()));
    for (const QString& line : std::as_const(Conditions)) {
        TSameHitSet set;
        if (!parseSameHitLine(line, set)) {
            // One bad line discards the pairs parsed so far, so a failed Prepare leaves nothing
            // half loaded.
            PairSets.clear();
            return false;
        }
        PairSets.push_back(set);
    }
    for (const TSameHitSet& s : PairSets) {
        const uint64_t a = PackedLine::fromMasks(s.Chip1);
        const uint64_t b = PackedLine::fromMasks(s.Chip2);
        TLine l{a & b, a | b, s.PairKind, 0};
        for (int c = 0; c <= 14; ++c) {
            // Bit c is set for a count that fails: range 2~5 sets bits 0, 1 and 6 to 14. A range
            // with its ends swapped sets all fifteen bits, so each bet fails it.
            if (c < s.RangeMin || c > s.RangeMax) {
                l.fails |= 1u << c;
            }
        }
        m_lines.push_back(l);
    }
    return true;
}

TFilterErrors TMtSameHitFlt::Test(const TBetView& bet) const
{
    const uint64_t b = bet.packed;
    // Matches where the bet's outcome is in neither chip: the bet's matches less those where it
    // is in either.
    const int used = PackedLine::usedMatches(b);
    int errors = 0;
    for (const TLine& l : m_lines) {
        int c = 0;
        if (l.kind != 1) {
            c = PackedLine::sharedMatches(b, l.both);
        }
        if (l.kind != 0) {
            // For a bet on 14 matches with 4 in both chips and 9 in at least one, kind 0 gives 4,
            // kind 1 gives 14 - 9 = 5 and kind 2 gives 9. Matches in both are also among those in
            // either, so the sum can't pass 14 and stays inside the mask.
            c += used - PackedLine::sharedMatches(b, l.either);
        }
        if (((l.fails >> c) & 1u) == 0) {
            continue;
        }
        ++errors;
        // Once the tolerance is passed the bet has failed, so the count returned can be lower than
        // the one Debug shows.
        if (IsOverTolerance(errors)) {
            break;
        }
    }
    return {errors, 0};
}

TDebugResult TMtSameHitFlt::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < PairSets.size(); ++i) {
        const TSameHitSet& s = PairSets[i];
        const int c = TLotFunc::HitCountByType(bet.masks, s.Chip1, s.Chip2, s.PairKind);
        const bool failed = c < s.RangeMin || c > s.RangeMax;
        if (failed) {
            ++r.Errors;
        }
        if (showAll || failed) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(c), failed ? 1 : 0});
        }
    }
    return r;
}

// Each line's range is worked out again from the pair's history, taken with the matches selected
// in the bet entry. A line that can't be split, has no usable pair of names or gets no range is
// answered with an empty string.
int TMtSameHitFlt::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    const BetEntryState& entry = BetEntry();
    const int upper = TMediaPairLines::UpperIssue(entry.issue);
    const TMediaSource& source = MediaSource();
    return TMediaPairLines::CoverFromHistory(lines, [&](const QString& line) {
        if (line.size() < SameHitCodeLength || line[2] != u':') {
            return QString();
        }
        const QString code = line.left(2).toUpper();
        const QString rest = line.mid(SameHitCodeLength);
        const qsizetype colon = rest.indexOf(u':');
        // Refuses both a missing ":" and an empty pair text before it.
        if (colon < 1) {
            return QString();
        }
        const QString head = rest.left(colon);
        QString nameA;
        QString nameB;
        if (!TMediaPairLines::PairNames(head, nameA, nameB)) {
            return QString();
        }
        const std::vector<int> history = source.SameHitHistory(nameA, nameB, upper, KindOfCode(code), entry.selMask);
        const QString covered = TLotFuncBase::CoverRange(history, 0, set.OverlayRate, 0);
        // The pair text is kept as it was, the code comes back in capitals, and the new range
        // replaces whatever followed the pair.
        return covered.isEmpty() ? QString() : code + u':' + head + u':' + covered;
    });
}
