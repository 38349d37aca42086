/*
 * Turns the failed conditions that a filter kind counts for a bet into the number the plan adds
 * up, and reads the tolerance lines behind it. ParseAndPrepare has to run first, since it resets
 * both bands and lets the kind read its settings; the const tests then only read that state.
 * DebugWithTolerance applies the same band and cap rules as the counting path in the header, so
 * the two have to change together. The remaining virtuals are defaults for kinds without settings,
 * tolerance items or batch support.
 */
#include "engine/filter/Filter.h"

#include <climits>

#include "engine/base/ShareFunc.h"
#include "engine/filter/FilterEditorHost.h"

namespace {

    // A band of counts that passes: inside it the count is 0; a 0 outside it costs 1. Returns
    // true when a 0 was turned into 1.
    bool applyBand(bool enabled, int min, int max, int& count)
    {
        // With band 2-4, a count of 3 becomes 0, 0 becomes 1, and 1 or 5 stays as it is. Only the
        // 0 case returns true, because no failed condition explains that error to the player.
        if (!enabled) {
            return false;
        }
        if (min <= count && count <= max) {
            count = 0;
            return false;
        }
        if (count == 0) {
            count = 1;
            return true;
        }
        return false;
    }

    int capped(int e, int s, bool capAtOne)
    {
        // Summed in 64 bits, since both counts may be as large as INT_MAX; the result saturates
        // there instead of overflowing.
        const int64_t sum = int64_t(e) + s;
        if (sum > 1 && capAtOne) {
            return 1;
        }
        return sum > INT_MAX ? INT_MAX : int(sum);
    }

} // namespace

TFilter::TFilter()
    : Name(QStringLiteral("过滤"))
{
}

TFilter::~TFilter() = default;

TDebugResult TFilter::Debug(const TBetView&, bool) const
{
    TDebugResult r;
    r.FilterName = Name;
    return r;
}

bool TFilter::ParseSettings()
{
    return true;
}

TFilterErrors TFilter::TestAll(const TBetView& bet) const
{
    return Test(bet);
}

int TFilter::BatchAssist(QStringList&, const TBatFltSet&)
{
    return 0;
}

QString TFilter::GetToleranceItems() const
{
    return QString();
}

void TFilter::SetToleranceItems(const QString&)
{
}

int TFilter::CountAllErrors(const TBetView& bet) const
{
    // Unless a kind overrides TestAll this equals CountErrors, so a kind that stops early in Test
    // needs its own TestAll to give full counts.
    return adjusted(TestAll(bet));
}

int TFilter::CountRawErrors(const TBetView& bet, int kind)
{
    // Kinds read the ranges to decide on an early stop and on counting super errors at all, so
    // the ranges are opened for this one test and put back afterwards.
    struct Saved
    {
        TFilter& f;
        bool tolEnabled;
        bool supTolEnabled;
        int tolMax;
        int supTolMax;
        ~Saved()
        {
            f.TolEnabled = tolEnabled;
            f.SupTolEnabled = supTolEnabled;
            f.TolMax = tolMax;
            f.SupTolMax = supTolMax;
        }
    } saved{*this, TolEnabled, SupTolEnabled, TolMax, SupTolMax};

    // The destructor of saved puts the four values back on every way out, so it has to be built
    // before these assignments.
    TolEnabled = true;
    SupTolEnabled = true;
    TolMax = INT_MAX;
    SupTolMax = INT_MAX;
    const TFilterErrors raw = Test(bet);
    switch (kind) {
    case 1:
        return raw.Errors;
    case 2:
        return raw.SupErrors;
    default:
        return capped(raw.Errors, raw.SupErrors, false);
    }
}

bool TFilter::ParseAndPrepare()
{
    // Cleared first so that a band whose line was deleted from Settings does not survive from the
    // previous preparation.
    TolEnabled = false;
    SupTolEnabled = false;
    TolMin = 0;
    TolMax = 0;
    SupTolMin = 0;
    SupTolMax = 0;
    m_prepareProblem.clear();
    // Prepare is skipped when ParseSettings fails.
    const bool ok = ParseSettings() && Prepare();
    m_prepareFailed = !ok;
    return ok;
}

TDebugResult TFilter::DebugWithTolerance(const TBetView& bet, bool showAll) const
{
    TDebugResult r = Debug(bet, showAll);
    if (applyBand(TolEnabled, TolMin, TolMax, r.Errors)) {
        r.Items.append({QStringLiteral("本级容错：%1-%2").arg(TolMin).arg(TolMax), QStringLiteral("0"), 1});
    }
    // Has to precede the super band: with the super tolerance off, super errors cost nothing.
    if (!SupTolEnabled) {
        r.SupErrors = 0;
    }
    if (applyBand(SupTolEnabled, SupTolMin, SupTolMax, r.SupErrors)) {
        r.Items.append({QStringLiteral("超容错：%1-%2").arg(SupTolMin).arg(SupTolMax), QStringLiteral("0"), 1});
    }
    r.Total = capped(r.Errors, r.SupErrors, CapAtOne);
    return r;
}

bool TFilter::Edit()
{
    TFilterEditorHost* host = FilterEditorHost();
    if (!host || !host->HasEditor(*this)) {
        TShareFunc::InfoBox(QStringLiteral("“%1”暂时没有设置窗口。").arg(Name));
        return false;
    }
    return host->Edit(*this);
}

bool TFilter::RunEdit()
{
    return Edit();
}

int TFilter::RunBatchAssist(QStringList& lines, const TBatFltSet& set)
{
    return set.BetMasks.empty() ? 0 : BatchAssist(lines, set);
}

bool TFilter::ParseTolerance(QStringView line, int& min, int& max, QChar letter)
{
    const qsizetype dash = line.indexOf(u'-');
    if (line.size() < 2 || line[1] != u'|' || dash < 3) {
        return false;
    }
    // From here the line has the shape of a tolerance line, so a wrong letter or bad number leaves
    // 0-0. For "E|1-3" the dash is at 3, the minimum is "1" and the maximum "3".
    min = 0;
    max = 0;
    if (line[0].toLower() != letter.toLower()) {
        return false;
    }
    int lo = 0;
    int hi = 0;
    if (!ParseDecimal(line.mid(2, dash - 2), lo) || !ParseDecimal(line.mid(dash + 1, 9), hi)) {
        return false;
    }
    min = lo;
    max = hi;
    return true;
}

bool TFilter::ParseDecimal(QStringView s, int& value)
{
    while (!s.isEmpty() && s.front() == u' ') {
        s = s.mid(1);
    }
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    // Ten digits are enough for any 32-bit value and keep the 64-bit sum far from overflow.
    if (s.isEmpty() || s.size() > 10) {
        return false;
    }
    int64_t v = 0;
    for (QChar c : s) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        v = v * 10 + (c.unicode() - u'0');
    }
    if (negative) {
        v = -v;
    }
    // Checked after the sign is applied, so "-2147483648" is accepted and "2147483648" is not.
    if (v < INT_MIN || v > INT_MAX) {
        return false;
    }
    value = int(v);
    return true;
}

TFilterEditorHost* FilterEditorHost()
{
    return AppContext::current().part<TFilterEditorHost>();
}
