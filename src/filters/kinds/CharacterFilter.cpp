#include "filters/kinds/CharacterFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/BatchCover.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/HalfNumber.h"

namespace {

    using CurLotDef::MatchCount;

    // Compress7[m][x]: the bits of x at the set bits of m moved down next to each other.
    constexpr auto Compress7 = [] {
        std::array<std::array<uint8_t, 128>, 128> t{};
        for (unsigned m = 0; m < 128; ++m) {
            for (unsigned x = 0; x < 128; ++x) {
                unsigned r = 0;
                unsigned i = 0;
                for (unsigned b = 0; b < 7; ++b) {
                    if ((m >> b) & 1u) {
                        r |= ((x >> b) & 1u) << i++;
                    }
                }
                t[m][x] = uint8_t(r);
            }
        }
        return t;
    }();

    // The bet's outcomes with the matches outside it taken out: bit i of q[d] is set when the
    // i-th match inside the bet has digit d.
    struct TSequence
    {
        std::array<uint32_t, 4> q;
        int length;
    };

    inline TSequence sequenceOf(const TBetView& bet)
    {
        TSequence s;
        const uint32_t used = bet.used & PackedLine::AllMatchBits;
        if (used == PackedLine::AllMatchBits) {
            for (int d = 0; d < 4; ++d) {
                s.q[size_t(d)] = bet.pos[size_t(d)];
            }
            s.length = MatchCount;
            return s;
        }
        const uint32_t low = used & 127u;
        const uint32_t high = used >> 7;
        const int shift = PackedLine::countMatches(low);
        for (int d = 0; d < 4; ++d) {
            const uint32_t x = bet.pos[size_t(d)];
            s.q[size_t(d)] = Compress7[low][x & 127u] | (uint32_t(Compress7[high][(x >> 7) & 127u]) << shift);
        }
        s.length = shift + PackedLine::countMatches(high);
        return s;
    }

    // The search for a pattern as a machine: the state is the length of the pattern's beginning
    // that the text read so far ends with; a whole pattern counts one and starts afresh behind it.
    class TSearch
    {
    public:
        explicit TSearch(const uint8_t* digits, int length)
            : m_length(length)
        {
            m_next.resize(size_t(length) * 3);
            for (int state = 0; state < length; ++state) {
                for (int c = 0; c < 3; ++c) {
                    // The longest beginning of the pattern that the read part plus the digit ends with.
                    std::vector<uint8_t> text(digits, digits + state);
                    text.push_back(HalfNumber::DigitOf[c]);
                    int k = int(text.size());
                    while (k > 0 && !std::equal(digits, digits + k, text.end() - k)) {
                        --k;
                    }
                    m_next[size_t(state * 3 + c)] = uint8_t(k);
                }
            }
        }
        // Reads the half from the state; the occurrences found.
        int run(int half, int& state) const
        {
            int found = 0;
            for (int k = 0; k < HalfNumber::Matches; ++k) {
                state = m_next[size_t(state * 3 + half % 3)];
                half /= 3;
                if (state == m_length) {
                    ++found;
                    state = 0;
                }
            }
            return found;
        }
        std::vector<uint8_t> tables() const
        {
            std::vector<uint8_t> t(size_t(HalfNumber::Count) * size_t(1 + m_length));
            for (int l = 0; l < HalfNumber::Count; ++l) {
                int state = 0;
                const int found = run(l, state);
                t[size_t(l)] = uint8_t(found | (state << 4));
            }
            for (int from = 0; from < m_length; ++from) {
                for (int r = 0; r < HalfNumber::Count; ++r) {
                    int state = from;
                    t[size_t(HalfNumber::Count * (1 + from) + r)] = uint8_t(run(r, state));
                }
            }
            return t;
        }

    private:
        int m_length;
        std::vector<uint8_t> m_next;
    };

    // True when the string has a proper prefix that is also its suffix.
    bool hasBorder(QStringView p)
    {
        for (qsizetype k = 1; k < p.size(); ++k) {
            if (p.left(k) == p.right(k)) {
                return true;
            }
        }
        return false;
    }

} // namespace

TCharacterFilter::TCharacterFilter()
{
    Name = TFilterKinds::NameOf<TCharacterFilter>();
}

bool TCharacterFilter::Prepare()
{
    TSupFilter::Prepare();
    ZoneSets.clear();
    m_lines.clear();
    std::vector<TCommZoneSet> sets;
    std::vector<TCompiled> compiled;
    for (const QString& line : Conditions) {
        QStringView l(line);
        TCommZoneSet z;
        if (l.size() >= 2 && l[1] == u'|') {
            z.Delete = l[0] == u'D' || l[0] == u'd';
            l = l.mid(2);
        }
        const qsizetype colon = l.indexOf(u':');
        if (colon <= 0) {
            return false;
        }
        z.Pattern = l.left(colon).toString();
        const QStringView range = l.mid(colon + 1, 200);
        const qsizetype tilde = range.indexOf(u'~');
        if (tilde < 0 || !ParseDecimal(range.left(tilde), z.ValMin) ||
            !ParseDecimal(range.mid(tilde + 1, 10), z.ValMax)) {
            return false;
        }
        TCompiled c{};
        c.length = int(z.Pattern.size());
        c.never = c.length > MatchCount;
        for (int i = 0; i < c.length && !c.never; ++i) {
            const QChar ch = z.Pattern[i];
            if (ch == u'0' || ch == u'1' || ch == u'3') {
                c.digits[i] = uint8_t(ch.unicode() - u'0');
            } else {
                c.never = true;
            }
        }
        c.overlapping = hasBorder(z.Pattern);
        for (int n = 0; n <= MatchCount; ++n) {
            const bool inside = z.ValMin <= n && n <= z.ValMax;
            if (inside == z.Delete) {
                c.failing |= 1u << n;
            }
        }
        sets.push_back(std::move(z));
        compiled.push_back(c);
    }
    std::vector<std::vector<uint8_t>> tables;
    for (TCompiled& c : compiled) {
        if (!c.never) {
            tables.push_back(TSearch(c.digits, c.length).tables());
            c.left = tables.back().data();
            c.right = c.left + HalfNumber::Count;
        }
    }
    ZoneSets = std::move(sets);
    m_lines = std::move(compiled);
    m_tables = std::move(tables);
    return true;
}

namespace {

    template <typename Compiled> inline int occurrences(const Compiled& c, const TSequence& s)
    {
        if (c.never || c.length > s.length) {
            return 0;
        }
        // Bit i: the pattern begins at place i. The editor's patterns have 2 or 3 digits.
        uint32_t at = (1u << (s.length - c.length + 1)) - 1u;
        switch (c.length) {
        case 2:
            at &= s.q[c.digits[0]] & (s.q[c.digits[1]] >> 1);
            break;
        case 3:
            at &= s.q[c.digits[0]] & (s.q[c.digits[1]] >> 1) & (s.q[c.digits[2]] >> 2);
            break;
        default:
            for (int j = 0; j < c.length; ++j) {
                at &= s.q[c.digits[j]] >> j;
            }
        }
        if (!c.overlapping) {
            return PackedLine::countMatches(at);
        }
        // Taken from the left; the search goes on behind each occurrence.
        int n = 0;
        while (at != 0) {
            const int i = std::countr_zero(at);
            ++n;
            const int next = i + c.length;
            at = next >= 32 ? 0u : at & ~((1u << next) - 1u);
        }
        return n;
    }

} // namespace

int TCharacterFilter::Occurrences(size_t line, const TBetView& bet) const
{
    return line < m_lines.size() ? occurrences(m_lines[line], sequenceOf(bet)) : 0;
}

TFilterErrors TCharacterFilter::Test(const TBetView& bet) const
{
    if ((bet.used & PackedLine::AllMatchBits) == PackedLine::AllMatchBits && bet.pos[2] == 0) {
        const int l = HalfNumber::Of(bet.pos[1], bet.pos[3]);
        const int r = HalfNumber::Of(bet.pos[1] >> HalfNumber::Matches, bet.pos[3] >> HalfNumber::Matches);
        int errors = 0;
        for (const TCompiled& c : m_lines) {
            int n = 0;
            if (c.left) {
                const uint8_t first = c.left[l];
                n = (first & 15) + c.right[(first >> 4) * HalfNumber::Count + r];
            }
            errors += int((c.failing >> n) & 1u);
        }
        return {errors, 0};
    }
    const TSequence s = sequenceOf(bet);
    int errors = 0;
    for (const TCompiled& c : m_lines) {
        errors += int((c.failing >> occurrences(c, s)) & 1u);
    }
    return {errors, 0};
}

TDebugResult TCharacterFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    const TSequence s = sequenceOf(bet);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int n = occurrences(m_lines[i], s);
        const bool fails = ((m_lines[i].failing >> n) & 1u) != 0;
        r.Errors += fails ? 1 : 0;
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(n), fails ? 1 : 0});
        }
    }
    return r;
}

int TCharacterFilter::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    Settings = lines.join(QStringLiteral("\r\n"));
    if (!ParseAndPrepare()) {
        return 0;
    }
    // Tolerance lines at the top are not condition lines.
    return TBatchCover::CoverLines(lines,
                                   lines.size() - Conditions.size(),
                                   qsizetype(ZoneSets.size()),
                                   set,
                                   set.Bets.size(),
                                   {MatchCount + 1, 0, TBatchCover::TRangeAt::FirstColon},
                                   [&](qsizetype line, qsizetype draw) {
                                       return TLotFunc::CountSubstr(set.Bets[draw], ZoneSets[size_t(line)].Pattern);
                                   });
}

const QStringList& TCharacterFilter::Patterns()
{
    static const QStringList patterns = [] {
        static constexpr char16_t Digits[] = {u'0', u'1', u'3'};
        QStringList p;
        for (char16_t a : Digits) {
            for (char16_t b : Digits) {
                const QString two = QString(QChar(a)) + QChar(b);
                p.append(two);
                for (char16_t c : Digits) {
                    p.append(two + QChar(c));
                }
            }
        }
        return p;
    }();
    return patterns;
}

QStringList TCharacterFilter::PatternLines(int length, bool keep, int min, int max)
{
    QStringList lines;
    for (const QString& p : Patterns()) {
        if (p.size() == length) {
            lines.append((keep ? QStringLiteral("K|") : QStringLiteral("D|")) + p + u':' + QString::number(min) + u'~' +
                         QString::number(max));
        }
    }
    return lines;
}
