/*
 * Builds captions for statistic items, takes their parameter texts apart and reads the drawn
 * issues between two issue numbers. The functions keep no state of their own. SplitPairParam
 * relies on SplitMediaPair for the split at the bar, and DrawnIssues is the one that queries the
 * archive.
 */
#include "analysis/FltAssistantItem.h"

#include "analysis/StatPage.h"
#include "data/LotteryModule.h"

QString TFltAssistantItem::ItemText(const QString& name, const QString& param)
{
    return name + u'(' + param + u')';
}

QString TFltAssistantItem::Caption(int statId, const QString& name, const QString& param, int selectedMatches)
{
    if (statId == AverageHitItem) {
        return name + QString::number(selectedMatches) + QStringLiteral("场(历史开奖-当前媒体)");
    }
    if (statId == MediaAverageItem) {
        return name + QString::number(selectedMatches) + QStringLiteral("场(历史开奖-历史媒体)");
    }
    return ItemText(name, param);
}

QString TFltAssistantItem::RangeText(Currency min, Currency max)
{
    // A minimum above the maximum stands for no range and gives an empty text; equal limits still
    // print both.
    if (min > max) {
        return QString();
    }
    return TStatPage::Number(min) + u'~' + TStatPage::Number(max);
}

void TFltAssistantItem::SplitMediaPair(const QString& param, QString& media1, QString& media2)
{
    const qsizetype bar = param.indexOf(u'|');
    if (bar < 0) {
        media1 = param;
        media2.clear();
        return;
    }
    // Splits at the first bar only, so "A|B|C" gives "A" and "B|C". The second part is cut at 500
    // characters.
    media1 = param.left(bar);
    media2 = param.mid(bar + 1, 500);
}

int TFltAssistantItem::PairKind(const QString& param)
{
    const QString head = param.left(2).toUpper();
    if (head == QLatin1StringView("TC")) {
        return 1;
    }
    if (head == QLatin1StringView("DC")) {
        return 2;
    }
    return 0;
}

void TFltAssistantItem::SplitPairParam(const QString& param, QString& media1, QString& media2)
{
    // Drops the two-letter head and the character after it without checking them, so "TC-A|B"
    // gives "A" and "B". PairKind tells beforehand whether the head is a known one.
    SplitMediaPair(param.mid(3), media1, media2);
}

bool TFltAssistantItem::DrawnIssues(const QString& start, const QString& end, TAssistantIssues& rows, QString* error)
{
    rows.clear();
    Statement st = dmLottery().OpenQuery(QStringLiteral("SELECT LotIssue, Result, Bonus1 FROM FL_Issue "
                                                        "WHERE LotIssue >= ? AND LotIssue <= ? "
                                                        "AND Result <> '' AND Result IS NOT NULL "
                                                        "ORDER BY LotIssue DESC"),
                                         {start, end});
    while (st.next()) {
        rows.push_back({st.text(0).trimmed(), st.text(1).trimmed(), st.int64(2)});
    }
    // On failure rows may already hold some issues, so use the list only after a true result.
    if (!st.isValid() || st.hasError()) {
        if (error) {
            *error = st.errorString();
        }
        return false;
    }
    return true;
}
