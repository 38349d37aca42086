/*
 * Counts the earlier draws that lie at a chosen distance from a bet. Prepare turns the settings
 * into a distance mask, loads the draws and then builds one count table per expected match set, in
 * that order, since the builder needs both mask and draws. A test reads the bet's count from a
 * table and falls back on comparing draw by draw when no table can answer. Debug measures each
 * draw itself, so it doesn't depend on the tables.
 */
#include "filters/kinds/KjRecFilter.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/DrawSource.h"
#include "filters/shared/FilterKinds.h"

TKjRecFilter::TKjRecFilter()
{
    Name = TFilterKinds::NameOf<TKjRecFilter>();
}

TKjRecFilter::~TKjRecFilter() = default;

int TKjRecFilter::scan(const TBetView& bet, int64_t stopAt) const
{
    int errors = 0;
    for (uint64_t draw : m_draws) {
        // With distances 1 and 3 chosen the mask is binary 1010, and a draw at distance 3 shifts a
        // 1 into the lowest bit. The error count is raised only for such a draw, as the right side
        // is skipped otherwise.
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
        // An entry below 255 is exact, while 255 means 255 or more. That is still enough when the
        // caller stops at 255 or earlier: with a stop at 3 the answer is 3. A full count has to go
        // back to the draws.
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
    // A stop that can't be reached, so a full table entry leads to the scan and the count is
    // exact.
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
            // The result text is found by index: Prepare replaced the conditions with the results
            // and packed one draw for each, in the same order.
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
        // The upper bound is needed because isDigit also accepts digits of other scripts, which
        // would give a shift far beyond the mask.
        if (line.size() < 2 || !line[1].isDigit() || line[1].unicode() > u'9') {
            return false;
        }
        // "D3;" sets bit 3; naming a distance twice changes nothing.
        Distances |= uint16_t(1u << (line[1].unicode() - u'0'));
    }
    const QString issue = BetEntry().issue;
    QStringList results;
    if (!DrawSource().ReadResults(TIssueRange::Before(issue), results, nullptr)) {
        // A failed read leaves no conditions, whereas a bad settings line returns with them still
        // there.
        Conditions.clear();
        return false;
    }
    // From here on the conditions are results, no longer settings. The settings have to be put
    // back before another Prepare, which would otherwise read distances out of the results.
    Conditions = results;
    Draws.reserve(size_t(results.size()));
    m_draws.reserve(size_t(results.size()));
    for (const QString& result : results) {
        TBinChipF m{};
        TAChipFunc::TextToMasks(QStringView(result).trimmed(), m);
        Draws.push_back(m);
        m_draws.push_back(PackedLine::fromMasks(m));
    }
    // Shared by all the tables: what one uses up is gone for the next.
    int64_t budget = VisitBudget;
    for (uint32_t matches : TSingleBetSpace::RunMatchSets()) {
        TTable table{TSingleBetSpace(matches), {}};
        // A table that would cost too much is dropped, and its bets are compared draw by draw.
        if (buildTable(table, budget)) {
            m_tables.push_back(std::move(table));
        }
    }
    return true;
}

bool TKjRecFilter::buildTable(TTable& table, int64_t& budget) const
{
    const TSingleBetSpace& space = table.space;
    // The highest chosen distance: mask 1010 has width 4, so 3. With nothing chosen it is -1, and
    // the loops below raise no count.
    const int widest = int(std::bit_width(unsigned(Distances))) - 1;
    // Draws cut to the space's matches, with how often each occurs: a bet's distance to a draw
    // depends only on the draw's outcomes at the bet's matches.
    const uint64_t cut = PackedLine::matchBitsToNibbles(space.Matches()) & TSingleBetSpace::OutcomeBits;
    std::vector<uint64_t> cutDraws;
    cutDraws.reserve(m_draws.size());
    for (uint64_t draw : m_draws) {
        cutDraws.push_back(draw & cut);
    }
    // Grouped by their outcomes at the place matches.
    const uint64_t placeNibbles = space.PlaceNibbles();
    // Inside a group the whole value decides, so equal draws become neighbours. Both the visit
    // count and the merging of repeats below depend on that.
    std::sort(cutDraws.begin(), cutDraws.end(), [placeNibbles](uint64_t a, uint64_t b) {
        const uint64_t pa = a & placeNibbles;
        const uint64_t pb = b & placeNibbles;
        return pa != pb ? pa < pb : a < b;
    });
    int64_t visits = 0;
    for (size_t i = 0; i < cutDraws.size(); ++i) {
        // A repeated draw is charged once, because its repeats are added in a single step.
        if (i == 0 || cutDraws[i] != cutDraws[i - 1]) {
            visits += space.CountNear(cutDraws[i], widest, budget);
            if (visits > budget) {
                return false;
            }
        }
    }
    // Charged only on success, so a table given up above leaves the budget whole for the next
    // match set.
    budget -= visits;

    // Per group, the places ordered by their distance to the group's place outcomes, up to the
    // widest distance chosen: starts[e] .. starts[e + 1] are the places at distance e.
    struct TGroup
    {
        // The row-match outcomes of the group's draws, each with how often it occurs.
        std::vector<std::pair<uint64_t, int>> draws;
        // Indexes into the place lines; 16 bits limit a row to 65536 places.
        std::vector<uint16_t> places;
        std::array<int, CurLotDef::MatchCount + 2> starts{};
    };
    const std::vector<uint64_t> placeLines = space.PlaceLines();
    const uint64_t rowNibbles = space.RowNibbles();
    std::vector<TGroup> groups;
    for (size_t i = 0; i < cutDraws.size();) {
        const uint64_t placePart = cutDraws[i] & placeNibbles;
        TGroup g;
        size_t j = i;
        while (j < cutDraws.size() && (cutDraws[j] & placeNibbles) == placePart) {
            const uint64_t rowPart = cutDraws[j] & rowNibbles;
            // Draws equal in both parts are merged: three equal ones become one entry with 3
            // occurrences.
            if (!g.draws.empty() && g.draws.back().first == rowPart) {
                ++g.draws.back().second;
            } else {
                g.draws.push_back({rowPart, 1});
            }
            ++j;
        }
        std::array<std::vector<uint16_t>, CurLotDef::MatchCount + 1> byDistance;
        for (size_t p = 0; p < placeLines.size(); ++p) {
            const int e = PackedLine::misses(placeLines[p], placePart);
            if (e <= widest) {
                byDistance[size_t(e)].push_back(uint16_t(p));
            }
        }
        for (int e = 0; e <= CurLotDef::MatchCount; ++e) {
            g.starts[size_t(e)] = int(g.places.size());
            g.places.insert(g.places.end(), byDistance[size_t(e)].begin(), byDistance[size_t(e)].end());
        }
        // Closes the last range, so that starts[e + 1] can also be read for distance 14.
        g.starts[CurLotDef::MatchCount + 1] = int(g.places.size());
        groups.push_back(std::move(g));
        i = j;
    }

    // Row by row, so the counts being raised stay in the cache: every draw adds to the places at the
    // distances that make up a chosen one with its distance at the row matches.
    table.counts.assign(size_t(space.SlotCount()), 0);
    const std::vector<uint64_t> rowLines = space.RowLines();
    for (size_t r = 0; r < rowLines.size(); ++r) {
        // One byte per slot, row after row, so the order of the row lines has to be the order of
        // the rows in the slot numbering.
        uint8_t* row = table.counts.data() + r * size_t(space.RowBits());
        for (const TGroup& g : groups) {
            for (const auto& [rowPart, times] : g.draws) {
                // Row and place matches don't overlap, so the full distance is a + e. With 1 and 3
                // chosen and a = 1, the places at e = 0 and e = 2 are raised.
                const int a = PackedLine::misses(rowLines[r], rowPart);
                if (a > widest) {
                    continue;
                }
                for (int e = 0; a + e <= widest; ++e) {
                    if (((Distances >> (a + e)) & 1u) == 0) {
                        continue;
                    }
                    for (int k = g.starts[size_t(e)]; k < g.starts[size_t(e) + 1]; ++k) {
                        uint8_t& c = row[g.places[size_t(k)]];
                        // Added as int and capped before narrowing: 250 + 10 becomes 255, where a
                        // plain byte would wrap to 4.
                        c = uint8_t(std::min(int(Saturated), c + times));
                    }
                }
            }
        }
    }
    return true;
}
