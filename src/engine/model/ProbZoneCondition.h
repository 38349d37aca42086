#pragma once

// The condition of the bet mode "概率区间": either rank pairs, written "排名|1~5;8~9;" (each pair
// followed by ";"), or a set of the 27 probability zones, written "区间|01,02,05". The zones are laid
// out in 9 columns of three: column c (1 to 9) holds the zones 3c-2 to 3c, row r (0 to 2) the
// zones r+1, r+4, ... r+25.

#include <QString>
#include <QStringList>

#include <array>

#include "engine/base/Currency.h"

class TProbZoneCondition
{
public:
    static constexpr int ZoneCount = 27;
    static constexpr int ZoneColumns = 9;
    static constexpr int ZoneRows = 3;

    // "01" to "27".
    static QString ZoneText(int zone);

    bool ByRank() const
    {
        return m_byRank;
    }
    void SetByRank(bool byRank)
    {
        m_byRank = byRank;
    }
    // Zones 1 to 27; others are never checked.
    bool IsZoneChecked(int zone) const;
    void SetZoneChecked(int zone, bool checked);
    // One rank pair "a~b" per line.
    const QStringList& RankLines() const
    {
        return m_rankLines;
    }
    void SetRankLines(const QStringList& lines)
    {
        m_rankLines = lines;
    }

    // A text without "|" changes nothing. "排名" before the first "|" chooses the rank pairs and
    // takes the rest as lines separated by ";" (the zones stay); anything else chooses the zones and
    // checks each zone exactly when its two-digit text occurs in the rest (the pairs stay).
    void SetCondition(const QString& text);
    // The pairs or the checked zones of the chosen kind; empty when nothing is chosen.
    QString GetCondition() const;

    // The column's zones take the opposite of its first zone's state.
    void ToggleColumn(int column);
    // The row's zones take the opposite of its first zone's state.
    void ToggleRow(int row);
    void CheckAll();
    void ClearAll();
    void Reverse();
    // Zone k checked exactly when min <= k <= max.
    void CheckZoneRange(Currency min, Currency max);

    // The line "a~b" of two integers; false when either text is not one.
    static bool RankLine(const QString& min, const QString& max, QString& line);
    // The two numbers of a line "a~b" whose "~" stands after its first character.
    static bool SplitRankLine(const QString& line, QString& min, QString& max);

private:
    bool m_byRank = false;
    std::array<bool, ZoneCount> m_zones{};
    QStringList m_rankLines;
};
