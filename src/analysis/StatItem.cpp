/*
 * Turns an item id and a parameter text into a number for each drawn issue. ParseParam reads the
 * text into the fields its id needs, TStatDraw::Make cuts one result to the selected matches, and
 * Value combines the two. ParseParam and Value switch on the same ids, so both must be given the
 * same id, and a new item usually needs a case in each. An empty optional means that the issue has
 * no value, which differs from a value of 0. The helpers ahead of the members hold the longer
 * rules and keep no state between calls.
 */
#include "analysis/StatItem.h"

#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/LotFunc.h"

namespace {

    // Longest part taken after a separator, as the parameter texts have always been read.
    constexpr qsizetype PartLength = 100;

    // Without a separator the whole text counts as the part before it, while afterFirst then gives
    // an empty part. A parameter that is just a name is therefore still read as that name.
    QString beforeFirst(const QString& text, QChar separator)
    {
        const qsizetype i = text.indexOf(separator);
        return i < 0 ? text : text.left(i);
    }

    // Only the first separator splits, so "a|b|c" at "|" gives "b|c". The default length of -1
    // makes mid() take the whole rest.
    QString afterFirst(const QString& text, QChar separator, qsizetype length = -1)
    {
        const qsizetype i = text.indexOf(separator);
        return i < 0 ? QString() : text.mid(i + 1, length);
    }

    // Starts from 9, the value TStatDraw uses for a match without an outcome, so a place the parse
    // does not set cannot hold a stray digit.
    TBinChipD digitsOf(QStringView text)
    {
        TBinChipD d;
        d.fill(9);
        TAChipFunc::StrToDigits(text, d);
        return d;
    }

    // Makes 0 and negative numbers "no value", so such an issue is left out of the statistics
    // instead of pulling the average down.
    std::optional<Currency> aboveZero(Currency v)
    {
        if (v > Currency()) {
            return v;
        }
        return std::nullopt;
    }

    std::optional<Currency> aboveZero(int64_t v)
    {
        return aboveZero(Currency::fromInt(v));
    }

    // Counts the matches in which this draw agrees with an earlier result. The earlier result is
    // the one widened to its class; the drawn masks stay as they are.
    std::optional<Currency> inheritedHits(const TStatParam& p, const TStatDraw& d)
    {
        const QString earlier = TLotIssueOne::GetIssueResult(d.issue, p.issueOffset).trimmed();
        // An earlier result that is missing or too short gives a real 0, not an empty value, so
        // the issue keeps its row.
        if (earlier.size() < CurLotDef::MatchCount) {
            return Currency();
        }
        TBinChipF m = TAChipFunc::TextMasks(earlier);
        if (p.featureMode == 1) {
            m = TAChipFunc::WidenOddEven(m);
        } else if (p.featureMode == 2) {
            m = TAChipFunc::WidenBigSmall(m);
        }
        return Currency::fromInt(TLotFunc::Hits(d.masks, m));
    }

    // Adds the hits of all bets as whole numbers and divides once, so rounding happens only at the
    // end: hits of 9, 10 and 10 give 29 / 3, about 9.67.
    std::optional<Currency> averageHits(const TStatParam& p, const TStatDraw& d)
    {
        int64_t sum = 0;
        for (const TBinChipF& bet : p.bets) {
            sum += TLotFunc::Hits(d.masks, bet);
        }
        // Also covers an empty bet list, which would otherwise divide by zero. An issue in which
        // no bet hits anything is left out as well.
        if (sum <= 0) {
            return std::nullopt;
        }
        return Currency::fromInt(sum) / int64_t(p.bets.size());
    }

    // Joins the three choices into one comma-separated bet list, from which p.pattern selects.
    // Only a missing first choice rejects the issue; the second or third may be empty.
    std::optional<Currency> firstChoiceHits(const TStatParam& p, const TStatDraw& d)
    {
        QString first;
        QString second;
        QString third;
        const bool found = p.code == 1 ? TMediaFunc::GetIssueTopOutcomes(d.issue, first, second, third)
                                       : TEuroBet::GetIssueFavourites(d.issue, first, second, third);
        if (!found || first.isEmpty()) {
            return std::nullopt;
        }
        const QString choices = first + u',' + second + u',' + third;
        return Currency::fromInt(TLotFunc::Hits(d.masks, TAChipFunc::BetListToMasks(choices, p.pattern)));
    }

    std::optional<Currency> drawOdds(const TStatParam& p, const TStatDraw& d)
    {
        const QString odds = TEuroBet::GetIssueOdds(d.issue);
        // Odds texts with these marks are turned away before parsing, so the issue gets no value
        // instead of one worked out from a partly filled table.
        if (odds.isEmpty() || odds.startsWith(u'#') || odds.contains(QStringLiteral("##"))) {
            return std::nullopt;
        }
        TOddsTable table{};
        TEuroBet::ParseOdds(odds, table);
        QString first;
        QString second;
        QString third;
        TEuroBet::GetFavourites(table, first, second, third);
        // Codes 94 to 96 compare the draw with the first, second and third favourite of the same
        // table. Any code outside 92 to 100, including the negative one of an unknown name, ends
        // in the sum of the odds.
        switch (p.code) {
        case 92:
            // Rounded before the test, so a product that rounds to 0 counts as no value.
            return aboveZero(TEuroBet::OddsProductMasked(table, d.digits, p.flagsA).round());
        case 93:
            return aboveZero(TEuroBet::AvgBetOdds(table, d.digits, p.flagsA));
        case 94:
            return aboveZero(TEuroBet::AvgOddsWhereEqual(table, d.digits, digitsOf(first), p.flagsA));
        case 95:
            return aboveZero(TEuroBet::AvgOddsWhereEqual(table, d.digits, digitsOf(second), p.flagsA));
        case 96:
            return aboveZero(TEuroBet::AvgOddsWhereEqual(table, d.digits, digitsOf(third), p.flagsA));
        case 97:
            return aboveZero(TEuroBet::AvgOddsOfOutcome(table, d.digits, 3, p.flagsA));
        case 98:
            return aboveZero(TEuroBet::AvgOddsOfOutcome(table, d.digits, 1, p.flagsA));
        case 99:
            return aboveZero(TEuroBet::AvgOddsOfOutcome(table, d.digits, 0, p.flagsA));
        case 100:
            // Scaled while still a double: a product of 0.000061 enters Currency as 61.
            return aboveZero(Currency::fromDouble(TEuroBet::NormProbProduct(table, d.digits, p.flagsA) * 1000000.0));
        default:
            return aboveZero(TEuroBet::OddsSumMasked(table, d.digits, p.flagsA));
        }
    }

    // The indicator of a plain trend item. Two trends of the statistics windows name the count of
    // the odd outcomes (3 and 1) and of the big ones (3, the outcome above 1), which the indicator
    // table knows as the wins-and-draws and the wins: without them their trends would be flat at 0.
    int trendCode(const QString& name)
    {
        const int code = TLotFunc::NameToCode(name);
        if (code >= 0) {
            return code;
        }
        if (name == TStatItem::OddCountName()) {
            return TLotFunc::NameToCode(u"胜平场数");
        }
        if (name == TStatItem::BigCountName()) {
            return TLotFunc::NameToCode(u"胜场数");
        }
        return code;
    }

    // A share of the tips (-1 when the issue has too few) as a percentage with two decimals.
    std::optional<Currency> percentage(Currency share)
    {
        if (share < Currency()) {
            return std::nullopt;
        }
        // A share of 0.6429 becomes 64.29. A share of exactly 0 passes the test above and stays a
        // real 0.
        return share * int64_t(100);
    }

} // namespace

// Each step builds on the one before: the masks come from the cut result and the digits from the
// masks, so all three agree on which matches are left out.
TStatDraw TStatDraw::Make(const QString& issue, const QString& result, const QString& matchMask)
{
    TStatDraw d;
    d.issue = issue;
    d.result = TAChipFunc::ApplyMatchMask(result, matchMask);
    d.masks = TAChipFunc::TextMasks(d.result);
    d.digits = TAChipFunc::MasksToDigits(d.masks);
    return d;
}

// Resets param first, so a reused object carries nothing over from another item. Ids without a
// case keep just the text and succeed; only item 622 can fail, and error may be null.
bool TStatItem::ParseParam(int id, const QString& text, TStatParam& param, QString* error)
{
    param = TStatParam();
    param.text = text;
    switch (id) {
    case 501:
    case 624:
    case 636:
        param.code = trendCode(text);
        break;
    case 505:
    case 506:
    case 507:
    case 508:
    case 509:
    case 603:
    case 638:
    case 640:
        param.namePart = beforeFirst(text, u':');
        param.code = TLotFunc::NameToCode(param.namePart);
        param.valuePart = afterFirst(text, u':', PartLength);
        TLotFuncBase::FlagStrToFlags(param.valuePart, param.flagsA);
        break;
    case 510:
        param.namePart = beforeFirst(text, u':');
        param.code = TLotFunc::NameToCode(param.namePart);
        param.valuePart = afterFirst(text, u':');
        // The text reads name:first-second. Value subtracts the count under the second flags from
        // the count under the first. The length limit applies to the second part only.
        TLotFuncBase::FlagStrToFlags(beforeFirst(param.valuePart, u'-'), param.flagsA);
        TLotFuncBase::FlagStrToFlags(afterFirst(param.valuePart, u'-', PartLength), param.flagsB);
        break;
    case 601:
        param.digitSet = TAChipFunc::DigitStrToBits(text);
        break;
    case 622: {
        // "JO 3" gives mode 1 and offset 4, and "JO0" gives offset 1, the issue directly before.
        // Any other two leading characters mean the plain result, but they are still cut off
        // before the number is read.
        const QString kind = text.left(2);
        param.featureMode = kind == QLatin1StringView("JO") ? 1 : (kind == QLatin1StringView("DX") ? 2 : 0);
        bool ok = false;
        const int n = text.mid(2).trimmed().toInt(&ok);
        if (!ok) {
            if (error) {
                *error = QStringLiteral("对不起，统计参数“%1”中的期数不是有效的数字！").arg(text);
            }
            return false;
        }
        param.issueOffset = n + 1;
        break;
    }
    case 632:
        // One bet per line. Blank lines are skipped because averageHits divides by the number of
        // bets stored here.
        for (const QString& line : text.split(u'\n')) {
            const QString bet = line.trimmed();
            if (!bet.isEmpty()) {
                param.bets.push_back(TAChipFunc::TextMasks(bet));
            }
        }
        break;
    case 633:
        param.namePart = beforeFirst(text, u':');
        param.code = TLotFunc::NameToCode(param.namePart);
        param.pattern = afterFirst(text, u':', PartLength);
        break;
    case 637:
        param.namePart = beforeFirst(text, u'|');
        param.code = param.namePart == QStringLiteral("媒体") ? 1 : 0;
        param.pattern = afterFirst(text, u'|');
        break;
    case 801:
    case 802:
        // Stops at the shorter of text and array; flags the text does not reach stay 0 from the
        // reset above. Only a capital "Y" sets a flag.
        for (qsizetype k = 0; k < qsizetype(param.flagsC.size()) && k < text.size(); ++k) {
            param.flagsC[size_t(k)] = text[k] == u'Y' ? 1 : 0;
        }
        break;
    default:
        break;
    }
    return true;
}

// Needs a param filled by ParseParam for the same id, since each case reads just the fields set
// there.
std::optional<Currency> TStatItem::Value(int id, const TStatParam& p, const TStatDraw& d)
{
    switch (id) {
    case 501:
    case 624:
    case 636:
        return Currency::fromInt(TLotFunc::GetValue(p.code, d.digits));
    case 505:
    case 506:
    case 507:
    case 508:
    case 509:
    case 603:
        return Currency::fromInt(TLotFunc::GetValueMasked(p.code, d.digits, p.flagsA));
    case 510:
        // The difference may be negative: 3 under the first flags and 5 under the second give -2,
        // which is kept as a value.
        return Currency::fromInt(TLotFunc::GetValueMasked(p.code, d.digits, p.flagsA) -
                                 TLotFunc::GetValueMasked(p.code, d.digits, p.flagsB));
    case 601:
        return Currency::fromInt(TLotFunc::DigitSetCount(d.digits, p.digitSet));
    case 622:
        return inheritedHits(p, d);
    case 632:
        return averageHits(p, d);
    case 634:
        return Currency::fromInt(TLotFunc::CountSubstr(d.result, p.text));
    case 637:
        return firstChoiceHits(p, d);
    case 638:
        return drawOdds(p, d);
    case 801:
        return percentage(TMediaFunc::GetPairDiffRate(d.issue, p.flagsC, d.masks));
    case 802:
        return percentage(TMediaFunc::GetHitRate(d.issue, p.flagsC, d.masks));
    case 855:
        return aboveZero(TMediaFunc::GetAvgHitRate(d.issue, d.result));
    case 901:
        // Exactly this text selects the zone; any other text selects the rank. Unlike aboveZero,
        // the rank test drops 1 as well.
        if (p.text == QStringLiteral("区间")) {
            return aboveZero(TEuroBet::GetIssueProbZone(d.issue));
        } else {
            const int rank = TEuroBet::GetIssueProbID(d.issue);
            return rank > 1 ? std::optional<Currency>(Currency::fromInt(rank)) : std::nullopt;
        }
    case 902:
        return aboveZero(TEuroBet::GetIssueBonusZone(d.issue));
    default:
        return Currency();
    }
}

const QString& TStatItem::OddCountName()
{
    static const QString name = QStringLiteral("奇号个数");
    return name;
}

const QString& TStatItem::BigCountName()
{
    static const QString name = QStringLiteral("大号个数");
    return name;
}

bool TStatItem::CountsTenths(int id)
{
    // Whole-number bins would merge averages such as 9.2 and 9.4; in tenths they fall into 92 and
    // 94.
    return id == 632 || id == 855;
}
