#include "filters/SupMTFilter.h"

#include <QFileInfo>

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

} // namespace

TSupMTFilter::TSupMTFilter()
{
    Name = KindName;
}

TSupMTFilter::~TSupMTFilter() = default;

bool TSupMTFilter::IsFileName(QStringView settings)
{
    return settings.size() < MaxPathLength && settings.indexOf(QLatin1StringView(".zsm"), 1, Qt::CaseInsensitive) >= 1 &&
           !settings.contains(u'|') && !settings.contains(u'\r') && !settings.contains(u'\n');
}

bool TSupMTFilter::Prepare()
{
    ShotSets.clear();
    m_chips.clear();
    m_verdicts.clear();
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
    m_chips.reserve(ShotSets.size());
    m_verdicts.reserve(ShotSets.size());
    for (const TSupShotNumSet2& s : ShotSets) {
        m_chips.push_back(PackedLine::fromMasks(s.Chip));
        m_verdicts.push_back(verdicts(s));
    }
    return true;
}

TFilterErrors TSupMTFilter::Test(const TBetView& bet) const
{
    int errors = 0;
    int supErrors = 0;
    const bool supOn = SupTolEnabled;
    const uint64_t b = bet.packed;
    const size_t n = m_chips.size();
    for (size_t i = 0; i < n; ++i) {
        const int h = PackedLine::sharedMatches(b, m_chips[i]);
        const uint32_t v = m_verdicts[i] >> h;
        if ((v & 1u) == 0) {
            continue;
        }
        ++errors;
        if (IsOverTolerance(errors)) {
            break;
        }
        if (supOn && ((v >> 16) & 1u) != 0) {
            ++supErrors;
            if (supErrors > SupTolMax) {
                break;
            }
        }
    }
    return {errors, supErrors};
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
