#include "filters/kinds/SupMTFilter.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/SupMediaFile.h"

namespace {

    const QString ShotNumDeleteAction = QStringLiteral("删除");
    constexpr qsizetype MaxPathLength = 500;

    // A line that passed the checks of TSupMediaFile; the whole line is read, so that a long name
    // cannot push the action or a range out of what is read.
    bool parseShotNumLine(const QString& line, TSupShotNumSet2& set)
    {
        const QList<QStringView> f = QStringView(line).split(u'|');
        if (f.size() != 6) {
            return false;
        }
        set.Chip = {};
        TAChipFuncBase::TextToMasks(f[2], set.Chip);
        set.Delete = f[5] == ShotNumDeleteAction;
        return TSupMediaFile::ReadRange(f[3], set.HitMin, set.HitMax) &&
               TSupMediaFile::ReadRange(f[4], set.ErrMin, set.ErrMax);
    }

    inline bool outsideHits(int h, int min, int max)
    {
        return h < min || h > max;
    }

    uint32_t verdicts(const TSupShotNumSet2& s)
    {
        uint32_t v = 0;
        for (int h = 0; h <= 14; ++h) {
            if (outsideHits(h, s.HitMin, s.HitMax) != s.Delete) {
                v |= 1u << h;
            }
            if (outsideHits(h, s.ErrMin, s.ErrMax) != s.Delete) {
                v |= 1u << (16 + h);
            }
        }
        return v;
    }

    // A short list is tested line by line; a long one from its first few lines on in blocks.
    constexpr size_t ShortList = 20;
    constexpr size_t HeadLines = 8;
    constexpr size_t BlockLines = 64;

    // Blocks side by side: one operation on all of them (SSE2 on every x86-64).
    constexpr size_t Lanes = 2;
    using TLanes = uint64_t __attribute__((vector_size(8 * Lanes)));

    inline TLanes loadLanes(const uint64_t* p)
    {
        TLanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    struct TSum
    {
        TLanes sum;
        TLanes carry;
    };

    inline TSum add3(TLanes a, TLanes b, TLanes c)
    {
        const TLanes ab = a ^ b;
        return {ab ^ c, (a & b) | (ab & c)};
    }

    // Outcome bits of a match and the empty row.
    constexpr size_t RowsPerMatch = 5;
    constexpr size_t EmptyRow = 4;

    // The hit counts of the lines of a block in four bit planes, least significant first, from
    // the 14 words of the lines each match hits.
    inline void countHits(const TLanes* x, std::array<TLanes, 4>& count)
    {
        // Fourteen one-bit counts added by a tree of full adders.
        const TSum a1 = add3(x[0], x[1], x[2]);
        const TSum a2 = add3(x[3], x[4], x[5]);
        const TSum a3 = add3(x[6], x[7], x[8]);
        const TSum a4 = add3(x[9], x[10], x[11]);
        const TSum a5 = add3(x[12], x[13], a1.sum);
        const TSum a6 = add3(a2.sum, a3.sum, a4.sum);
        const TLanes twoCarry = a5.sum & a6.sum;
        count[0] = a5.sum ^ a6.sum;
        const TSum b1 = add3(a1.carry, a2.carry, a3.carry);
        const TSum b2 = add3(a4.carry, a5.carry, a6.carry);
        const TSum b3 = add3(b1.sum, b2.sum, twoCarry);
        count[1] = b3.sum;
        const TSum c1 = add3(b1.carry, b2.carry, b3.carry);
        count[2] = c1.sum;
        count[3] = c1.carry;
    }

    // Per line the bit of table[h] for its count h: a tree of selections by the count's bits. The
    // table holds the words of the blocks side by side.
    inline TLanes select(const uint64_t* table, const std::array<TLanes, 4>& count)
    {
        TLanes level[8];
        for (size_t i = 0; i < 8; ++i) {
            const TLanes a = loadLanes(table + 2 * Lanes * i);
            level[i] = a ^ ((a ^ loadLanes(table + 2 * Lanes * i + Lanes)) & count[0]);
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
    Name = TFilterKinds::NameOf<TSupMTFilter>();
}

TSupMTFilter::~TSupMTFilter() = default;

bool TSupMTFilter::IsFileName(QStringView settings)
{
    // Only a name that ends in the extension: "x.zsm.bak" or "notes.zsm.txt" in a plan from someone
    // else must not make any file the filter's settings.
    const QStringView name = settings.trimmed();
    return settings.size() < MaxPathLength && name.size() > 4 &&
           name.endsWith(QLatin1StringView(".zsm"), Qt::CaseInsensitive) && !settings.contains(u'|') &&
           !settings.contains(u'\r') && !settings.contains(u'\n');
}

bool TSupMTFilter::Prepare()
{
    ShotSets.clear();
    m_chips.clear();
    m_verdicts.clear();
    m_blockCount = 0;
    m_rows.clear();
    m_tables.clear();
    // A file whose text cannot be used leaves its name in the settings, as an unreadable one does.
    QString fileName;
    if (IsFileName(Settings)) {
        QString path = Settings.trimmed();
        if (QFileInfo(path).isRelative()) {
            path = AppContext::current().appFile(path);
        }
        QString text;
        QString problem;
        // A file that cannot be read, or holds a line the editor would not write, leaves the name in
        // the settings, so nothing of the plan is lost.
        if (!TSupMediaFile::Load(path, text, &problem)) {
            SetPrepareProblem(problem);
            return false;
        }
        fileName = std::exchange(Settings, text);
        TolEnabled = false;
        SupTolEnabled = false;
        if (!ParseSettings()) {
            Settings = fileName;
            Conditions.clear();
            return false;
        }
    } else if (const QString problem = TSupMediaFile::SettingsProblem(Settings); !problem.isEmpty()) {
        // A plan's own text is held to the rules of a file: a line the editor would show otherwise
        // than it filters ("y", "删除 ", a reversed range) is refused, not read its own way.
        SetPrepareProblem(problem);
        return false;
    }
    QStringList applied;
    for (const QString& line : std::as_const(Conditions)) {
        if (!line.isEmpty() && line[0] == u'Y') {
            applied.append(line);
        }
    }
    Conditions = applied;
    ShotSets.reserve(size_t(Conditions.size()));
    for (const QString& line : std::as_const(Conditions)) {
        TSupShotNumSet2 set;
        if (!parseShotNumLine(line, set)) {
            ShotSets.clear();
            if (!fileName.isEmpty()) {
                Settings = fileName;
            }
            return false;
        }
        ShotSets.push_back(set);
    }
    const size_t head = ShotSets.size() <= ShortList ? ShotSets.size() : HeadLines;
    for (size_t i = 0; i < head; ++i) {
        m_chips.push_back(PackedLine::fromMasks(ShotSets[i].Chip));
        m_verdicts.push_back(verdicts(ShotSets[i]));
    }
    // Blocks go side by side; the last ones are filled up with empty blocks.
    size_t blocks = (ShotSets.size() - head + BlockLines - 1) / BlockLines;
    blocks += (Lanes - blocks % Lanes) % Lanes;
    m_blockCount = blocks;
    for (size_t k = 0; k < 14; ++k) {
        for (unsigned nibble = 0; nibble < 16; ++nibble) {
            const size_t row = nibble == 0 ? EmptyRow : size_t(std::countr_zero(nibble));
            m_rowOf[k][nibble] = uint32_t((k * RowsPerMatch + row) * blocks);
        }
    }
    m_rows.assign(14 * RowsPerMatch * blocks, 0);
    m_tables.assign(2 * 16 * blocks, 0);
    for (size_t i = head; i < ShotSets.size(); ++i) {
        const size_t block = (i - head) / BlockLines;
        const uint64_t bit = uint64_t(1) << ((i - head) % BlockLines);
        const TSupShotNumSet2& s = ShotSets[i];
        for (size_t k = 0; k < 14; ++k) {
            for (size_t o = 0; o < 4; ++o) {
                if (((s.Chip[k] >> o) & 1u) != 0) {
                    m_rows[(k * RowsPerMatch + o) * blocks + block] |= bit;
                }
            }
        }
        const uint32_t v = verdicts(s);
        const size_t at = 16 * Lanes * (block / Lanes) + block % Lanes;
        for (size_t h = 0; h < 15; ++h) {
            m_tables[at + Lanes * h] |= ((v >> h) & 1u) != 0 ? bit : 0;
            m_tables[16 * blocks + at + Lanes * h] |= ((v >> h) & (v >> (16 + h)) & 1u) != 0 ? bit : 0;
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
    // The first lines' verdicts without a branch each, then their failures in order.
    const size_t n = m_chips.size();
    uint32_t fails = 0;
    uint32_t beyond = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = m_verdicts[i] >> PackedLine::sharedMatches(b, m_chips[i]);
        fails |= (v & 1u) << i;
        beyond |= ((v >> 16) & 1u) << i;
    }
    while (fails != 0) {
        const int i = std::countr_zero(fails);
        fails &= fails - 1;
        if (!fail(((beyond >> i) & 1u) != 0)) {
            return e;
        }
    }
    if (m_blockCount == 0) {
        return e;
    }
    // The row each match reads: the one of its outcome, or none. A match with several outcomes
    // (a compound line, never in a filter run) reads the rows of each.
    const size_t blocks = m_blockCount;
    const uint64_t* rows[14];
    for (size_t k = 0; k < 14; ++k) {
        rows[k] = m_rows.data() + m_rowOf[k][(b >> (4 * k)) & 15u];
    }
    const bool compound = PackedLine::hasCompoundNibble(b);
    for (size_t j = 0; j < blocks; j += Lanes) {
        TLanes x[14];
        for (size_t k = 0; k < 14; ++k) {
            x[k] = loadLanes(rows[k] + j);
        }
        if (compound) {
            for (size_t k = 0; k < 14; ++k) {
                const unsigned nibble = unsigned(b >> (4 * k)) & 15u;
                for (size_t o = 0; o < 4; ++o) {
                    if (((nibble >> o) & 1u) != 0) {
                        x[k] |= loadLanes(m_rows.data() + (k * RowsPerMatch + o) * blocks + j);
                    }
                }
            }
        }
        std::array<TLanes, 4> count;
        countHits(x, count);
        const TLanes blockFails = select(m_tables.data() + 16 * j, count);
        uint64_t any = 0;
        for (size_t lane = 0; lane < Lanes; ++lane) {
            any |= blockFails[lane];
        }
        if (any == 0) {
            continue;
        }
        const TLanes blockBeyond = supOn ? select(m_tables.data() + 16 * (blocks + j), count) : TLanes{};
        for (size_t lane = 0; lane < Lanes; ++lane) {
            uint64_t f = blockFails[lane];
            while (f != 0) {
                const int bit = std::countr_zero(f);
                f &= f - 1;
                if (!fail(((blockBeyond[lane] >> bit) & 1u) != 0)) {
                    return e;
                }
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
        const bool failed = outsideHits(h, s.HitMin, s.HitMax) != s.Delete;
        const bool beyond = failed && outsideHits(h, s.ErrMin, s.ErrMax) != s.Delete;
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
