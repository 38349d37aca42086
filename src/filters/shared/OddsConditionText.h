#pragma once

// The condition texts of the odds kinds as their editors build and read them, and the odds text
// of the SP values of a match list.
//
// "胜负赔率过滤", "sp过滤":      odds text "," parts (",PLH:min~max", ",PL1:" + 15 flags, ...)
// "分组赔率过滤", "分组sp过滤":  odds text ";" lines ("K|" or "D|" item ":" 14 flags ":" min "~" max)
// An odds text is 42 values, per match the odds of 3, 1 and 0, each followed by "#". Odds reach the
// texts from the grid, ".pl" files and the match service: only numbers are taken as odds.

#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

struct TEuroBetCondition
{
    QString OddsText;
    bool SumEnabled = false;
    QString SumMin = QStringLiteral("25.0");
    QString SumMax = QStringLiteral("35.0");
    // Choice j + 1 and its allowed counts 0..14.
    std::array<bool, 3> ShotEnabled{};
    std::array<std::array<bool, 15>, 3> Shots{};

    bool operator==(const TEuroBetCondition&) const = default;
};

struct TOddsGroupLine
{
    bool Delete = false;
    QString Item;
    // 14 characters "Y" or "n".
    QString Group;
    QString Min = QStringLiteral("0.00");
    QString Max = QStringLiteral("0.00");

    bool operator==(const TOddsGroupLine&) const = default;
};

class TOddsConditionText
{
public:
    TOddsConditionText() = delete;

    // The ten odds items in the order the editor lists them.
    static const QStringList& GroupItems();

    // Every one of the 42 values a number (or "-" for a match without odds) and none left empty.
    static bool IsComplete(QStringView oddsText);
    // A value as odds text: two decimals, more when the value has them.
    static QString NumberText(QStringView value);

    // The text of the parts chosen; empty, with the warning in error, for incomplete odds, bounds
    // of the sum that are empty or not numbers, or no part at all.
    static QString EuroBetText(const TEuroBetCondition& c, QString* error);
    // Fills c from a text whose first "," stands at the 14th character or later; false, with c
    // unchanged, for any other text. Parts not in the text keep their state.
    static bool ReadEuroBetText(QStringView text, TEuroBetCondition& c);

    // A group line; empty, with the warning in error, for a group without a match, a bound that
    // is empty or not a number, or a minimum above the maximum.
    static QString GroupLine(const TOddsGroupLine& line, QString* error);
    // False for a line without ":" after its first character.
    static bool ReadGroupLine(QStringView text, TOddsGroupLine& line);
    // The odds text, ";" and the lines each ended by CR LF; empty with the warning for incomplete
    // odds.
    static QString GroupConditionText(QStringView oddsText, const QStringList& lines, QString* error);
    static void ReadGroupConditionText(QStringView text, QString& oddsText, QStringList& lines);

    // The odds text of the SP values of a match list, one match per item in order up to 14: the
    // three values of "sp"/"spf" (of "sp"/"rsp" for a handicap match, "rq" true, when handicap is
    // set), or 0.00 three times when the item has no three numbers; missing matches 0.00 too.
    static QString SpOddsText(const QJsonArray& matches, bool handicap);
};
