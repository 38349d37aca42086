/*
 * Holds an editor's condition lines and changes the ranges written in them. Every method that
 * alters the list ends in changed(), so whatever was built from an older Revision can be
 * recognised as stale. AdjustBound and StepBound touch no list: they take a line or a range and
 * return the new value, which the caller stores with Replace.
 */
#include "filters/shared/ConditionList.h"

#include <algorithm>

#include "engine/filter/Filter.h"
#include "engine/filter/SupFilter.h"

QString TConditionList::At(int row) const
{
    return row >= 0 && row < Count() ? m_lines[row] : QString();
}

bool TConditionList::Contains(const QString& line) const
{
    return m_lines.contains(line);
}

QString TConditionList::Text() const
{
    QString text;
    for (const QString& line : m_lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

void TConditionList::SetText(const QString& text)
{
    // The one-line form is decoded before splitting, since its line breaks only exist afterwards.
    SetLines(TSupFilter::SplitLines(TSupFilter::DecodeSettings(text)));
}

void TConditionList::SetLines(const QStringList& lines)
{
    m_lines = lines;
    changed();
}

int TConditionList::Append(const QString& line)
{
    m_lines.append(line);
    changed();
    return Count() - 1;
}

void TConditionList::AppendLines(const QStringList& lines)
{
    m_lines.append(lines);
    changed();
}

bool TConditionList::Replace(int row, const QString& line)
{
    if (row < 0 || row >= Count()) {
        return false;
    }
    m_lines[row] = line;
    changed();
    return true;
}

int TConditionList::DeleteRows(QList<int> rows, int current)
{
    // Deleting from the highest row down keeps the remaining row numbers valid: removing 3 leaves
    // row 1 where it was, while removing 1 first would shift row 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row >= 0 && row < Count()) {
            m_lines.removeAt(row);
        }
    }
    // The revision rises even when no row was inside the list.
    changed();
    if (current >= Count()) {
        current = Count() - 1;
    }
    return current;
}

void TConditionList::Clear()
{
    m_lines.clear();
    changed();
}

int TConditionList::StepBound(int min, int max, bool upperBound, int step, int lo, int hi)
{
    const int bound = upperBound ? max : min;
    // The 64-bit sum cannot overflow, and the inner max keeps the clamp limits in order when hi is
    // below lo.
    const int64_t v = std::clamp<int64_t>(int64_t(bound) + step, lo, std::max(lo, hi));
    // Raising the minimum of 3~5 by 3 gives 6, above the maximum, so it stays 3. Only steps
    // towards the other bound are checked, so a range that is already reversed can still be moved
    // apart: 5~3 may become 4~3.
    if (upperBound ? (step < 0 && v < min) : (step > 0 && v > max)) {
        return bound;
    }
    return int(v);
}

QString
TConditionList::AdjustBound(const QString& line, bool onTolerancePart, bool upperBound, int step, int lo, int hi)
{
    // A line without a colon gives -1, which makes head empty and the whole line the range.
    const qsizetype colon = line.lastIndexOf(u':');
    const QString head = line.left(colon + 1);
    QString rest = line.mid(colon + 1);
    QString tol;
    const qsizetype bar = rest.indexOf(u'|');
    if (bar >= 0) {
        tol = rest.mid(bar + 1);
        rest.truncate(bar);
    }
    // A reference, so the new text lands in the chosen part and the other part is put back as it
    // was.
    QString& range = onTolerancePart ? tol : rest;
    const qsizetype tilde = range.indexOf(u'~');
    int a = 0;
    int b = 0;
    if (tilde < 0 || !TFilter::ParseDecimal(QStringView(range).left(tilde), a) ||
        !TFilter::ParseDecimal(QStringView(range).mid(tilde + 1), b)) {
        return line;
    }
    (upperBound ? b : a) = StepBound(a, b, upperBound, step, lo, hi);
    range = QStringLiteral("%1~%2").arg(a).arg(b);
    return tol.isEmpty() ? head + rest : head + rest + u'|' + tol;
}
