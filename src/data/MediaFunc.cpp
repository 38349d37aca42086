#include "data/MediaFunc.h"

#include "data/BatchedUpdate.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/Progress.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    constexpr int DiffCells = 2 * CurLotDef::MatchCount + 1;

    // The issue's tips in the order they were stored, trimmed; empty ones are no tips.
    QStringList issueTips(const QString& issue)
    {
        TdmLottery& dm = dmLottery();
        QStringList tips;
        Statement st = dm.OpenQuery(
            QStringLiteral("SELECT Commend FROM FL_MediaCommend WHERE LotIssue = ? ORDER BY rowid"), {issue});
        while (st.next()) {
            const QString tip = st.text(0).trimmed();
            if (!tip.isEmpty()) {
                tips.append(tip);
            }
        }
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
            return {};
        }
        return tips;
    }

    TBinChipF lineOf(QStringView text)
    {
        TBinChipF m = TAChipFunc::ClearMasks();
        TAChipFuncBase::TextToMasks(text, m);
        return m;
    }

    std::vector<int> hitsAgainst(const QString& issue, const TBinChipF& bet)
    {
        std::vector<int> hits;
        const QStringList tips = issueTips(issue);
        for (const QString& tip : tips) {
            hits.push_back(TLotFunc::Hits(bet, lineOf(tip)));
        }
        return hits;
    }

    bool flagged(const THitFlags& flags, int value)
    {
        return value >= 0 && value < int(flags.size()) && flags[size_t(value)] != 0;
    }

    struct TipPair
    {
        QString issue;
        QString tipA;
        QString tipB;
        int matchNumA = 0;
        int matchNumB = 0;
    };

    // The latest issues within the range where both media have a tip, newest first.
    std::vector<TipPair>
    tipPairs(const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue, bool counted)
    {
        QString sql = QStringLiteral(
            "SELECT a.LotIssue, a.Commend, b.Commend, a.MatchNum, b.MatchNum FROM FL_MediaCommend AS a "
            "JOIN FL_MediaCommend AS b ON b.LotIssue = a.LotIssue WHERE a.MediaName = ? AND b.MediaName = ?");
        QVariantList params{mediaA, mediaB};
        if (counted) {
            sql += QStringLiteral(" AND a.MatchNum > 0 AND b.MatchNum > 0");
        }
        if (lowIssue > 0) {
            sql += QStringLiteral(" AND a.LotIssue >= ?");
            params.append(QString::number(lowIssue));
        }
        if (highIssue > 0) {
            sql += QStringLiteral(" AND a.LotIssue <= ?");
            params.append(QString::number(highIssue));
        }
        sql += QStringLiteral(" ORDER BY a.LotIssue DESC LIMIT %1").arg(TMediaFunc::HistoryIssues);

        TdmLottery& dm = dmLottery();
        std::vector<TipPair> pairs;
        Statement st = dm.OpenQuery(sql, params);
        while (st.next()) {
            pairs.push_back(
                {st.text(0), st.text(1).trimmed(), st.text(2).trimmed(), int(st.int64(3)), int(st.int64(4))});
        }
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
            return {};
        }
        return pairs;
    }

    // Counts a value into its cell; values outside the cells (damaged rows) are left out.
    void countInto(std::vector<int>& cells, int index)
    {
        if (index >= 0 && index < int(cells.size())) {
            ++cells[size_t(index)];
        }
    }

} // namespace

int TMediaFunc::GetCommendHits(QStringView tip, QStringView result)
{
    return TLotFuncBase::ChipTextHits(tip, result);
}

int TMediaFunc::CountMissingHits(bool* cancelled)
{
    if (cancelled) {
        *cancelled = false;
    }
    struct Row
    {
        QString issue;
        QString media;
        QString tip;
    };
    TdmLottery& dm = dmLottery();
    std::vector<Row> rows;
    {
        Statement st = dm.OpenQuery(QStringLiteral("SELECT LotIssue, MediaName, Commend FROM FL_MediaCommend "
                                                   "WHERE MatchNum IS NULL OR MatchNum <= 0 ORDER BY LotIssue"));
        while (st.next()) {
            rows.push_back({st.text(0), st.text(1), st.text(2)});
        }
        if (st.hasError()) {
            dm.SetLastError(st.errorString());
        }
    }
    if (rows.empty()) {
        return 0;
    }

    QString issue;
    QString result;
    RunBatchedUpdates(
        dm,
        rows.size(),
        QStringLiteral("正在进行历史媒体数据统计，请稍等 ..."),
        [&](size_t i) {
            const Row& row = rows[i];
            if (i == 0 || row.issue != issue) {
                issue = row.issue;
                result = TLotIssue::GetIssueResult(issue, 0).trimmed();
            }
            if (result.size() > 12) {
                dm.ExecSQL(
                    QStringLiteral("UPDATE FL_MediaCommend SET MatchNum = ? WHERE LotIssue = ? AND MediaName = ?"),
                    {GetCommendHits(row.tip, result), row.issue, row.media});
            }
        },
        cancelled);
    return 1;
}

int TMediaFunc::RecountAllHits(bool* cancelled)
{
    dmLottery().ExecSQL(QStringLiteral("UPDATE FL_MediaCommend SET MatchNum = NULL"));
    return CountMissingHits(cancelled);
}

QString TMediaFunc::GetMediaNames()
{
    const QStringList names = dmLottery().QueryColumnValues(
        QStringLiteral("SELECT DISTINCT MediaName FROM FL_MediaCommend ORDER BY MediaName"));
    QString text;
    for (const QString& name : names) {
        text += name + TShareFunc::CrLf;
    }
    return text;
}

QString TMediaFunc::GetIssueCommends(const QString& issue)
{
    return TdmAdoBase::JoinValues(issueTips(issue), TShareFunc::CrLf);
}

QStringList TMediaFunc::CommendGridItems(QStringView tip)
{
    QStringList items = TAChipFuncBase::CompactToCommaText(tip.trimmed()).split(u',');
    for (QString& item : items) {
        item.prepend(u' ');
    }
    return items;
}

void TMediaFunc::CountCommends(const QStringList& tips, TCommendCounters& counters)
{
    for (auto& row : counters) {
        row.fill(0);
    }
    for (const QString& tip : tips) {
        const QString comma = TAChipFuncBase::CompactToCommaText(tip.trimmed()).replace(u'*', QStringLiteral("013"));
        const QList<QStringView> items = QStringView(comma).split(u',');
        if (items.size() != CurLotDef::MatchCount) {
            continue;
        }
        for (size_t j = 0; j < size_t(CurLotDef::MatchCount); ++j) {
            for (QChar c : items[qsizetype(j)].trimmed()) {
                if (c == u'0' || c == u'1' || c == u'3') {
                    ++counters[size_t(c.unicode() - u'0')][j];
                }
            }
        }
    }
}

void TMediaFunc::GetTopOutcomes(const TCommendCounters& counters, QString& first, QString& second, QString& third)
{
    TCommendCounters left = counters;
    QString* texts[] = {&first, &second, &third};
    for (QString* text : texts) {
        text->clear();
        for (size_t j = 0; j < size_t(CurLotDef::MatchCount); ++j) {
            size_t best = 0;
            for (size_t d : {size_t(1), size_t(3)}) {
                if (left[d][j] > left[best][j]) {
                    best = d;
                }
            }
            text->append(QChar(u'0' + char16_t(best)));
            left[best][j] = -1;
        }
    }
}

bool TMediaFunc::GetIssueTopOutcomes(const QString& issue, QString& first, QString& second, QString& third)
{
    const QStringList tips = issueTips(issue);
    if (tips.isEmpty()) {
        first.clear();
        second.clear();
        third.clear();
        return false;
    }
    TCommendCounters counters{};
    CountCommends(tips, counters);
    GetTopOutcomes(counters, first, second, third);
    return true;
}

Currency TMediaFunc::GetAvgHitRate(const QString& issue, QStringView betText)
{
    const QStringList tips = issueTips(issue);
    if (tips.isEmpty()) {
        return Currency();
    }
    int64_t sum = 0;
    for (const QString& tip : tips) {
        sum += GetCommendHits(tip, betText);
    }
    return Currency::fromInt(sum) / int64_t(tips.size());
}

Currency TMediaFunc::GetHitRate(const QString& issue, const THitFlags& flags, const TBinChipF& bet)
{
    const std::vector<int> hits = hitsAgainst(issue, bet);
    if (hits.empty()) {
        return Currency::fromInt(-1);
    }
    int64_t wanted = 0;
    for (int h : hits) {
        wanted += flagged(flags, h) ? 1 : 0;
    }
    return Currency::fromInt(wanted) / int64_t(hits.size());
}

Currency TMediaFunc::GetPairDiffRate(const QString& issue, const THitFlags& flags, const TBinChipF& bet)
{
    const std::vector<int> hits = hitsAgainst(issue, bet);
    const auto n = int64_t(hits.size());
    if (n < 2) {
        return Currency::fromInt(-1);
    }
    int64_t wanted = 0;
    for (size_t i = 1; i < hits.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            wanted += flagged(flags, std::abs(hits[i] - hits[j])) ? 1 : 0;
        }
    }
    return Currency::fromInt(wanted) / (n * (n - 1) / 2);
}

std::vector<int>
TMediaFunc::GetMatchNumDiffHistory(const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue)
{
    std::vector<int> cells(DiffCells, 0);
    for (const TipPair& p : tipPairs(mediaA, mediaB, lowIssue, highIssue, true)) {
        countInto(cells, p.matchNumA - p.matchNumB + CurLotDef::MatchCount);
    }
    return cells;
}

std::vector<int> TMediaFunc::GetHitDiffHistory(
    const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue, const TMatchFlags& flags)
{
    std::vector<int> cells(DiffCells, 0);
    for (const TipPair& p : tipPairs(mediaA, mediaB, lowIssue, highIssue, false)) {
        const QString result = TLotIssue::GetIssueResult(p.issue, 0).trimmed();
        if (result.size() <= 2) {
            continue;
        }
        const TBinChipF drawn = lineOf(result);
        const int a = TLotFunc::HitsMasked(drawn, lineOf(p.tipA), flags);
        const int b = TLotFunc::HitsMasked(drawn, lineOf(p.tipB), flags);
        countInto(cells, a - b + CurLotDef::MatchCount);
    }
    return cells;
}

std::vector<int> TMediaFunc::GetSameHitHistory(
    const QString& mediaA, const QString& mediaB, int lowIssue, int highIssue, int kind, QStringView matchMask)
{
    std::vector<int> cells(CurLotDef::MatchCount + 1, 0);
    for (const TipPair& p : tipPairs(mediaA, mediaB, lowIssue, highIssue, false)) {
        const QString result = TLotIssue::GetIssueResult(p.issue, 0).trimmed();
        if (result.size() <= 2) {
            continue;
        }
        const TBinChipF drawn = lineOf(TAChipFunc::ApplyMatchMask(result, matchMask));
        countInto(cells, TLotFunc::HitCountByType(drawn, lineOf(p.tipA), lineOf(p.tipB), kind));
    }
    return cells;
}
