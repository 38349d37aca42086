/*
 * Converts between comma lists and bit sets, compares bet texts and patterns, decodes flag
 * strings, shuffles bets in place and trims a histogram to a covering range. The functions keep no
 * state between calls. Unusable input is answered with an empty set, an empty text, false or 0,
 * not with an error.
 */
#include "engine/model/LotFuncBase.h"

#include <QRandomGenerator>

#include <bit>
#include <random>
#include <utility>

#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

bool TValueSet::isEmpty() const
{
    for (uint8_t b : bytes) {
        if (b != 0) {
            return false;
        }
    }
    return true;
}

int TValueSet::count() const
{
    int n = 0;
    for (uint8_t b : bytes) {
        n += std::popcount(b);
    }
    return n;
}

TValueSet TLotFuncBase::TextToValueSet(QStringView text, int offset)
{
    TValueSet s;
    for (QStringView item : text.tokenize(u',')) {
        item = item.trimmed();
        if (item.isEmpty()) {
            continue;
        }
        bool ok = false;
        const int value = item.toInt(&ok);
        if (!ok) {
            // One unreadable item throws away the values already collected: "1,2,x" gives the same
            // empty set as an empty text.
            s.clear();
            return s;
        }
        // Widened to 64 bits so that a value near the int limit plus the offset cannot overflow
        // before the range test.
        const int64_t v = int64_t(value) + offset;
        if (v >= 0 && v <= 255) {
            s.include(int(v));
        }
    }
    return s;
}

QString TLotFuncBase::ValueSetToText(const TValueSet& s)
{
    QString text;
    for (int v = 0; v < 256; ++v) {
        if (s.contains(v)) {
            if (!text.isEmpty()) {
                text += u',';
            }
            text += QString::number(v);
        }
    }
    return text;
}

int TLotFuncBase::ChipTextHits(QStringView a, QStringView b)
{
    TBinChipF ma{};
    TBinChipF mb{};
    TAChipFuncBase::TextToMasks(a, ma);
    TAChipFuncBase::TextToMasks(b, mb);
    return TLotFunc::Hits(ma, mb);
}

int TLotFuncBase::CountInSetRange(const TValueSet& s, int from, int to)
{
    if (to < from) {
        return 0;
    }
    // Clamping bounds the loop to the set's values; a range wholly outside, such as 300..400,
    // becomes 300..255 and counts 0.
    from = std::max(from, 0);
    to = std::min(to, 255);
    int n = 0;
    for (int v = from; v <= to; ++v) {
        n += s.contains(v) ? 1 : 0;
    }
    return n;
}

bool TLotFuncBase::WildcardMatch(QStringView a, QStringView b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        // A "*" stands for exactly one character: "3*1" matches "301" but not "31".
        if (a[i] != b[i] && a[i] != u'*' && b[i] != u'*') {
            return false;
        }
    }
    return true;
}

int TLotFuncBase::FlagStrToFlags(QStringView s, TMatchFlags& f)
{
    const qsizetype n = std::min<qsizetype>(s.size(), CurLotDef::MatchCount);
    int count = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const bool on = s[i] == u'Y';
        f[i] = on ? 1 : 0;
        count += on ? 1 : 0;
    }
    return count;
}

void TLotFuncBase::ShuffleBets(std::span<TBinChipF> bets, uint64_t seed)
{
    // An empty span must leave here, since size() - 1 below would wrap around to a huge index.
    if (bets.size() < 2) {
        return;
    }
    std::mt19937_64 rng(seed != 0 ? seed : QRandomGenerator::global()->generate64());
    for (size_t i = bets.size() - 1; i > 0; --i) {
        // Index i itself is among the choices, so a bet may stay in place; without it some orders
        // could not occur.
        std::uniform_int_distribution<size_t> pick(0, i);
        std::swap(bets[i], bets[pick(rng)]);
    }
}

QString TLotFuncBase::CoverRange(std::span<const int> hist, int mode, int64_t percent, int offset)
{
    const int n = int(hist.size());
    int first = -1;
    int last = -1;
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        if (hist[i] > 0) {
            if (first < 0) {
                first = i;
            }
            last = i;
            total += hist[i];
        }
    }
    if (total == 0) {
        return {};
    }

    // Shares compared exactly: remaining / total x 10000 against percent.
    using Wide = __int128;
    const Wide bar = Wide(percent) * total;
    auto above = [&](int64_t remaining) {
        return Wide(remaining) * 10000 > bar;
    };
    auto keeps = [&](int64_t remaining) {
        return Wide(remaining) * 10000 >= bar;
    };

    // With cells 1,2,5,2 and percent 7000 the total is 10: dropping the first cell leaves 9,
    // dropping the last leaves 7, which is exactly the bar, so trimming stops at "1~2" for offset
    // 0.
    int64_t remaining = total;
    auto dropFirst = [&]() {
        if (!keeps(remaining - hist[first])) {
            return false;
        }
        remaining -= hist[first];
        // Cells without counts are skipped so that the range again starts on a counted one; the
        // bound is tested before the cell is read.
        do {
            ++first;
        } while (first <= last && hist[first] <= 0);
        return true;
    };
    auto dropLast = [&]() {
        if (!keeps(remaining - hist[last])) {
            return false;
        }
        remaining -= hist[last];
        do {
            --last;
        } while (last >= first && hist[last] <= 0);
        return true;
    };

    for (int step = 0; first <= last && above(remaining); ++step) {
        // Even steps try the front first, odd steps the back; if that end is too heavy to lose,
        // the other is tried before giving up.
        const bool dropped = step % 2 == 0 ? (dropFirst() || dropLast()) : (dropLast() || dropFirst());
        if (!dropped) {
            break;
        }
    }

    if (last < first) {
        return {};
    }
    if (mode == 1) {
        QString text;
        for (int i = first; i <= last; ++i) {
            if (hist[i] > 0) {
                if (!text.isEmpty()) {
                    text += u',';
                }
                text += QString::number(i - offset);
            }
        }
        return text;
    }
    return QStringLiteral("%1~%2").arg(first - offset).arg(last - offset);
}
