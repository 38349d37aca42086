#include "filters/KjRecFilter.h"

#include <QStringView>

#include <algorithm>
#include <bit>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "filters/ConditionLine.h"
#include "filters/DrawSource.h"

TKjRecFilter::TKjRecFilter()
{
    Name = QStringLiteral("开奖历史过滤");
}

TKjRecFilter::~TKjRecFilter() = default;

int TKjRecFilter::scan(const TBetView& bet, int64_t stopAt) const
{
    int errors = 0;
    for (uint64_t draw : m_draws) {
        if (((Distances >> Distance(bet, draw)) & 1u) != 0 && ++errors >= stopAt) {
            break;
        }
    }
    return errors;
}

int TKjRecFilter::count(const TBetView& bet, int64_t stopAt) const
{
    for (const TTable& t : m_tables) {
        const int64_t slot = t.space.SlotOf(bet);
        if (slot < 0) {
            continue;
        }
        const int n = t.counts[size_t(slot)];
        if (n < Saturated || stopAt <= Saturated) {
            return int(std::min<int64_t>(n, stopAt));
        }
        break;
    }
    return scan(bet, stopAt);
}

TFilterErrors TKjRecFilter::Test(const TBetView& bet) const
{
    return {count(bet, TConditionLine::StopAt(*this)), 0};
}

TFilterErrors TKjRecFilter::TestAll(const TBetView& bet) const
{
    return {count(bet, INT64_MAX), 0};
}

TDebugResult TKjRecFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    for (size_t i = 0; i < m_draws.size(); ++i) {
        const int d = Distance(bet, m_draws[i]);
        const bool fails = ((Distances >> d) & 1u) != 0;
        if (fails) {
            ++r.Errors;
        }
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(i)), QString::number(d), fails ? 1 : 0});
        }
    }
    return r;
}

bool TKjRecFilter::Prepare()
{
    TSupFilter::Prepare();
    Distances = 0;
    Draws.clear();
    m_draws.clear();
    m_tables.clear();
    for (const QString& line : Conditions) {
        if (line.size() < 2 || !line[1].isDigit() || line[1].unicode() > u'9') {
            return false;
        }
        Distances |= uint16_t(1u << (line[1].unicode() - u'0'));
    }
    const QString issue = AppContext::exists() ? BetEntry().issue : QString();
    QStringList results;
    if (!DrawSource().ReadResults(TIssueRange::Before(issue), results, nullptr)) {
        Conditions.clear();
        return false;
    }
    Conditions = results;
    Draws.reserve(size_t(results.size()));
    m_draws.reserve(size_t(results.size()));
    for (const QString& result : results) {
        TBinChipF m{};
        TAChipFunc::TextToMasks(QStringView(result).trimmed(), m);
        Draws.push_back(m);
        m_draws.push_back(PackedLine::fromMasks(m));
    }
    int64_t budget = VisitBudget;
    for (uint32_t matches : TSingleBetSpace::RunMatchSets()) {
        TTable table{TSingleBetSpace(matches), {}};
        if (buildTable(table, budget)) {
            m_tables.push_back(std::move(table));
        }
    }
    return true;
}

bool TKjRecFilter::buildTable(TTable& table, int64_t& budget) const
{
    const TSingleBetSpace& space = table.space;
    const int widest = int(std::bit_width(unsigned(Distances))) - 1;
    // Draws cut to the space's matches, with how often each occurs: a bet's distance to a draw
    // depends only on the draw's outcomes at the bet's matches.
    const uint64_t cut = PackedLine::matchBitsToNibbles(space.Matches()) & TSingleBetSpace::OutcomeBits;
    std::vector<uint64_t> cutDraws;
    cutDraws.reserve(m_draws.size());
    for (uint64_t draw : m_draws) {
        cutDraws.push_back(draw & cut);
    }
    std::sort(cutDraws.begin(), cutDraws.end());
    int64_t visits = 0;
    for (size_t i = 0; i < cutDraws.size(); ++i) {
        if (i > 0 && cutDraws[i] == cutDraws[i - 1]) {
            continue;
        }
        visits += space.CountNear(cutDraws[i], widest, budget);
        if (visits > budget) {
            return false;
        }
    }
    budget -= visits;
    table.counts.assign(size_t(space.SlotCount()), 0);
    uint8_t* counts = table.counts.data();
    const uint16_t chosen = Distances;
    for (size_t i = 0; i < cutDraws.size();) {
        size_t j = i + 1;
        while (j < cutDraws.size() && cutDraws[j] == cutDraws[i]) {
            ++j;
        }
        const int times = int(j - i);
        space.ForEachNear(cutDraws[i], widest, [&](int64_t slot, int misses) {
            if ((chosen >> misses) & 1u) {
                uint8_t& c = counts[slot];
                c = uint8_t(std::min(int(Saturated), c + times));
            }
        });
        i = j;
    }
    return true;
}
