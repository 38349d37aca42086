/*
 * Gathers what a batch assistant works on: drawn results from the lottery database, bets from a
 * file, and the record Make builds for the kinds. Both ReadDraws forms end in the one that runs a
 * ready query, and the readers report failure through their return value plus an optional text.
 * The list helpers need no database, and nothing is kept between calls.
 */
#include "filters/shared/BatFltSetData.h"

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

int64_t TBatFltSetData::OverlayRateOf(int percent)
{
    return int64_t(percent) * 100;
}

TBatFltSet TBatFltSetData::Make(
    const QStringList& bets, bool deleteSuper, int overlayPercent, const QString& issueA, const QString& issueB)
{
    TBatFltSet set;
    set.Bets = bets;
    set.DeleteSuper = deleteSuper;
    set.OverlayRate = OverlayRateOf(overlayPercent);
    set.IssueFrom = issueA.trimmed();
    set.IssueTo = issueB.trimmed();
    // The order is that of text, so it follows the issue numbers only while both have the same
    // length.
    if (set.IssueFrom > set.IssueTo) {
        set.IssueFrom.swap(set.IssueTo);
    }
    set.BetMasks.reserve(size_t(bets.size()));
    for (const QString& bet : bets) {
        // Each text gives exactly one mask, so BetMasks[i] always belongs to Bets[i].
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(bet, masks);
        set.BetMasks.push_back(masks);
    }
    return set;
}

bool TBatFltSetData::ReadDraws(const QString& issueA, const QString& issueB, QList<TDrawRow>& rows, QString* error)
{
    return ReadDraws(TLotIssueOne::GetDrawnRangeSQL(issueA, issueB), rows, error);
}

bool TBatFltSetData::ReadDraws(const SqlQuery& query, QList<TDrawRow>& rows, QString* error)
{
    rows.clear();
    TdmLottery& dm = dmLottery();
    Statement st = dm.OpenQuery(query);
    const int issueColumn = st.columnIndex(QStringLiteral("LotIssue"));
    const int resultColumn = st.columnIndex(QStringLiteral("Result"));
    while (st.next()) {
        rows.append({st.text(issueColumn).trimmed(), st.text(resultColumn).trimmed()});
    }
    // Rows may already have been read when the error shows, so they are dropped rather than passed
    // on as a complete range.
    if (!st.isValid() || st.hasError()) {
        rows.clear();
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    return true;
}

void TBatFltSetData::DefaultRange(
    const QStringList& issues, const QString& current, int defaultIssues, int& startRow, int& endRow)
{
    if (issues.isEmpty()) {
        startRow = -1;
        endRow = -1;
        return;
    }
    // An issue that is not listed gives -1, which the lower limit turns into row 0.
    endRow = std::max<int>(int(issues.indexOf(current.trimmed())), 0);
    // With endRow 2 and 10 issues the start is row 11; a list of 8 issues cuts that to row 7. The
    // sum is 64-bit so that a huge count cannot overflow, and a count below 1 is taken as 1.
    const int64_t start = int64_t(endRow) + std::max(defaultIssues, 1) - 1;
    startRow = start >= issues.size() ? int(issues.size()) - 1 : int(start);
}

bool TBatFltSetData::LoadBetFile(const QString& fileName, QStringList& lines, QString* error)
{
    TChipStream stream(AppContext::current().workFile(QStringLiteral("~TempTZ.tmp")));
    if (!stream.LoadBets(fileName)) {
        if (error) {
            *error = stream.ErrorString();
        }
        return false;
    }
    stream.ToStrings(lines, false);
    return true;
}

int TBatFltSetData::KeepSingleBets(QStringList& lines)
{
    const qsizetype before = lines.size();
    lines.removeIf([](const QString& line) {
        // Only the length is tested, not the characters.
        return line.size() != 14;
    });
    return int(before - lines.size());
}

QStringList TBatFltSetData::ApplyMatchMask(const QStringList& codes, const QString& matchMask)
{
    QStringList masked;
    masked.reserve(codes.size());
    for (const QString& code : codes) {
        masked.append(TAChipFunc::ApplyMatchMask(code, matchMask));
    }
    return masked;
}
