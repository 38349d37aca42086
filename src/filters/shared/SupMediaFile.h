#pragma once

// Super-media condition lines, their files (".zsm") and their templates ("data/ZCMTSet.mtm").
//
// A line is six fields joined by "|": selection ("Y" applied, "n" kept but ignored), media name,
// chip (compact bet text), hit range "min-max", tolerance range "min-max", action ("保留" keeps the
// bets inside the hit range, "删除" deletes them). A ".zsm" file holds a whole settings text:
// optional tolerance lines, then condition lines, GBK, CR LF; a file saved as UTF-8 is read as such.
// A template carries ranges by media name only: key = name, value = hit range "@_@" tolerance range.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TMediaTemplateFile;

struct TMediaSetList
{
    QString Sel;
    QString MediaName;
    QString Chip;
    QString HitRange;
    QString ErrRange;
    QString Action;

    bool operator==(const TMediaSetList&) const = default;
};

class TSupMediaFile
{
public:
    TSupMediaFile() = delete;

    // The largest super-media file that is read.
    static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

    // A line of a super-media file that is no line the editor writes: its 1-based number (lines end
    // at CR LF, CR or LF) and why.
    struct TLineFault
    {
        int Line = 0;
        QString Reason;
    };

    // The settings text of a super-media file, without its blank lines, lines ended by CR LF. The
    // file is read as the editor and the plan that names it both take it: valid UTF-8 as UTF-8,
    // anything else as GBK, and every line checked by TextFaults. False with the reason when the
    // name is not a regular file, the file is larger than MaxFileSize or cannot be read, or when a
    // line is faulty; then faults, when given, gets every such line and error names the first.
    static bool Load(const QString& fileName, QString& text, QString* error, QList<TLineFault>* faults = nullptr);
    // The lines of a settings text that are no lines the editor writes. Blank lines pass, and so do
    // the tolerance lines at the head: "E|", then "S|", or an "S|" line alone. Every other line
    // must be six fields: "Y" or "n"; a name; a chip that is empty or a bet text of 14 matches;
    // two ranges of 0 to 14, "min-max", the minimum not above the maximum; "保留" or "删除". No
    // line may hold a control character, a ";" (which editors and plans read as a line break) or a
    // character GBK cannot hold.
    static QList<TLineFault> TextFaults(QStringView text);
    // Why a condition line is no line the editor writes, by the rules of TextFaults; empty when it
    // is one.
    static QString LineFault(const QString& line);
    // The same rules for a filter's own settings text, as a plan keeps it (";" for line breaks):
    // the first faulty line as "第 n 行：why", n counting the conditions as the editor lists them,
    // without the tolerance lines; empty when there is none.
    static QString SettingsProblem(QStringView settings);
    // A range as the editor writes it: one or two digits, "-", one or two digits, each 0 to 14. A
    // minimum above the maximum reads; TextFaults refuses it.
    static bool ReadRange(QStringView text, int& min, int& max);
    // Writes a settings text as the whole file, lines ended by CR LF; the old file stays whole
    // when the write fails.
    static bool Save(const QString& fileName, const QString& settingsText, QString* error);

    // The ".flt" key the editor's settings had before they were kept under the kind's name: its
    // caption, the kind's name followed by the last ".zsm" path in brackets. Among the keys of a file,
    // the caption the editor shows now, else the first key of that form; empty when there is none.
    static QString EarlierFltKey(const QStringList& keys, const QString& kindName, const QString& caption);

    // The six fields of a line; false, with r untouched, for any other number of fields.
    static bool SplitLine(QStringView line, TMediaSetList& r);
    static QString JoinLine(const TMediaSetList& r);
    // A line from its parts; the name is cleaned as media names are.
    static QString MakeLine(bool selected,
                            QStringView mediaName,
                            QStringView chip,
                            int hitMin,
                            int hitMax,
                            int errMin,
                            int errMax,
                            bool deleteInside);

    // Sets the hit and tolerance ranges of every line whose media the template names. Returns the
    // indexes of the lines it left as they were (no name, or a name the template lacks).
    static QList<int> ApplyTemplate(QStringList& lines, const TMediaTemplateFile& file, const QString& templateName);
    // Sets the selection field of those lines to "n".
    static void Deselect(QStringList& lines, const QList<int>& indexes);
    // One keep line with an empty chip per media of the template.
    static QStringList ImportTemplate(const TMediaTemplateFile& file, const QString& templateName);
    // Replaces the template by the ranges of every line with a name; a later line of the same name
    // wins. False with the reason when a range does not read or the file cannot be written.
    static bool
    ExportTemplate(const QStringList& lines, TMediaTemplateFile& file, const QString& templateName, QString* error);
};
