/*
 * Turns one "#"-separated odds text into three rows of 14 amounts and works on that table:
 * ordering each match's outcomes by odds and summing the odds of a result. The text variants parse
 * first and then hand the table to the same routines, so both routes give the same answer. Nothing
 * is kept between calls; the look-ups and the statistics updates go to the database behind
 * dmLottery().
 */
#include "analysis/ZcLossRatio.h"

#include "data/EuroBet.h"
#include "data/LotteryModule.h"
#include "engine/model/LotFuncBase.h"

namespace {

    const char OutcomeDigits[3] = {'3', '1', '0'};

} // namespace

bool TZcLossRatio::ParseOdds(QStringView text, TParsedOdds& odds)
{
    const QList<QStringView> items = text.split(u'#');
    // Only complete groups of three count, and no more than 14 of them: 41 items give 13 matches,
    // and the last two items are not read.
    const qsizetype matches = std::min<qsizetype>(items.size() / 3, CurLotDef::MatchCount);
    bool ok = true;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        for (int j = 0; j < 3; ++j) {
            // Every cell is zeroed before the checks, so a skipped or unreadable item never leaves
            // an older amount in a reused table.
            odds[j][k] = Currency();
            if (k >= matches) {
                continue;
            }
            const QStringView item = items[k * 3 + j].trimmed();
            if (item.isEmpty() || item == u"-") {
                continue;
            }
            if (const std::optional<Currency> value = Currency::parse(item)) {
                odds[j][k] = *value;
            } else {
                ok = false;
            }
        }
    }
    return ok;
}

QList<QStringList> TZcLossRatio::OddsToGrid(QStringView text, int rows, int columns)
{
    QList<QStringList> cells;
    QStringView rest = text;
    bool more = true;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) {
            // A cell needs a closing "#", so text after the last one gets no cell: "1.5#2" in a
            // row of three gives "1.5" and two empty cells.
            const qsizetype at = more ? rest.indexOf(u'#') : -1;
            if (at < 0) {
                more = false;
                row.append(QString());
                continue;
            }
            row.append(rest.left(at).toString());
            rest = rest.mid(at + 1);
        }
        cells.append(row);
    }
    return cells;
}

void TZcLossRatio::OddsOrders(const TParsedOdds& odds, QString& highest, QString& middle, QString& lowest)
{
    highest.clear();
    middle.clear();
    lowest.clear();
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        struct Pair
        {
            char outcome;
            float odds;
        };
        Pair p[3];
        for (int j = 0; j < 3; ++j) {
            p[j] = {OutcomeDigits[j], float(odds[j][k].toDouble())};
        }
        // Only larger odds move back, so equal odds keep their order.
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
            // The first two comparisons bring the smallest odds to p[0], the third orders the
            // other two. Odds 2.50, 3.20, 2.10 become 0, 3, 1: lowest "0", middle "3", highest
            // "1".
            if (p[a].odds > p[b].odds) {
                std::swap(p[a], p[b]);
            }
        }
        lowest += QLatin1Char(p[0].outcome);
        middle += QLatin1Char(p[1].outcome);
        highest += QLatin1Char(p[2].outcome);
    }
}

bool TZcLossRatio::OddsTextOrders(QStringView text, QString& highest, QString& middle, QString& lowest)
{
    TParsedOdds odds{};
    // On a failed parse the three output strings keep what the caller had in them.
    if (!ParseOdds(text, odds)) {
        return false;
    }
    OddsOrders(odds, highest, middle, lowest);
    return true;
}

int TZcLossRatio::CodeHits(QStringView a, QStringView b)
{
    return TLotFuncBase::ChipTextHits(a, b);
}

Currency TZcLossRatio::OddsSum(const TParsedOdds& odds, QStringView result)
{
    // The length check also keeps k inside the 14 columns of the table.
    if (result.size() != 13 && result.size() != 14) {
        return Currency();
    }
    Currency sum;
    for (qsizetype k = 0; k < result.size(); ++k) {
        sum += odds[OutcomeIndex(result[k]) - 1][k];
    }
    return sum;
}

Currency TZcLossRatio::OddsTextSum(QStringView text, QStringView result)
{
    TParsedOdds odds{};
    // A 0 can mean unreadable text, a result of the wrong length or a sum that is really zero; the
    // caller cannot tell them apart.
    return ParseOdds(text, odds) ? OddsSum(odds, result) : Currency();
}

int TZcLossRatio::OutcomeIndex(QChar c)
{
    switch (c.unicode()) {
    case u'3':
        return 1;
    case u'0':
        return 3;
    default:
        return 2;
    }
}

QString TZcLossRatio::GetCompanyNames()
{
    return dmLottery().QueryColumnText(QStringLiteral("SELECT BetName FROM BetInfo ORDER BY BetID"),
                                       QStringLiteral("\r\n"));
}

int TZcLossRatio::GetCompanyId(const QString& name)
{
    return dmLottery().QueryInteger(QStringLiteral("SELECT BetID FROM BetInfo WHERE BetName = ?"), -1, {name});
}

QString TZcLossRatio::GetOddsText(const QString& issue, const QString& companyName)
{
    // An unknown company makes the subquery NULL, which equals nothing, so no row matches and the
    // default empty text comes back.
    return dmLottery().QueryString(QStringLiteral("SELECT LossRatio FROM FL_LossRatio WHERE LotIssue = ? AND "
                                                  "PubCompany = (SELECT BetID FROM BetInfo WHERE BetName = ?)"),
                                   QString(),
                                   {issue, companyName});
}

bool TZcLossRatio::UpdateMissingStats(bool* cancelled)
{
    return TEuroBet::UpdateOddsStats(cancelled);
}

bool TZcLossRatio::UpdateAllStats(bool* cancelled)
{
    // One transaction: the cleared statistics and the recomputed ones are stored together, and
    // rows a cancel did not reach keep their cleared state for the next run to fill.
    Database& db = dmLottery().conShare();
    TransactionGuard guard(db);
    const bool done = TEuroBet::RebuildOddsStats(cancelled);
    // The commit happens even when the rebuild reports false. The guard works on the connection
    // directly, so its error must be copied for callers who read LastError.
    if (!guard.commit()) {
        dmLottery().SetLastError(db.lastError());
        return false;
    }
    return done;
}
