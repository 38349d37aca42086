#include "filters/SupMTFilter.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>

#include "engine/base/AppContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/SupMediaFile.h"

namespace {

    const QString KindName = QStringLiteral("超级媒体过滤");
    const QString DeleteAction = QStringLiteral("删除");
    constexpr qsizetype MaxPathLength = 500;

    // "min-max": the digits before the first "-" and at most two characters after it.
    bool parseRange(QStringView text, int& min, int& max)
    {
        const qsizetype dash = text.indexOf(u'-');
        if (dash < 0) {
            return false;
        }
        int lo = 0;
        int hi = 0;
        if (!TFilter::ParseDecimal(text.left(dash), lo) || !TFilter::ParseDecimal(text.mid(dash + 1, 2), hi)) {
            return false;
        }
        min = lo;
        max = hi;
        return true;
    }

    bool parseLine(const QString& line, TSupShotNumSet2& set)
    {
        // The whole line: a long name must not push the action out of what is read.
        const QList<QStringView> f = QStringView(line).split(u'|');
        if (f.size() != 6 || f[0].size() != 1) {
            return false;
        }
        set.Chip = {};
        TAChipFuncBase::TextToMasks(f[2], set.Chip);
        set.Delete = f[5] == DeleteAction;
        return parseRange(f[3], set.HitMin, set.HitMax) && parseRange(f[4], set.ErrMin, set.ErrMax);
    }

    inline bool outside(int h, int min, int max)
    {
        return h < min || h > max;
    }

    uint32_t verdicts(const TSupShotNumSet2& s)
    {
        uint32_t v = 0;
        for (int h = 0; h <= 14; ++h) {
            if (outside(h, s.HitMin, s.HitMax) != s.Delete) {
                v |= 1u << h;
            }
            if (outside(h, s.ErrMin, s.ErrMax) != s.Delete) {
                v |= 1u << (16 + h);
            }
        }
        return v;
    }

    constexpr size_t HeadLines = 16;
    constexpr size_t BlockLines = 64;

    struct TSum
    {
        uint64_t sum;
        uint64_t carry;
    };

    inline TSum add3(uint64_t a, uint64_t b, uint64_t c)
    {
        const uint64_t ab = a ^ b;
        return {ab ^ c, (a & b) | (ab & c)};
    }

    // The hit count of every line of a block in four bit planes, least significant first.
    inline void
    countHits(const std::array<std::array<uint64_t, 16>, 14>& hits, uint64_t bet, std::array<uint64_t, 4>& count)
    {
        uint64_t x[14];
        for (size_t k = 0; k < 14; ++k) {
            x[k] = hits[k][(bet >> (4 * k)) & 15u];
        }
        // Fourteen one-bit counts added by a tree of full adders.
        const TSum a1 = add3(x[0], x[1], x[2]);
        const TSum a2 = add3(x[3], x[4], x[5]);
        const TSum a3 = add3(x[6], x[7], x[8]);
        const TSum a4 = add3(x[9], x[10], x[11]);
        const TSum a5 = add3(x[12], x[13], a1.sum);
        const TSum a6 = add3(a2.sum, a3.sum, a4.sum);
        const uint64_t twoCarry = a5.sum & a6.sum;
        count[0] = a5.sum ^ a6.sum;
        const TSum b1 = add3(a1.carry, a2.carry, a3.carry);
        const TSum b2 = add3(a4.carry, a5.carry, a6.carry);
        const TSum b3 = add3(b1.sum, b2.sum, twoCarry);
        count[1] = b3.sum;
        const TSum c1 = add3(b1.carry, b2.carry, b3.carry);
        count[2] = c1.sum;
        count[3] = c1.carry;
    }

    // Per line the bit of table[h] for its count h: a tree of selections by the count's bits.
    inline uint64_t select(const std::array<uint64_t, 16>& table, const std::array<uint64_t, 4>& count)
    {
        uint64_t level[8];
        for (size_t i = 0; i < 8; ++i) {
            level[i] = table[2 * i] ^ ((table[2 * i] ^ table[2 * i + 1]) & count[0]);
        }
        for (size_t i = 0; i < 4; ++i) {
            level[i] = level[2 * i] ^ ((level[2 * i] ^ level[2 * i + 1]) & count[1]);
        }
        for (size_t i = 0; i < 2; ++i) {
            level[i] = level[2 * i] ^ ((level[2 * i] ^ level[2 * i + 1]) & count[2]);
        }
        return level[0] ^ ((level[0] ^ level[1]) & count[3]);
    }

} // namespace

TSupMTFilter::TSupMTFilter()
{
    Name = KindName;
}

TSupMTFilter::~TSupMTFilter() = default;

bool TSupMTFilter::IsFileName(QStringView settings)
{
    return settings.size() < MaxPathLength &&
           settings.indexOf(QLatin1StringView(".zsm"), 1, Qt::CaseInsensitive) >= 1 && !settings.contains(u'|') &&
           !settings.contains(u'\r') && !settings.contains(u'\n');
}

bool TSupMTFilter::Prepare()
{
    ShotSets.clear();
    m_chips.clear();
    m_verdicts.clear();
    m_blocks.clear();
    if (IsFileName(Settings)) {
        QString path = Settings.trimmed();
        if (QFileInfo(path).isRelative()) {
            path = AppContext::current().appFile(path);
        }
        QString text;
        // A file that cannot be read leaves the name in the settings, so nothing of the plan is lost.
        if (!TSupMediaFile::Load(path, text, nullptr)) {
            return false;
        }
        Settings = text;
        TolEnabled = false;
        SupTolEnabled = false;
        if (!ParseSettings()) {
            return false;
        }
    }
    QStringList applied;
    for (const QString& line : std::as_const(Conditions)) {
        if (!line.isEmpty() && (line[0] == u'Y' || line[0] == u'y')) {
            applied.append(line);
        }
    }
    Conditions = applied;
    ShotSets.reserve(size_t(Conditions.size()));
    for (const QString& line : std::as_const(Conditions)) {
        TSupShotNumSet2 set;
        if (!parseLine(line, set)) {
            ShotSets.clear();
            return false;
        }
        ShotSets.push_back(set);
    }
    const size_t head = std::min(ShotSets.size(), HeadLines);
    for (size_t i = 0; i < head; ++i) {
        m_chips.push_back(PackedLine::fromMasks(ShotSets[i].Chip));
        m_verdicts.push_back(verdicts(ShotSets[i]));
    }
    m_blocks.assign((ShotSets.size() - head + BlockLines - 1) / BlockLines, TBlock{});
    for (size_t i = head; i < ShotSets.size(); ++i) {
        TBlock& block = m_blocks[(i - head) / BlockLines];
        const uint64_t bit = uint64_t(1) << ((i - head) % BlockLines);
        const TSupShotNumSet2& s = ShotSets[i];
        for (size_t k = 0; k < 14; ++k) {
            for (unsigned nibble = 0; nibble < 16; ++nibble) {
                if ((s.Chip[k] & nibble & 15u) != 0) {
                    block.hits[k][nibble] |= bit;
                }
            }
        }
        const uint32_t v = verdicts(s);
        for (size_t h = 0; h < 15; ++h) {
            block.fails[h] |= ((v >> h) & 1u) != 0 ? bit : 0;
            block.beyond[h] |= ((v >> h) & (v >> (16 + h)) & 1u) != 0 ? bit : 0;
        }
    }
    return true;
}

TFilterErrors TSupMTFilter::Test(const TBetView& bet) const
{
    TFilterErrors e;
    const bool supOn = SupTolEnabled;
    // One failed line: false when the test stops there.
    const auto fail = [&](bool beyond) {
        ++e.Errors;
        if (IsOverTolerance(e.Errors)) {
            return false;
        }
        if (supOn && beyond) {
            ++e.SupErrors;
            if (e.SupErrors > SupTolMax) {
                return false;
            }
        }
        return true;
    };
    const uint64_t b = bet.packed;
    const size_t n = m_chips.size();
    for (size_t i = 0; i < n; ++i) {
        const int h = PackedLine::sharedMatches(b, m_chips[i]);
        const uint32_t v = m_verdicts[i] >> h;
        if ((v & 1u) != 0 && !fail(((v >> 16) & 1u) != 0)) {
            return e;
        }
    }
    for (const TBlock& block : m_blocks) {
        std::array<uint64_t, 4> count;
        countHits(block.hits, b, count);
        uint64_t fails = select(block.fails, count);
        if (fails == 0) {
            continue;
        }
        const uint64_t beyond = supOn ? select(block.beyond, count) : 0;
        while (fails != 0) {
            const int j = std::countr_zero(fails);
            fails &= fails - 1;
            if (!fail(((beyond >> j) & 1u) != 0)) {
                return e;
            }
        }
    }
    return e;
}

TDebugResult TSupMTFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < ShotSets.size(); ++i) {
        const TSupShotNumSet2& s = ShotSets[i];
        const int h = TLotFunc::Hits(bet.masks, s.Chip);
        const bool failed = outside(h, s.HitMin, s.HitMax) != s.Delete;
        const bool beyond = failed && outside(h, s.ErrMin, s.ErrMax) != s.Delete;
        if (failed) {
            ++r.Errors;
        }
        if (beyond) {
            ++r.SupErrors;
        }
        if (showAll || failed) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(h), beyond ? 2 : (failed ? 1 : 0)});
        }
    }
    return r;
}
