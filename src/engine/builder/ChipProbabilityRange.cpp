// "概率区间": the single bets of the compound whose odds product falls in the chosen zones of all
// products, or whose rank among them lies in one of the chosen rank ranges.

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/builder/BetBlock.h"
#include "engine/builder/Chip.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/LotFuncBase.h"
#include "engine/model/OddsTable.h"
#include "engine/stream/ChipStream.h"

namespace {

    // One outcome a match can take in the walk.
    struct Choice
    {
        uint8_t mask = 0;
        // Outcomes 0, 1 and 3 multiply the product by their odds; anything else leaves it.
        bool factor = false;
        Currency odds;
    };

    struct RankRange
    {
        int low = 0;
        int high = 0;
    };

    // Which products pass, as windows low < x <= high of the product. Zones are windows between
    // neighbouring bounds. The product of a bet whose every counted match took one of 0, 1 and 3
    // is an element of the sorted list, so its rank follows from a window fixed once too; any other
    // product is looked up.
    class Selection
    {
    public:
        Selection(const TArrCurrency& products, std::vector<RankRange> ranks, const TValueSet& zones, bool byRank)
            : m_products(products)
            , m_ranks(std::move(ranks))
            , m_byRank(byRank)
        {
            if (byRank) {
                const int64_t n = int64_t(products.size());
                for (const RankRange& r : m_ranks) {
                    // For an element x of the list, rank(x) >= low exactly when the element at
                    // low - 2 is below x, and rank(x) <= high exactly when x is at most the element
                    // at high - 1.
                    if (r.high < r.low || r.high < 1 || r.low - 2 >= n) {
                        continue;
                    }
                    Window w;
                    if (r.low >= 2) {
                        w.hasLow = true;
                        w.low = products[size_t(r.low - 2)].raw();
                    }
                    if (r.high - 1 < n) {
                        w.hasHigh = true;
                        w.high = products[size_t(r.high - 1)].raw();
                    }
                    m_windows.push_back(w);
                }
                return;
            }
            // Zone z holds the products above bound z - 1 and at most bound z; zone 0 has no lower
            // end, zone 27 no upper one. Neighbouring zones join into one window.
            TZoneBounds bounds;
            TOddsMath::GetZoneBounds(products, bounds);
            const int last = int(bounds.size());
            for (int z = 0; z <= last; ++z) {
                if (!zones.contains(z)) {
                    continue;
                }
                Window w;
                w.hasLow = z > 0;
                w.low = z > 0 ? bounds[size_t(z - 1)].raw() : 0;
                w.hasHigh = z < last;
                w.high = z < last ? bounds[size_t(z)].raw() : 0;
                if (w.hasLow && w.hasHigh && w.high <= w.low) {
                    continue;
                }
                if (!m_windows.empty() && m_windows.back().hasHigh && w.hasLow && m_windows.back().high == w.low) {
                    m_windows.back().hasHigh = w.hasHigh;
                    m_windows.back().high = w.high;
                } else {
                    m_windows.push_back(w);
                }
            }
        }

        bool accepts(Currency product, bool listed) const
        {
            if (!m_byRank || listed) {
                const int64_t x = product.raw();
                for (const Window& w : m_windows) {
                    if ((!w.hasLow || w.low < x) && (!w.hasHigh || x <= w.high)) {
                        return true;
                    }
                }
                return false;
            }
            const int rank = TOddsMath::GetProbRank(m_products, product);
            return std::any_of(m_ranks.begin(), m_ranks.end(), [rank](const RankRange& r) {
                return rank >= r.low && rank <= r.high;
            });
        }

    private:
        struct Window
        {
            bool hasLow = false;
            int64_t low = 0;
            bool hasHigh = false;
            int64_t high = 0;
        };

        const TArrCurrency& m_products;
        std::vector<RankRange> m_ranks;
        std::vector<Window> m_windows;
        bool m_byRank;
    };

    class ProductWalk
    {
    public:
        ProductWalk(const std::array<std::vector<Choice>, CurLotDef::MatchCount>& choices,
                    const TMatchFlags& flags,
                    const Selection& selection,
                    TBetBlock& block)
            : m_choices(choices)
            , m_flags(flags)
            , m_selection(selection)
            , m_block(block)
        {
        }

        template <typename Stop> bool run(Stop stop)
        {
            return walk(0, Currency::one(), true, stop);
        }

        int64_t written() const
        {
            return m_written;
        }

    private:
        template <typename Stop> bool walk(int k, Currency product, bool listed, Stop& stop)
        {
            if (k == CurLotDef::MatchCount) {
                if (m_selection.accepts(product, listed)) {
                    m_block.Append(m_line.data());
                    ++m_written;
                }
                return true;
            }
            if (k == TChip::WalkCancelDepth && stop()) {
                return false;
            }
            const bool counted = m_flags[size_t(k)] != 0;
            if (k == CurLotDef::MatchCount - 1) {
                for (const Choice& c : m_choices[size_t(k)]) {
                    const Currency last = c.factor ? Currency::mulOrMax(product, c.odds) : product;
                    if (m_selection.accepts(last, listed && (c.factor || !counted))) {
                        m_line[size_t(k)] = c.mask;
                        m_block.Append(m_line.data());
                        ++m_written;
                    }
                }
                return true;
            }
            for (const Choice& c : m_choices[size_t(k)]) {
                m_line[size_t(k)] = c.mask;
                const Currency next = c.factor ? Currency::mulOrMax(product, c.odds) : product;
                if (!walk(k + 1, next, listed && (c.factor || !counted), stop)) {
                    return false;
                }
            }
            return true;
        }

        const std::array<std::vector<Choice>, CurLotDef::MatchCount>& m_choices;
        const TMatchFlags& m_flags;
        const Selection& m_selection;
        TBetBlock& m_block;
        TBinChipF m_line{};
        int64_t m_written = 0;
    };

} // namespace

int64_t TChip::ProbabilityRange()
{
    TMatchFlags flags{};
    TLotFuncBase::FlagStrToFlags(Entry().selMask, flags);
    const TIssueOdds& odds = IssueOdds(Entry().issue.isEmpty() ? Issue.trimmed() : Entry().issue);
    if (odds.Text.isEmpty() || odds.Empty) {
        return 0;
    }

    const qsizetype bar = BetSettings.indexOf(u'|');
    const QString head = bar < 0 ? QString() : BetSettings.left(bar);
    const QString tail = BetSettings.mid(bar + 1);
    const bool byRank = head == QStringLiteral("排名");
    std::vector<RankRange> ranks;
    TValueSet zones;
    if (byRank) {
        const QStringList items = tail.split(u';');
        for (const QString& item : items) {
            const QString range = item.trimmed();
            if (range.isEmpty()) {
                continue;
            }
            const qsizetype tilde = range.indexOf(u'~');
            RankRange r;
            if (tilde < 0 || !ParseInt(QStringView(range).left(tilde), r.low) ||
                !ParseInt(QStringView(range).mid(tilde + 1), r.high)) {
                LastError = SettingsErrorText();
                return -1;
            }
            ranks.push_back(r);
        }
    } else {
        zones = TLotFuncBase::TextToValueSet(tail, 0);
    }

    const TArrCurrency products = TOddsMath::BuildProductListMasked(odds.Table, flags);
    const Selection selection(products, std::move(ranks), zones, byRank);

    // At a counted match each character of its item in turn, as the user wrote it; elsewhere no
    // outcome.
    std::array<std::vector<Choice>, CurLotDef::MatchCount> choices;
    int64_t leaves = 1;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        std::vector<Choice>& list = choices[size_t(k)];
        if (flags[size_t(k)] == 0) {
            list.push_back(Choice{});
        } else {
            for (const QChar c : MatchItems.value(k)) {
                if (c == u'*') {
                    for (const uint8_t digit : CurLotDef::GameDigits) {
                        const uint8_t mask = CurLotDef::DigitToMask[digit];
                        list.push_back(Choice{mask, true, odds.Table[size_t(k)].OfDigit(digit)});
                    }
                    continue;
                }
                const bool outcome = c == u'0' || c == u'1' || c == u'3';
                const uint8_t digit = outcome ? uint8_t(c.unicode() - u'0') : 0;
                list.push_back(Choice{CurLotDef::charToMask(c.unicode()),
                                      outcome,
                                      outcome ? odds.Table[size_t(k)].OfDigit(digit) : Currency()});
            }
        }
        leaves = std::min<int64_t>(leaves * int64_t(list.size()), TChipStreamBase::MaxCount);
    }

    TBetBlock block;
    block.Reserve(std::min<int64_t>(leaves, int64_t(1) << 22));
    ProductWalk walk(choices, flags, selection, block);
    if (!walk.run([this] {
            return Cancelled();
        })) {
        return -1;
    }
    return flush(block, 0, walk.written());
}
