/*
 * Keeps a list of rank pairs and a set of zone flags side by side, with a switch saying which one
 * counts. SetCondition fills one kind and turns the switch; GetCondition writes out the kind the
 * switch names. The column, row, range and reverse edits change the flags alone, so they don't
 * show in GetCondition while rank pairs are chosen.
 */
#include "engine/model/ProbZoneCondition.h"

namespace {

    const QString RankHead = QStringLiteral("排名");
    const QString ZoneHead = QStringLiteral("区间");

    bool readInt(const QString& text, int& value)
    {
        bool ok = false;
        value = text.trimmed().toInt(&ok);
        return ok;
    }

} // namespace

QString TProbZoneCondition::ZoneText(int zone)
{
    return QStringLiteral("%1").arg(zone, 2, 10, QLatin1Char('0'));
}

bool TProbZoneCondition::IsZoneChecked(int zone) const
{
    return zone >= 1 && zone <= ZoneCount && m_zones[size_t(zone - 1)];
}

void TProbZoneCondition::SetZoneChecked(int zone, bool checked)
{
    if (zone >= 1 && zone <= ZoneCount) {
        m_zones[size_t(zone - 1)] = checked;
    }
}

void TProbZoneCondition::SetCondition(const QString& text)
{
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        return;
    }
    const QString rest = text.mid(bar + 1);
    if (text.left(bar) == RankHead) {
        m_byRank = true;
        // "1~5;8~9;" splits into "1~5", "8~9" and "", and a bare "排名|" into a single "", which
        // leaves no pairs.
        QStringList lines = rest.split(u';');
        // A final separator ends the last line; it does not start another.
        if (!lines.isEmpty() && lines.last().isEmpty()) {
            lines.removeLast();
        }
        m_rankLines = lines;
        return;
    }
    m_byRank = false;
    for (int k = 1; k <= ZoneCount; ++k) {
        // Every flag is set or cleared, so nothing of the earlier set remains. The padding
        // matters: an unpadded "1" would also be found in "12".
        m_zones[size_t(k - 1)] = rest.contains(ZoneText(k));
    }
}

QString TProbZoneCondition::GetCondition() const
{
    if (m_byRank) {
        if (m_rankLines.isEmpty()) {
            return QString();
        }
        QString text = RankHead + u'|';
        for (const QString& line : m_rankLines) {
            text += line + u';';
        }
        return text;
    }
    QStringList zones;
    for (int k = 1; k <= ZoneCount; ++k) {
        if (IsZoneChecked(k)) {
            zones.append(ZoneText(k));
        }
    }
    return zones.isEmpty() ? QString() : ZoneHead + u'|' + zones.join(u',');
}

void TProbZoneCondition::ToggleColumn(int column)
{
    if (column < 1 || column > ZoneColumns) {
        return;
    }
    const int first = 3 * column - 2;
    // Read before the loop, which overwrites this zone first. Column 9 gives first = 25 and so the
    // zones 25 to 27.
    const bool state = !IsZoneChecked(first);
    for (int k = first; k < first + ZoneRows; ++k) {
        SetZoneChecked(k, state);
    }
}

void TProbZoneCondition::ToggleRow(int row)
{
    if (row < 0 || row >= ZoneRows) {
        return;
    }
    const bool state = !IsZoneChecked(row + 1);
    for (int k = row + 1; k <= ZoneCount; k += ZoneRows) {
        SetZoneChecked(k, state);
    }
}

void TProbZoneCondition::CheckAll()
{
    m_zones.fill(true);
}

void TProbZoneCondition::ClearAll()
{
    m_zones.fill(false);
}

void TProbZoneCondition::Reverse()
{
    for (bool& zone : m_zones) {
        zone = !zone;
    }
}

void TProbZoneCondition::CheckZoneRange(Currency min, Currency max)
{
    for (int k = 1; k <= ZoneCount; ++k) {
        const Currency zone = Currency::fromInt(k);
        // Replaces the whole set: 5 to 7 leaves just those three zones checked, and min above max
        // leaves none.
        m_zones[size_t(k - 1)] = min <= zone && zone <= max;
    }
}

bool TProbZoneCondition::RankLine(const QString& min, const QString& max, QString& line)
{
    int a = 0;
    int b = 0;
    if (!readInt(min, a) || !readInt(max, b)) {
        return false;
    }
    // Built from the parsed numbers, so " 05" and "8" give "5~8". Their order is not checked, and
    // on failure line keeps its old value.
    line = QStringLiteral("%1~%2").arg(a).arg(b);
    return true;
}

bool TProbZoneCondition::SplitRankLine(const QString& line, QString& min, QString& max)
{
    const qsizetype tilde = line.indexOf(u'~');
    // Refuses both a missing "~" (-1) and a leading one (0); "5~" passes with an empty max.
    if (tilde < 1) {
        return false;
    }
    min = line.left(tilde);
    max = line.mid(tilde + 1);
    return true;
}
