/*
 * Builds the condition texts of the odds filters and reads them back. Building is strict: the odds
 * must pass IsComplete and the bounds must be numbers in order, otherwise the result is an empty
 * string and error holds the reason. Reading is lenient: it cuts at the separators and takes
 * missing pieces as empty or unset, so what was read is judged only when it is built into a text
 * again. SpOddsText makes an odds text of the same fixed layout from a match list in JSON.
 */
#include "filters/shared/OddsConditionText.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

#include "engine/base/Currency.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/BetEntryText.h"
#include "engine/model/CurLotDef.h"

namespace {

    constexpr int OddsCells = 3 * CurLotDef::MatchCount;
    constexpr int OddsFlagCount = 15;
    // Stands for a match without usable SP values. It still fills three cells, so the matches
    // after it keep their places.
    const QString NoOdds = QStringLiteral("0.00#0.00#0.00#");

    const QString IncompleteOdds = QStringLiteral("对不起，请输入完整的胜负赔率数据！");
    const QString BadRange = QStringLiteral("对不起，请正确设置赔率和范围！");

    // Digits with an optional fraction: what a grid cell or a file may hand over as odds.
    std::optional<Currency> plainNumber(QStringView text)
    {
        text = text.trimmed();
        qsizetype digits = 0;
        qsizetype dots = 0;
        for (const QChar c : text) {
            if (c == u'.') {
                ++dots;
            } else if (c >= u'0' && c <= u'9') {
                ++digits;
            } else {
                // A sign, an exponent letter, a comma or an inner space ends the check here, so
                // "-1" and "1e5" are no odds.
                return std::nullopt;
            }
        }
        // A lone "." has no digit and "1.2.3" has too many dots; both are refused.
        if (digits == 0 || dots > 1) {
            return std::nullopt;
        }
        return Currency::parse(text);
    }

    QString oddsText(Currency v)
    {
        // The raw value counts ten-thousandths: 2.5 is 25000 and is written "2.50", while 2.125 is
        // 21250, leaves a remainder of 50 and keeps its further decimals.
        return v.raw() % 100 == 0 ? v.toString(2) : v.toString();
    }

    // A bound as typed: a number with an optional sign.
    bool isBound(QStringView text)
    {
        text = text.trimmed();
        if (text.startsWith(u'-') || text.startsWith(u'+')) {
            text = text.mid(1);
        }
        // Only one sign was taken off, so "--5" fails in plainNumber.
        return plainNumber(text).has_value();
    }

    std::optional<Currency> boundValue(QStringView text)
    {
        // The text is parsed with its sign; isBound only decides whether it may be.
        return isBound(text) ? Currency::parse(text) : std::nullopt;
    }

    // The three SP values of a match, or nothing when they are not three non-negative numbers.
    std::optional<QString> spValues(const QJsonValue& values)
    {
        const QJsonArray a = values.toArray();
        if (!values.isArray() || a.size() != 3) {
            return std::nullopt;
        }
        QString text;
        for (const QJsonValue& v : a) {
            std::optional<Currency> c;
            if (v.isDouble()) {
                const double d = v.toDouble();
                // A negative number, or one of 1e9 and above, leaves c empty, which refuses the
                // whole match and not just this value.
                if (d >= 0 && d < 1e9) {
                    c = Currency::fromDouble(d);
                }
            } else if (v.isString()) {
                c = plainNumber(v.toString());
            }
            if (!c) {
                return std::nullopt;
            }
            // The values 2.1, "3.25" and 3 become "2.10#3.25#3.00#", whether they came as JSON
            // numbers or as strings.
            text += oddsText(*c) + u'#';
        }
        return text;
    }

} // namespace

const QStringList& TOddsConditionText::GroupItems()
{
    static const QStringList items = {QStringLiteral("赔率和"),
                                      QStringLiteral("赔率积"),
                                      QStringLiteral("赔率均值"),
                                      QStringLiteral("首赔均值"),
                                      QStringLiteral("次赔均值"),
                                      QStringLiteral("末赔均值"),
                                      QStringLiteral("主赔均值"),
                                      QStringLiteral("平赔均值"),
                                      QStringLiteral("客赔均值"),
                                      QStringLiteral("概率积")};
    return items;
}

bool TOddsConditionText::IsComplete(QStringView oddsText)
{
    // A "#" at the start or two in a row mean an empty cell, which the count of "#" below would
    // not reveal.
    if (oddsText.startsWith(u'#') || oddsText.contains(u"##")) {
        return false;
    }
    // Exactly the 42 values: nothing may follow the last "#".
    if (oddsText.count(u'#') != OddsCells || !oddsText.endsWith(u'#')) {
        return false;
    }
    for (const QString& cell : TBetEntryText::OddsTextToCells(oddsText, OddsCells)) {
        if (cell.trimmed() != u"-" && !plainNumber(cell)) {
            return false;
        }
    }
    return true;
}

QString TOddsConditionText::NumberText(QStringView value)
{
    const std::optional<Currency> v = plainNumber(value);
    return v ? oddsText(*v) : QString();
}

QString TOddsConditionText::EuroBetText(const TEuroBetCondition& c, QString* error)
{
    // An empty string is the sign of failure for the caller, who may pass a null error when the
    // reason is not wanted.
    const auto fail = [&](const QString& warning) {
        if (error) {
            *error = warning;
        }
        return QString();
    };
    if (!IsComplete(c.OddsText)) {
        return fail(IncompleteOdds);
    }
    QString text = c.OddsText;
    if (c.SumEnabled) {
        if (!isBound(c.SumMin) || !isBound(c.SumMax)) {
            return fail(BadRange);
        }
        if (*boundValue(c.SumMin) > *boundValue(c.SumMax)) {
            return fail(
                TShareFunc::RangeOrderMessage(QStringLiteral("赔率和"), c.SumMin.trimmed(), c.SumMax.trimmed()));
        }
        // The bounds go in as typed, only trimmed, so "25.0" is not rewritten as "25.00".
        text += QStringLiteral(",PLH:") + c.SumMin.trimmed() + u'~' + c.SumMax.trimmed();
    }
    for (int j = 0; j < 3; ++j) {
        if (!c.ShotEnabled[size_t(j)]) {
            continue;
        }
        // The position in the flags is the allowed count: counts 0 and 2 of the first choice give
        // ",PL1:YnYnnnnnnnnnnnn".
        QString flags(OddsFlagCount, u'n');
        for (int k = 0; k < OddsFlagCount; ++k) {
            if (c.Shots[size_t(j)][size_t(k)]) {
                flags[k] = u'Y';
            }
        }
        text += QStringLiteral(",PL%1:").arg(j + 1) + flags;
    }
    // Complete odds hold no comma, so a comma can only come from a part added above.
    if (!text.contains(u',')) {
        return fail(QStringLiteral("对不起，请至少选择一个过滤条件！"));
    }
    return text;
}

bool TOddsConditionText::ReadEuroBetText(QStringView text, TEuroBetCondition& c)
{
    const qsizetype comma = text.indexOf(u',');
    // A text without a comma gives -1 and is refused by the same test. Nothing has been written to
    // c so far.
    if (comma < 13) {
        return false;
    }
    c.OddsText = text.left(comma).toString();
    for (QStringView part : text.mid(comma + 1).split(u',')) {
        part = part.trimmed();
        const qsizetype colon = part.indexOf(u':');
        // A part without ":" is passed over, as is one with an unknown key below, and the
        // remaining parts are still read.
        if (colon < 0) {
            continue;
        }
        const QStringView key = part.left(colon);
        const QStringView value = part.mid(colon + 1);
        if (key == u"PLH") {
            const qsizetype tilde = value.indexOf(u'~');
            c.SumEnabled = true;
            c.SumMin = value.left(tilde < 0 ? value.size() : tilde).trimmed().toString();
            // Without "~" the whole value becomes the minimum and the maximum is left empty, which
            // EuroBetText later refuses.
            c.SumMax = tilde < 0 ? QString() : value.mid(tilde + 1, 100).trimmed().toString();
        } else if (key == u"PL1" || key == u"PL2" || key == u"PL3") {
            // The digit in the key gives the index, so "PL2" sets choice 1 of the zero-based
            // arrays.
            const size_t j = size_t(key[2].unicode() - u'1');
            c.ShotEnabled[j] = true;
            for (int k = 0; k < OddsFlagCount; ++k) {
                // All 15 flags are set, not just those present: a short value leaves the rest
                // false, and so no earlier choice survives.
                c.Shots[j][size_t(k)] = k < value.size() && value[k] == u'Y';
            }
        }
    }
    return true;
}

QString TOddsConditionText::GroupLine(const TOddsGroupLine& line, QString* error)
{
    const auto fail = [&](const QString& warning) {
        if (error) {
            *error = warning;
        }
        return QString();
    };
    if (!line.Group.contains(u'Y')) {
        return fail(QStringLiteral("对不起，请至少选择一个以上场次！"));
    }
    // An empty optional covers both an empty bound and one that is no number. Negative bounds are
    // allowed, unlike negative odds.
    const std::optional<Currency> min = boundValue(line.Min);
    const std::optional<Currency> max = boundValue(line.Max);
    if (!min || !max) {
        return fail(BadRange);
    }
    if (*min > *max) {
        return fail(QStringLiteral("对不起，最小值不能大于最大值！"));
    }
    // A kept line on the first item with bounds 1.5 and 3 reads "K|赔率和:", the group, then
    // ":1.5~3".
    return (line.Delete ? QStringLiteral("D|") : QStringLiteral("K|")) + line.Item + u':' + line.Group + u':' +
           line.Min.trimmed() + u'~' + line.Max.trimmed();
}

bool TOddsConditionText::ReadGroupLine(QStringView text, TOddsGroupLine& line)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 1) {
        return false;
    }
    // Any first character other than "D" reads as a line to keep.
    line.Delete = text[0] == u'D';
    // The item starts after the two characters of "K|" or "D|": in "K|赔率和:" the colon stands at 5,
    // so three characters are taken. A colon at 1 leaves no room for an item.
    line.Item = colon >= 2 ? text.mid(2, colon - 2).toString() : QString();
    const QStringView rest = text.mid(colon + 1);
    const qsizetype second = rest.indexOf(u':');
    line.Group = rest.left(second < 0 ? rest.size() : second).toString();
    // With no second ":" all the rest is the group, and both bounds become empty instead of
    // keeping their earlier values.
    const QStringView range = second < 0 ? QStringView() : rest.mid(second + 1);
    const qsizetype tilde = range.indexOf(u'~');
    line.Min = range.left(tilde < 0 ? range.size() : tilde).trimmed().toString();
    line.Max = tilde < 0 ? QString() : range.mid(tilde + 1, 100).trimmed().toString();
    return true;
}

QString TOddsConditionText::GroupConditionText(QStringView oddsText, const QStringList& lines, QString* error)
{
    if (!IsComplete(oddsText)) {
        if (error) {
            *error = IncompleteOdds;
        }
        return QString();
    }
    QString text = oddsText.toString() + u';';
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TOddsConditionText::ReadGroupConditionText(QStringView text, QString& oddsText, QStringList& lines)
{
    lines = TSupFilter::SplitLines(TSupFilter::DecodeSettings(text));
    // The first line is the odds text; taking it out leaves just the group lines. The odds are not
    // checked here.
    oddsText = lines.isEmpty() ? QString() : lines.takeFirst();
}

QString TOddsConditionText::SpOddsText(const QJsonArray& matches, bool handicap)
{
    QString text;
    // Matches beyond the 14th are ignored, since the odds text has no cells for them.
    const qsizetype n = std::min<qsizetype>(matches.size(), CurLotDef::MatchCount);
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject m = matches[i].toObject();
        const bool rq = handicap && m.value(QStringLiteral("rq")).toBool();
        // A missing "sp" object or key gives a value that is no array, which spValues refuses, so
        // the match gets NoOdds.
        const QJsonValue values =
            m.value(QStringLiteral("sp")).toObject().value(rq ? QStringLiteral("rsp") : QStringLiteral("spf"));
        text += spValues(values).value_or(NoOdds);
    }
    // The padding keeps the text at 42 cells: 12 matches give 36 and the two missing ones add 6.
    // IsComplete would refuse a shorter text.
    for (qsizetype i = n; i < CurLotDef::MatchCount; ++i) {
        text += NoOdds;
    }
    return text;
}
