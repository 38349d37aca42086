/*
 * Turns each condition line into a chip with a hit range and leaves the judging to the shared
 * m_rows. Prepare fills the rows that Test, TestAll and Debug read, so it has to run first. The
 * static functions stand apart from this: they build the ranked codes of a line from a bet, odds
 * or media tips.
 */
#include "filters/kinds/RankFilter.h"

#include "data/EuroBet.h"
#include "data/MediaFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/CurLotDef.h"
#include "filters/shared/ConditionLine.h"
#include "filters/shared/FilterKinds.h"

TRankFilter::TRankFilter()
{
    Name = TFilterKinds::NameOf<TRankFilter>();
}

TFilterErrors TRankFilter::Test(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, TConditionLine::StopAt(*this)), 0};
}

// Passes a limit no count reaches, so every broken line is counted, where Test may stop at the
// tolerance.
TFilterErrors TRankFilter::TestAll(const TBetView& bet) const
{
    return {m_rows.CountBroken(bet, INT64_MAX), 0};
}

TDebugResult TRankFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    m_rows.Explain(bet, showAll, Conditions, r);
    return r;
}

// One bad line empties the rows again, so a failed call never leaves half of the conditions
// active.
bool TRankFilter::Prepare()
{
    TSupFilter::Prepare();
    m_rows.Clear();
    for (const QString& text : Conditions) {
        QStringView line = QStringView(text).trimmed();
        // The codes alone are 14 characters or more.
        if (line.indexOf(u':') < CurLotDef::MatchCount - 1) {
            m_rows.Clear();
            return false;
        }
        const bool del = TConditionLine::IsDeleteLetter(TConditionLine::TakeActionPrefix(line));
        // Searched anew because TakeActionPrefix can shorten line, which makes the earlier
        // position useless.
        const qsizetype first = line.indexOf(u':');
        const qsizetype second = line.indexOf(u':', first + 1);
        int min = 0;
        int max = 0;
        if (first < 0 || second < 0 || !TConditionLine::ParseRange(line.mid(second + 1), min, max)) {
            m_rows.Clear();
            return false;
        }
        const TBinChipF chip = TAChipFunc::BetListToMasks(line.left(first), line.mid(first + 1, second - first - 1));
        m_rows.Add(PackedLine::fromMasks(chip), min, max, del);
    }
    return true;
}

QString TRankFilter::CodesFromBet(QStringView bet)
{
    const QStringList items = TAChipFuncBase::CompactToCommaText(bet).trimmed().split(u',');
    if (items.size() != CurLotDef::MatchCount) {
        return QString();
    }
    QString choices[3];
    for (const QString& raw : items) {
        QString item = raw.trimmed();
        if (item == QLatin1StringView("#")) {
            item = QStringLiteral("310");
        }
        // Completes the ranking: "1" becomes "130" and "31" becomes "310". It also guarantees the
        // three characters read below.
        for (QChar outcome : {u'3', u'1', u'0'}) {
            if (!item.contains(outcome)) {
                item.append(outcome);
            }
        }
        for (int j = 0; j < 3; ++j) {
            choices[j].append(item.at(j));
        }
    }
    // Grouped by choice, not by match: the first choices of all matches come first, as Prepare
    // expects them.
    return choices[0] + u',' + choices[1] + u',' + choices[2];
}

// Only an empty text sets the warning; error may be null.
QString TRankFilter::CodesFromOdds(const QString& oddsText, QString* error)
{
    if (oddsText.trimmed().isEmpty()) {
        if (error) {
            *error = QStringLiteral("对不起，本期赔率数据为空或数据错误，请检查！");
        }
        return QString();
    }
    QString first;
    QString second;
    QString third;
    TEuroBet::GetFavouritesText(oddsText, first, second, third);
    return first + u',' + second + u',' + third;
}

QString TRankFilter::CodesFromCommends(const QStringList& tips, QString* error)
{
    if (tips.isEmpty()) {
        if (error) {
            *error = QStringLiteral("对不起，本期媒体数据为空或数据错误，请检查！");
        }
        return QString();
    }
    // The counters must start at zero, as the tips are tallied into them before ranking.
    TCommendCounters counters{};
    TMediaFunc::CountCommends(tips, counters);
    QString first;
    QString second;
    QString third;
    TMediaFunc::GetTopOutcomes(counters, first, second, third);
    return first + u',' + second + u',' + third;
}
