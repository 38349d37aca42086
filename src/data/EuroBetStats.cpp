/*
 * Fills the derived columns of FL_LossRatio from a row's odds text and the drawn result of its
 * issue. UpdateOddsStats reads the rows that still lack an average or a probability rank into
 * memory, statsOf turns one row into its figures, and a single UPDATE statement writes them back
 * by OID. RebuildOddsStats clears the averages first, which makes the rows selectable again, and
 * then takes the same path.
 */
#include "data/BatchedUpdate.h"
#include "data/EuroBet.h"
#include "data/LotteryModule.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    const Currency One = Currency::fromRaw(Currency::Scale);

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
        // The masks are built from 14 places, so a 13-character result gets a filler for the last
        // one. Only the copy grows: row.result keeps its own length for the third count and the
        // rank test below.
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
        // The remainder after the two favourites: 14 characters with 7 first and 4 second hits
        // leave 3.
        s.third = int(row.result.size()) - s.first - s.second;
        s.mult = TEuroBet::OddsProduct(table, digits);
        // Rows that fail this test keep the defaults probId = 1 and probZone = 1. They must stay
        // above 0, because the selecting query takes a ProbID of 0 or less as missing.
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

    // One buffer serves the whole run and is handed on to RankAndZone for each ranked row.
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
    // True says only that there were rows to work on; a cancel is reported through the flag.
    return true;
}

bool TEuroBet::RebuildOddsStats(bool* cancelled)
{
    // Clearing this one column is enough, since the query joins its conditions with OR. Rows not
    // reached before a cancel keep the NULL and are picked up by the next UpdateOddsStats.
    dmLottery().ExecSQL(QStringLiteral("UPDATE FL_LossRatio SET LossRatioAvg = NULL"));
    return UpdateOddsStats(cancelled);
}
