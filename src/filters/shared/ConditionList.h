#pragma once

// The condition lines of a list editor: the model behind its list, one condition per line, kept as
// the kind wrote them. The line helpers that move a bound of a range are pure functions.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TConditionList
{
public:
    const QStringList& Lines() const
    {
        return m_lines;
    }
    int Count() const
    {
        return int(m_lines.size());
    }
    // Empty outside 0..Count() - 1.
    QString At(int row) const;
    bool Contains(const QString& line) const;

    // Every line followed by CR LF.
    QString Text() const;
    // The lines of a CR LF text or of the one-line form (";" for CR, the character 7 after it for
    // LF); a final line break makes no empty last line.
    void SetText(const QString& text);
    void SetLines(const QStringList& lines);

    // The new line's row.
    int Append(const QString& line);
    void AppendLines(const QStringList& lines);
    // False, with nothing changed, outside 0..Count() - 1.
    bool Replace(int row, const QString& line);
    // Deletes the rows (any order; repeated rows and rows outside the list count once or not at
    // all). Returns the row to select afterwards: current while it is still inside the list, else
    // the new last row, -1 when the list is empty.
    int DeleteRows(QList<int> rows, int current);
    void Clear();

    // Counts every change, so that anything built from the lines can tell it is out of date.
    uint64_t Revision() const
    {
        return m_revision;
    }

    // Moves one bound of the line's range by step (StepBound). The range is the text after the
    // line's last ":" ("K|X:2~6"), or with onTolerancePart the second range after "|"
    // ("X:2~6|1~3"); upperBound picks its maximum. The result is written "%d~%d". A line whose
    // chosen range is missing or not two numbers comes back unchanged.
    static QString AdjustBound(const QString& line, bool onTolerancePart, bool upperBound, int step, int lo, int hi);
    // The bound of the range min~max that upperBound picks, moved by step and clamped to lo..hi. A
    // step never takes the minimum above the maximum (or the maximum below the minimum): the bound
    // then stays, since a reversed range would take nothing.
    static int StepBound(int min, int max, bool upperBound, int step, int lo, int hi);

private:
    void changed()
    {
        ++m_revision;
    }

    QStringList m_lines;
    uint64_t m_revision = 0;
};
