#pragma once

// The list of a batch run: plan files (".zcp") or lists of plans (".zcb") in run order, each marked
// or not for tolerance, and the error range over them. Saved as GBK text with CR LF line ends:
//   an optional first line "E|min-max" (only while the range is on),
//   one line per entry "@1 m --- --- path" (m: "1" marked, "0" not).
// Readers also take "&1 m path" and lines holding only a path (unmarked).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

struct TFltProjectSet
{
    QString FileName;
    // Marked for tolerance: a plan that removes the bet then counts against the range instead of
    // removing it outright.
    bool CanErr = false;

    bool operator==(const TFltProjectSet&) const = default;
};

using TArrFltProject = std::vector<TFltProjectSet>;

struct TBatchList
{
    bool RangeOn = false;
    int Min = 0;
    int Max = 0;
    TArrFltProject Projects;

    bool operator==(const TBatchList&) const = default;
};

class TBatchListFile
{
public:
    TBatchListFile() = delete;

    // Entries keep their order; paths are trimmed and blank lines skipped. A first line that reads
    // as "E|min-max" (letter in either case) switches the range on; any other first line is an
    // entry and leaves the range off at 0-0.
    static TBatchList Decode(QByteArrayView bytes);
    // Decode that refuses a list with a line that cannot be a file's path (bytes that are no GBK,
    // control characters): what another file renamed to a list holds. False, with list untouched
    // and badLine the line's number from 1, at the first such line.
    static bool Read(QByteArrayView bytes, TBatchList& list, qsizetype* badLine = nullptr);
    // False, with out untouched and the reason in error, when Read would refuse the list or read
    // it otherwise: an entry with a problem (EntryProblem), or a range whose line does not read
    // back (a negative minimum, a maximum of more than 9 characters).
    static bool Encode(const TBatchList& list, QByteArray& out, QString* error = nullptr);
    // Why the entry's path cannot be saved so that it reads back the same, naming it: it is empty,
    // holds a character GBK cannot hold or a control character, or begins or ends with a blank
    // (which the readers trim). Empty when it can.
    static QString EntryProblem(const TFltProjectSet& entry);

    // False when the file does not exist, cannot be read or is no batch list (Read), with list
    // untouched and the reason, naming the file, in error.
    static bool Load(const QString& fileName, TBatchList& list, QString* error = nullptr);
    // Replaces the file whole or leaves it as it was.
    static bool Save(const QString& fileName, const TBatchList& list, QString* error = nullptr);

    // One entry line as the list writes it, without the line end; the path as it is.
    static QString EntryLine(const TFltProjectSet& entry);
    // One line of the list read as an entry; false for a blank line.
    static bool ParseEntry(QStringView line, TFltProjectSet& entry);

private:
    static TBatchList decode(const QStringList& lines);
};
