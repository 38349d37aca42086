#include "filters/kinds/CommFilter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <map>
#include <memory>
#include <mutex>

#include "engine/model/BetView.h"
#include "engine/model/LotFunc.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/HalfNumber.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

    // Every match inside the bet, none with an outcome other than 0, 1 and 3.
    inline bool isFull(const TBetView& bet)
    {
        return (bet.pos[0] | bet.pos[1] | bet.pos[3]) == PackedLine::AllMatchBits;
    }

    // The indicators that are a sum of terms of single matches and of neighbours (the places of a
    // bet with every match inside are the match numbers): for them, over the left half l and the
    // right half r, value(l r) = value(l R0) + value(L r) - value(L R0) for any R0 and any L that
    // ends as l does.
    bool isSumOfNeighbourTerms(int code)
    {
        switch (code) {
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 21:
        case 25:
        case 26:
        case 27:
        case 45:
        case 51:
        case 53:
        case 54:
            return true;
        default:
            return false;
        }
    }

    int valueOfHalves(int code, int l, int r)
    {
        TBinChipD d{};
        const auto left = HalfNumber::Digits(l);
        const auto right = HalfNumber::Digits(r);
        std::copy(left.begin(), left.end(), d.begin());
        std::copy(right.begin(), right.end(), d.begin() + HalfNumber::Matches);
        return TLotFunc::GetValue(code, d);
    }

    // Longest run of the digit in a half, with the runs at its start and end: (longest, end run)
    // for a left half, (longest, start run) for a right half, the second in the high byte.
    void digitRuns(uint8_t digit, std::vector<int16_t>& left, std::vector<int16_t>& right)
    {
        left.resize(HalfNumber::Count);
        right.resize(HalfNumber::Count);
        for (int h = 0; h < HalfNumber::Count; ++h) {
            const auto d = HalfNumber::Digits(h);
            int longest = 0;
            int run = 0;
            for (uint8_t x : d) {
                run = x == digit ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            int start = 0;
            while (start < HalfNumber::Matches && d[size_t(start)] == digit) {
                ++start;
            }
            left[size_t(h)] = int16_t(longest | (run << 8));
            right[size_t(h)] = int16_t(longest | (start << 8));
        }
    }

    // Runs of places holding only the digits a and b that hold both: the longest inside a half,
    // and the run at its end (left half) or start (right half) with its length in bits 8-11 and the
    // digits it holds in bits 12 (a) and 13 (b), whether or not it holds both.
    void pairRuns(uint8_t a, uint8_t b, std::vector<int16_t>& left, std::vector<int16_t>& right)
    {
        left.resize(HalfNumber::Count);
        right.resize(HalfNumber::Count);
        for (int h = 0; h < HalfNumber::Count; ++h) {
            const auto d = HalfNumber::Digits(h);
            int longest = 0;
            int run = 0;
            int seen = 0;
            int start = -1;
            int startSeen = 0;
            for (int k = 0; k < HalfNumber::Matches; ++k) {
                const uint8_t x = d[size_t(k)];
                if (x == a || x == b) {
                    ++run;
                    seen |= x == a ? 1 : 2;
                } else {
                    if (start < 0) {
                        start = run;
                        startSeen = seen;
                    }
                    run = 0;
                    seen = 0;
                }
                if (seen == 3) {
                    longest = std::max(longest, run);
                }
            }
            if (start < 0) {
                start = run;
                startSeen = seen;
            }
            left[size_t(h)] = int16_t(longest | (run << 8) | (seen << 12));
            right[size_t(h)] = int16_t(longest | (start << 8) | (startSeen << 12));
        }
    }

    // The set bits of a byte: std::popcount is a library call on the baseline processor.
    constexpr auto LaneCounts = [] {
        std::array<uint8_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b) {
            t[b] = uint8_t(std::popcount(b));
        }
        return t;
    }();

    inline bool brokenComm(int v, int min, int max)
    {
        return v < min || v > max;
    }

    enum class THalfForm
    {
        None,
        Sum,
        Run,
        PairRun,
    };

    struct THalfTables
    {
        THalfForm form = THalfForm::None;
        std::vector<int16_t> left;
        std::vector<int16_t> right;
    };

    std::unique_ptr<const THalfTables> buildHalfTables(int code)
    {
        auto t = std::make_unique<THalfTables>();
        if (isSumOfNeighbourTerms(code)) {
            t->form = THalfForm::Sum;
            t->left.resize(HalfNumber::Count);
            for (int l = 0; l < HalfNumber::Count; ++l) {
                t->left[size_t(l)] = int16_t(valueOfHalves(code, l, 0));
            }
            // Indexed by the left half's last outcome, then the right half.
            t->right.resize(3 * HalfNumber::Count);
            for (int last = 0; last < 3; ++last) {
                const int l = last * HalfNumber::LastWeight;
                const int base = valueOfHalves(code, l, 0);
                for (int r = 0; r < HalfNumber::Count; ++r) {
                    t->right[size_t(last * HalfNumber::Count + r)] = int16_t(valueOfHalves(code, l, r) - base);
                }
            }
        } else if (code == 41 || code == 42 || code == 44) {
            t->form = THalfForm::Run;
            digitRuns(uint8_t(code - 41), t->left, t->right);
        } else if (code == 47 || code == 48 || code == 49) {
            static constexpr uint8_t Pairs[3][2] = {{3, 1}, {3, 0}, {1, 0}};
            t->form = THalfForm::PairRun;
            pairRuns(Pairs[code - 47][0], Pairs[code - 47][1], t->left, t->right);
        }
        return t;
    }

    // The tables of an item code, built on first use. Only Prepare asks, on the main thread; the
    // lock keeps filters prepared elsewhere (a batch run, a check window) safe as well.
    const THalfTables& halfTables(int code)
    {
        static std::mutex lock;
        static std::map<int, std::unique_ptr<const THalfTables>> built;
        const std::lock_guard<std::mutex> guard(lock);
        std::unique_ptr<const THalfTables>& t = built[code];
        if (!t) {
            t = buildHalfTables(code);
        }
        return *t;
    }

} // namespace

TCommFilter::TCommFilter()
{
    Name = TFilterKinds::NameOf<TCommFilter>();
}

TCommFilter::~TCommFilter() = default;

int TCommFilter::ItemIdOf(const QString& name) const
{
    return TLotFunc::NameToCode(name);
}

TCommFilter::TItemFunc TCommFilter::ItemFunction(int code) const
{
    return TLotFunc::ValueFunction(code);
}

TCommFilter::TFullRow TCommFilter::fullRow(const TCondition& c, TItemFunc value)
{
    TFullRow row;
    row.min = c.Min;
    row.max = c.Max;
    row.value = value;
    const THalfTables& t = halfTables(c.ItemCode);
    row.left = t.left.data();
    row.right = t.right.data();
    switch (t.form) {
    case THalfForm::Sum:
        row.form = TRowForm::Sum;
        break;
    case THalfForm::Run:
        row.form = TRowForm::Run;
        break;
    case THalfForm::PairRun:
        row.form = TRowForm::PairRun;
        break;
    case THalfForm::None:
        row.form = TRowForm::Function;
        break;
    }
    return row;
}

inline int TCommFilter::TFullRow::valueOf(int l, int r, const TBetView& bet) const
{
    switch (form) {
    case TRowForm::Sum:
        return left[l] + right[(l / HalfNumber::LastWeight) * HalfNumber::Count + r];
    case TRowForm::Run: {
        const int a = left[l];
        const int b = right[r];
        return std::max(std::max(a & 255, b & 255), (a >> 8) + (b >> 8));
    }
    case TRowForm::PairRun: {
        const int a = left[l];
        const int b = right[r];
        const int across = (((a | b) >> 12) & 3) == 3 ? ((a >> 8) & 15) + ((b >> 8) & 15) : 0;
        return std::max(std::max(a & 255, b & 255), across);
    }
    case TRowForm::Function:
        break;
    }
    return value(bet);
}

bool TCommFilter::Prepare()
{
    m_full.clear();
    m_fullOf.clear();
    m_fullStrict = 0;
    m_sumGroups.clear();
    m_rest.clear();
    m_restStrict = 0;
    if (!TCommFilterBase::Prepare()) {
        return false;
    }
    std::vector<TFullRow> rows;
    for (const TCondition& c : Conditions) {
        rows.push_back(fullRow(c, ItemFunction(c.ItemCode)));
    }
    // Rows that may not err first; within each group the cheapest forms first, so that a bet that
    // breaks a cheap row is decided sooner and the rows of one form follow each other.
    std::vector<size_t> order(Conditions.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (Conditions[a].Tolerant != Conditions[b].Tolerant) {
            return !Conditions[a].Tolerant;
        }
        return rows[a].form < rows[b].form;
    });
    m_fullOf.resize(Conditions.size());
    for (size_t i : order) {
        m_fullOf[i] = m_full.size();
        m_full.push_back(rows[i]);
        m_fullStrict += Conditions[i].Tolerant ? 0 : 1;
    }
    groupSumRows();
    return true;
}

void TCommFilter::groupSumRows()
{
    m_sumGroups.clear();
    m_rest.clear();
    m_restStrict = 0;
    // A sum of a left and a right entry is added in 16 bits: a row whose entries could overflow
    // them (none of this lottery's items) stays with the others.
    const auto fits = [](const TFullRow& row) {
        const auto [leftMin, leftMax] = std::minmax_element(row.left, row.left + HalfNumber::Count);
        const auto [rightMin, rightMax] = std::minmax_element(row.right, row.right + 3 * HalfNumber::Count);
        return *leftMax + *rightMax<SHRT_MAX&& * leftMin + *rightMin> SHRT_MIN;
    };
    // Every value lies strictly inside 16 bits, so a bound clamped to them decides as the bound.
    const auto clamp16 = [](int v) {
        return int16_t(std::clamp(v, int(SHRT_MIN), int(SHRT_MAX)));
    };
    for (size_t i = 0; i < m_full.size(); ++i) {
        const TFullRow& row = m_full[i];
        const bool strict = i < m_fullStrict;
        if (row.form != TRowForm::Sum || !fits(row)) {
            m_rest.push_back(row);
            m_restStrict += strict ? 1 : 0;
            continue;
        }
        if (m_sumGroups.empty() || (m_sumGroups.back().strict | m_sumGroups.back().tolerant) == 0xFFu) {
            TSumGroup& g = m_sumGroups.emplace_back();
            g.left.assign(size_t(HalfNumber::Count) * TSumGroup::Lanes, 0);
            g.right.assign(size_t(3 * HalfNumber::Count) * TSumGroup::Lanes, 0);
            std::fill(std::begin(g.min), std::end(g.min), int16_t(SHRT_MIN));
            std::fill(std::begin(g.max), std::end(g.max), int16_t(SHRT_MAX));
        }
        TSumGroup& g = m_sumGroups.back();
        const int lane = std::popcount(g.strict | g.tolerant);
        for (size_t h = 0; h < size_t(HalfNumber::Count); ++h) {
            g.left[h * TSumGroup::Lanes + size_t(lane)] = row.left[h];
        }
        for (size_t h = 0; h < size_t(3 * HalfNumber::Count); ++h) {
            g.right[h * TSumGroup::Lanes + size_t(lane)] = row.right[h];
        }
        g.min[lane] = clamp16(row.min);
        g.max[lane] = clamp16(row.max);
        (strict ? g.strict : g.tolerant) |= 1u << lane;
    }
}

inline unsigned TCommFilter::TSumGroup::brokenLanes(int l, int rightAt) const
{
    const int16_t* a = left.data() + size_t(l) * Lanes;
    const int16_t* b = right.data() + size_t(rightAt) * Lanes;
#if defined(__SSE2__)
    const __m128i v = _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    const __m128i bad = _mm_or_si128(_mm_cmplt_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(min))),
                                     _mm_cmpgt_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(max))));
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(bad, bad))) & 0xFFu;
#else
    unsigned bad = 0;
    for (int k = 0; k < Lanes; ++k) {
        const int v = a[k] + b[k];
        bad |= (v < min[k] || v > max[k]) ? 1u << k : 0u;
    }
    return bad;
#endif
}

TFilterErrors TCommFilter::Test(const TBetView& bet) const
{
    if (!isFull(bet)) {
        return TCommFilterBase::Test(bet);
    }
    const int l = HalfNumber::Of(bet.pos[1], bet.pos[3]);
    const int r = HalfNumber::Of(bet.pos[1] >> HalfNumber::Matches, bet.pos[3] >> HalfNumber::Matches);
    const int rightAt = (l / HalfNumber::LastWeight) * HalfNumber::Count + r;
    // As the base: a broken row that may not err decides; else the broken rows that may err count.
    int errors = 0;
    for (const TSumGroup& g : m_sumGroups) {
        const unsigned bad = g.brokenLanes(l, rightAt);
        if ((bad & g.strict) != 0) {
            return {RejectErrors, 0};
        }
        errors += LaneCounts[bad & g.tolerant];
    }
    const TFullRow* row = m_rest.data();
    const TFullRow* const strictEnd = row + m_restStrict;
    const TFullRow* const end = row + m_rest.size();
    for (; row != strictEnd; ++row) {
        if (brokenComm(row->valueOf(l, r, bet), row->min, row->max)) {
            return {RejectErrors, 0};
        }
    }
    for (; row != end; ++row) {
        errors += brokenComm(row->valueOf(l, r, bet), row->min, row->max) ? 1 : 0;
    }
    return {errors, 0};
}

TFilterErrors TCommFilter::TestAll(const TBetView& bet) const
{
    if (!isFull(bet)) {
        return TCommFilterBase::TestAll(bet);
    }
    const int l = HalfNumber::Of(bet.pos[1], bet.pos[3]);
    const int r = HalfNumber::Of(bet.pos[1] >> HalfNumber::Matches, bet.pos[3] >> HalfNumber::Matches);
    int errors = 0;
    for (const TFullRow& row : m_full) {
        errors += brokenComm(row.valueOf(l, r, bet), row.min, row.max) ? 1 : 0;
    }
    return {errors, 0};
}

int TCommFilter::ItemValue(int index, const TBetView& bet) const
{
    if (!isFull(bet) || index < 0 || size_t(index) >= m_fullOf.size()) {
        return TCommFilterBase::ItemValue(index, bet);
    }
    const int l = HalfNumber::Of(bet.pos[1], bet.pos[3]);
    const int r = HalfNumber::Of(bet.pos[1] >> HalfNumber::Matches, bet.pos[3] >> HalfNumber::Matches);
    return m_full[m_fullOf[size_t(index)]].valueOf(l, r, bet);
}
