#include "data/EuroBet.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/BatchedUpdate.h"
#include "data/LotteryModule.h"
#include "engine/AChipFunc.h"
#include "engine/Gbk.h"
#include "engine/LotFunc.h"
#include "engine/Progress.h"

namespace {

    const Currency One = Currency::fromRaw(Currency::Scale);

    // The first odds row of an issue: the program's own row (source 1) before the others.
    const QString FirstRowOf = QStringLiteral("FROM FL_LossRatio WHERE LotIssue = ? ORDER BY PubCompany, OID LIMIT 1");

    // Statistics rows are committed in batches, so a long run neither holds one huge transaction
    // nor pays for a commit per row.

    bool isGameDigit(uint8_t d)
    {
        return d == 0 || d == 1 || d == 3;
    }

    // Index into a probability entry: outcome 3, 1, 0.
    int outcomeIndex(uint8_t d)
    {
        return d == 3 ? 0 : (d == 1 ? 1 : 2);
    }

    double roundHalfEven(double v)
    {
        return std::nearbyint(v);
    }

    // The odds of outcome 0, 1 and 3 of each counted match, in match order.
    using TFactors = std::vector<std::array<Currency, 3>>;

    TFactors factorsOf(const TOddsTable& table, const TMatchFlags* mask)
    {
        TFactors f;
        for (size_t k = 0; k < table.size(); ++k) {
            if (!mask || (*mask)[k] != 0) {
                f.push_back({table[k].OfDigit(0), table[k].OfDigit(1), table[k].OfDigit(3)});
            }
        }
        return f;
    }

    // The running product times one more factor. Once it leaves the range it is the largest
    // value, and stays there whatever factors follow.
    inline Currency step(Currency p, Currency factor)
    {
        Currency r;
        if (p == Currency::max() || !Currency::mulChecked(p, factor, r)) {
            return Currency::max();
        }
        return r;
    }

    // Every product of one factor per match, in no particular order. The list grows in place
    // from its end, so no second buffer is needed.
    void fillProducts(const TFactors& factors, TArrCurrency& list)
    {
        size_t total = 1;
        for (size_t k = 0; k < factors.size(); ++k) {
            total *= 3;
        }
        list.resize(total);
        list[0] = One;
        size_t n = 1;
        for (const auto& f : factors) {
            for (size_t i = n; i-- > 0;) {
                const Currency p = list[i];
                Currency* out = &list[3 * i];
                out[0] = step(p, f[0]);
                out[1] = step(p, f[1]);
                out[2] = step(p, f[2]);
            }
            n *= 3;
        }
    }

    // Least significant byte first; passes in which every key has the same byte are skipped.
    void radixSort(TArrCurrency& list)
    {
        const size_t n = list.size();
        if (n < 2) {
            return;
        }
        const auto key = [](Currency c) {
            return uint64_t(c.raw()) ^ (uint64_t(1) << 63);
        };
        std::vector<std::array<size_t, 256>> counts(8);
        for (auto& c : counts) {
            c.fill(0);
        }
        for (const Currency c : list) {
            uint64_t k = key(c);
            for (int b = 0; b < 8; ++b, k >>= 8) {
                ++counts[size_t(b)][k & 0xff];
            }
        }
        TArrCurrency other(n);
        TArrCurrency* from = &list;
        TArrCurrency* to = &other;
        for (int b = 0; b < 8; ++b) {
            auto& count = counts[size_t(b)];
            if (std::find(count.begin(), count.end(), n) != count.end()) {
                continue;
            }
            size_t offset = 0;
            for (size_t& c : count) {
                const size_t here = c;
                c = offset;
                offset += here;
            }
            const int shift = 8 * b;
            for (const Currency c : *from) {
                (*to)[count[(key(c) >> shift) & 0xff]++] = c;
            }
            std::swap(from, to);
        }
        if (from != &list) {
            list.swap(other);
        }
    }

    // Every product, ascending, built match by match: multiplying an ascending list by a factor
    // of 0 or more keeps it ascending (rounding and the cap at the largest value are monotone),
    // so each match's list is the merge of three scaled copies of the one before. No sort, and
    // every pass reads and writes memory in order. Negative odds (a damaged text) would turn a
    // copy around; they take the plain road of filling and sorting.
    void buildSorted(const TFactors& factors, TArrCurrency& list)
    {
        const bool negative = std::any_of(factors.begin(), factors.end(), [](const auto& f) {
            return f[0].raw() < 0 || f[1].raw() < 0 || f[2].raw() < 0;
        });
        if (negative) {
            fillProducts(factors, list);
            radixSort(list);
            return;
        }
        const size_t levels = factors.size();
        size_t total = 1;
        for (size_t k = 0; k < levels; ++k) {
            total *= 3;
        }
        list.resize(total);
        // Levels alternate between the list and a buffer a third its size, ending in the list.
        TArrCurrency other(std::max<size_t>(total / 3, 1));
        const auto bufferOf = [&](size_t level) {
            return (levels - level) % 2 == 0 ? list.data() : other.data();
        };
        bufferOf(0)[0] = One;
        size_t n = 1;
        for (size_t level = 1; level <= levels; ++level) {
            const Currency* in = bufferOf(level - 1);
            Currency* out = bufferOf(level);
            const auto& f = factors[level - 1];
            // Heads as unsigned keys, so that a finished copy can hold a key above every value.
            constexpr uint64_t Done = ~uint64_t(0);
            size_t at[3] = {0, 0, 0};
            uint64_t head[3];
            for (int t = 0; t < 3; ++t) {
                head[t] = uint64_t(step(in[0], f[size_t(t)]).raw());
            }
            const size_t count = 3 * n;
            for (size_t o = 0; o < count; ++o) {
                // The smallest head, without branches the data decides.
                size_t s = head[1] < head[0] ? 1 : 0;
                uint64_t least = head[s];
                const bool third = head[2] < least;
                s = third ? 2 : s;
                least = third ? head[2] : least;
                out[o] = Currency::fromRaw(int64_t(least));
                const size_t next = ++at[s];
                head[s] = next < n ? uint64_t(step(in[next], f[s]).raw()) : Done;
            }
            n = count;
        }
    }

    template <typename Use> Currency average(const TOddsTable& table, const TBinChipD& bet, Use use)
    {
        Currency sum;
        int64_t n = 0;
        for (size_t k = 0; k < bet.size(); ++k) {
            if (use(k)) {
                sum += table[k].OfDigit(bet[k]);
                ++n;
            }
        }
        return n == 0 ? Currency() : sum / n;
    }

    struct OddsRow
    {
        int64_t oid = 0;
        int company = 0;
        QString odds;
        QString result;
    };

    struct OddsStats
    {
        Currency avg;
        int first = 0;
        int second = 0;
        int third = 0;
        Currency mult;
        int probId = 1;
        int probZone = 1;
        int bonus = 0;
        int bonusZone = 0;
    };

    OddsStats statsOf(const OddsRow& row, TArrCurrency& scratch)
    {
        OddsStats s;
        QString result = row.result;
        if (result.size() == 13) {
            result += u'#';
        }
        TBinChipF line = TAChipFunc::ClearMasks();
        TAChipFunc::CompactToMasks(result, line);
        const TBinChipD digits = TAChipFunc::MasksToDigits(line);

        TOddsTable table{};
        TEuroBet::ParseOdds(row.odds.trimmed(), table);
        QString f1;
        QString f2;
        QString f3;
        TEuroBet::GetFavourites(table, f1, f2, f3);

        s.avg = TEuroBet::OddsSum(table, digits);
        s.first = TLotFunc::Hits(line, TAChipFunc::BetStrToMasks(f1));
        s.second = TLotFunc::Hits(line, TAChipFunc::BetStrToMasks(f2));
        s.third = int(row.result.size()) - s.first - s.second;
        s.mult = TEuroBet::OddsProduct(table, digits);
        if (s.mult > One && row.result.size() == 14 && row.company == 1) {
            TEuroBet::RankAndZone(table, s.mult, scratch, s.probId, s.probZone);
            TProbTable probs{};
            TEuroBet::GetProbabilities(table, probs);
            s.bonus = TEuroBet::TheoreticalBonus(digits, probs, Currency(), 0, 0);
            s.bonusZone = TEuroBet::GetBonusZone(s.bonus);
        }
        return s;
    }

} // namespace

// ---------------------------------------------------------------- odds text and files

void TEuroBet::ParseOdds(QStringView text, TOddsTable& table)
{
    const QList<QStringView> items = text.split(u'#');
    for (size_t i = 0; i < table.size(); ++i) {
        TOddsEntry& e = table[i];
        e.Odds.fill(Currency());
        const qsizetype k = qsizetype(3 * i);
        if (k >= items.size()) {
            continue;
        }
        const QStringView head = items[k].trimmed();
        if (head.isEmpty() || head == u"-" || k + 2 >= items.size()) {
            continue;
        }
        std::array<Currency, 3> odds{};
        bool ok = true;
        for (int j = 0; j < 3 && ok; ++j) {
            const std::optional<Currency> v = Currency::parse(items[k + j]);
            ok = v.has_value();
            if (ok) {
                odds[size_t(j)] = *v;
            }
        }
        if (ok) {
            e.Odds = odds;
        }
    }
}

QString TEuroBet::OddsText(const TOddsTable& table)
{
    QString text;
    for (const TOddsEntry& e : table) {
        for (const Currency v : e.Odds) {
            text += v.toString(2) + u'#';
        }
    }
    return text;
}

QString TEuroBet::LoadOddsFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QStringList lines = Gbk::decodeLines(file.readAll());
    if (lines.isEmpty()) {
        return QString();
    }
    if (lines.size() == 1) {
        return lines.constFirst();
    }
    if (!lines.constFirst().contains(QStringLiteral("[欧洲赔率]"))) {
        return QString();
    }
    // Without "=" the whole line is taken, as from a name that was left out.
    const QString& second = lines.at(1);
    return second.mid(second.indexOf(u'=') + 1, 1000).trimmed();
}

// ---------------------------------------------------------------- the odds of an issue

QString TEuroBet::GetIssueOdds(const QString& issue)
{
    return dmLottery().QueryString(QStringLiteral("SELECT LossRatio ") + FirstRowOf, QString(), {issue});
}

bool TEuroBet::GetIssueFavourites(const QString& issue, QString& first, QString& second, QString& third)
{
    const QString odds = GetIssueOdds(issue);
    if (odds.isEmpty()) {
        return false;
    }
    GetFavouritesText(odds, first, second, third);
    return true;
}

int TEuroBet::GetIssueProbID(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT ProbID ") + FirstRowOf, 0, {issue});
}

int TEuroBet::GetIssueProbZone(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT ProbZone ") + FirstRowOf, 0, {issue});
}

int TEuroBet::GetIssueBonusZone(const QString& issue)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT BonusExpZone ") + FirstRowOf, 0, {issue});
}

// ---------------------------------------------------------------- favourites

void TEuroBet::GetFavourites(const TOddsTable& table, QString& first, QString& second, QString& third)
{
    first.clear();
    second.clear();
    third.clear();
    struct Pick
    {
        QChar digit;
        float odds;
    };
    for (const TOddsEntry& e : table) {
        Pick a{u'3', float(e.Odds[0].toDouble())};
        Pick b{u'1', float(e.Odds[1].toDouble())};
        Pick c{u'0', float(e.Odds[2].toDouble())};
        // Only strictly higher odds move back, so equal odds keep where these steps leave them.
        if (a.odds > b.odds) {
            std::swap(a, b);
        }
        if (a.odds > c.odds) {
            std::swap(a, c);
        }
        if (b.odds > c.odds) {
            std::swap(b, c);
        }
        first += a.digit;
        second += b.digit;
        third += c.digit;
    }
}

void TEuroBet::GetFavouritesText(QStringView oddsText, QString& first, QString& second, QString& third)
{
    TOddsTable table{};
    ParseOdds(oddsText, table);
    GetFavourites(table, first, second, third);
}

// ---------------------------------------------------------------- sums, averages, products

Currency TEuroBet::OddsSum(const TOddsTable& table, const TBinChipD& bet)
{
    return TOddsMath::Sum(table, bet);
}

Currency TEuroBet::OddsSumMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return TOddsMath::SumMasked(table, bet, mask);
}

Currency TEuroBet::OddsSumOfChip(const TOddsTable& table, const TBinChipF& line)
{
    return TOddsMath::Sum(table, TAChipFunc::MasksToDigits(line));
}

Currency TEuroBet::AvgBetOdds(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0;
    });
}

Currency TEuroBet::AvgOddsWhereEqual(const TOddsTable& table,
                                     const TBinChipD& bet,
                                     const TBinChipD& ref,
                                     const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0 && bet[k] == ref[k];
    });
}

Currency
TEuroBet::AvgOddsOfOutcome(const TOddsTable& table, const TBinChipD& bet, uint8_t digit, const TMatchFlags& mask)
{
    return average(table, bet, [&](size_t k) {
        return mask[k] != 0 && bet[k] == digit;
    });
}

Currency TEuroBet::AvgMinOdds(const TOddsTable& table, const TMatchFlags& mask)
{
    Currency sum;
    int64_t n = 0;
    for (size_t k = 0; k < table.size(); ++k) {
        if (mask[k] != 0) {
            sum += *std::min_element(table[k].Odds.begin(), table[k].Odds.end());
            ++n;
        }
    }
    return n == 0 ? Currency() : sum / n;
}

Currency TEuroBet::AvgMinOddsText(QStringView oddsText, const TMatchFlags& mask)
{
    TOddsTable table{};
    ParseOdds(oddsText, table);
    return AvgMinOdds(table, mask);
}

Currency TEuroBet::OddsProduct(const TOddsTable& table, const TBinChipD& bet)
{
    return TOddsMath::Product(table, bet);
}

Currency TEuroBet::OddsProductMasked(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    return TOddsMath::ProductMasked(table, bet, mask);
}

// ---------------------------------------------------------------- ranks and zones

TArrCurrency TEuroBet::BuildProductList(const TOddsTable& table)
{
    TArrCurrency list;
    BuildProductList(table, list);
    return list;
}

void TEuroBet::BuildProductList(const TOddsTable& table, TArrCurrency& list)
{
    buildSorted(factorsOf(table, nullptr), list);
}

TArrCurrency TEuroBet::BuildProductListMasked(const TOddsTable& table, const TMatchFlags& mask)
{
    TArrCurrency list;
    buildSorted(factorsOf(table, &mask), list);
    return list;
}

int TEuroBet::GetProbRank(const TArrCurrency& list, Currency product)
{
    const auto it = std::lower_bound(list.begin(), list.end(), product);
    const int smaller = int(it - list.begin());
    if (it != list.end() && *it == product) {
        return smaller + 1;
    }
    return std::max(smaller, 1);
}

void TEuroBet::GetZoneBounds(const TArrCurrency& list, TZoneBounds& bounds)
{
    bounds.fill(Currency());
    if (list.empty()) {
        return;
    }
    const size_t step = list.size() / bounds.size();
    for (size_t i = 0; i < bounds.size(); ++i) {
        bounds[i] = list[step * i];
    }
}

int TEuroBet::GetZoneIndex(const TZoneBounds& bounds, Currency product)
{
    int n = 0;
    for (const Currency b : bounds) {
        if (b >= product) {
            break;
        }
        ++n;
    }
    return n;
}

void TEuroBet::RankAndZone(const TOddsTable& table, Currency product, TArrCurrency& scratch, int& rank, int& zone)
{
    fillProducts(factorsOf(table, nullptr), scratch);
    size_t smaller = 0;
    bool found = false;
    for (const Currency c : scratch) {
        smaller += c < product ? 1 : 0;
        found = found || c == product;
    }
    rank = found ? int(smaller) + 1 : std::max(int(smaller), 1);
    // Bound i lies at index step x i of the sorted list, and is below the product exactly when
    // that index is below the number of smaller products.
    const size_t step = scratch.size() / 27;
    if (step == 0) {
        zone = smaller > 0 ? 27 : 0;
    } else {
        zone = int(std::min<size_t>(27, (smaller + step - 1) / step));
    }
}

// ---------------------------------------------------------------- probabilities and prizes

void TEuroBet::GetProbabilities(const TOddsTable& table, TProbTable& probs)
{
    for (size_t k = 0; k < table.size(); ++k) {
        const TOddsEntry& e = table[k];
        probs[k].fill(0.0);
        if (!e.HasOdds()) {
            continue;
        }
        const double h = double(e.Odds[0].raw());
        const double d = double(e.Odds[1].raw());
        const double a = double(e.Odds[2].raw());
        // The pay-out rate in ten-thousandths.
        const double r = roundHalfEven(1.0 / (1.0 / h + 1.0 / d + 1.0 / a));
        probs[k] = {r / h, r / d, r / a};
    }
}

double TEuroBet::NormProbProduct(const TOddsTable& table, const TBinChipD& bet, const TMatchFlags& mask)
{
    double p = 1.0;
    bool any = false;
    for (size_t k = 0; k < table.size(); ++k) {
        const TOddsEntry& e = table[k];
        if (mask[k] == 0 || !isGameDigit(bet[k]) || !e.HasOdds()) {
            continue;
        }
        const double inverse = 1.0 / e.Odds[0].toDouble() + 1.0 / e.Odds[1].toDouble() + 1.0 / e.Odds[2].toDouble();
        p *= (1.0 / e.OfDigit(bet[k]).toDouble()) / inverse;
        any = true;
    }
    return any ? p : 0.0;
}

int TEuroBet::TheoreticalBonus(const TBinChipD& bet, const TProbTable& probs, Currency share, int sales, int extra)
{
    if (share.raw() <= 0) {
        share = Currency::fromRaw(4480);
    }
    if (sales <= 0) {
        sales = 25000000;
    }
    double p = 1.0;
    for (size_t k = 0; k < bet.size(); ++k) {
        if (isGameDigit(bet[k])) {
            p *= probs[k][size_t(outcomeIndex(bet[k]))];
        }
    }
    if (!(p > 0.0)) {
        return 0;
    }
    const int64_t pool = (Currency::fromInt(sales) * share).round() + extra;
    const double prize = roundHalfEven(2.0 * double(pool) / (double(sales) * p));
    if (prize > double(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (prize < double(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return int(prize);
}

int TEuroBet::GetBonusZone(int prize)
{
    const int64_t p = prize == 0 ? 5000001 : prize;
    return int(std::min<int64_t>((p - 1) / 100000 + 1, 51));
}

// ---------------------------------------------------------------- statistics of the database

bool TEuroBet::UpdateOddsStats(bool* cancelled)
{
    if (cancelled) {
        *cancelled = false;
    }
    TdmLottery& dm = dmLottery();
    // Read first and write after: the rows being changed are not the ones being stepped through.
    std::vector<OddsRow> rows;
    {
        Statement st = dm.OpenQuery(
            QStringLiteral("SELECT r.OID, r.PubCompany, r.LossRatio, i.Result FROM FL_LossRatio AS r "
                           "JOIN FL_Issue AS i ON i.LotIssue = r.LotIssue "
                           "WHERE i.Result IS NOT NULL AND length(i.Result) > 2 "
                           "AND (r.LossRatioAvg IS NULL OR r.LossRatioAvg <= 0 OR r.ProbID IS NULL OR r.ProbID <= 0) "
                           "ORDER BY r.OID"));
        while (st.next()) {
            rows.push_back({st.int64(0), int(st.int64(1)), st.text(2), st.text(3).trimmed()});
        }
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
        }
    }
    if (rows.empty()) {
        return false;
    }

    TArrCurrency scratch;
    const QString update = QStringLiteral(
        "UPDATE FL_LossRatio SET LossRatioAvg = ?, FirstShot = ?, SecondShot = ?, ThirdShot = ?, BetMult = ?, "
        "ProbID = ?, ProbZone = ?, BonusExp = ?, BonusExpZone = ? WHERE OID = ?");
    RunBatchedUpdates(
        dm,
        rows.size(),
        QStringLiteral("正在进行历史赔率数据统计，请稍等 ..."),
        [&](size_t i) {
            const OddsRow& row = rows[i];
            if (row.result.size() > 12) {
                const OddsStats s = statsOf(row, scratch);
                dm.ExecSQL(update,
                           {s.avg.toDouble(),
                            s.first,
                            s.second,
                            s.third,
                            s.mult.toDouble(),
                            s.probId,
                            s.probZone,
                            s.bonus,
                            s.bonusZone,
                            QVariant::fromValue<qint64>(row.oid)});
            }
        },
        cancelled);
    return true;
}

bool TEuroBet::RebuildOddsStats(bool* cancelled)
{
    dmLottery().ExecSQL(QStringLiteral("UPDATE FL_LossRatio SET LossRatioAvg = NULL"));
    return UpdateOddsStats(cancelled);
}

// ---------------------------------------------------------------- provider

TIssueOdds TEuroBetOddsProvider::GetIssueOdds(const QString& issue) const
{
    TIssueOdds odds;
    odds.Text = TEuroBet::GetIssueOdds(issue).trimmed();
    TEuroBet::ParseOdds(odds.Text, odds.Table);
    odds.Empty = TOddsMath::IsEmpty(odds.Table);
    return odds;
}
