#pragma once

// The draw-record file and the drawn-number file: the text files in which a player keeps or hands
// on the history of issues. Both are GBK text with CR LF line ends.
//
// Draw records: a header line "[" + lottery name + "]", then one line per issue in issue order with
// the issue number, the closing day "yyyy-mm-dd", the result, the sales, the first-prize winners and
// prize, the second-prize winners and prize, separated by two blanks. Drawn numbers: one result per
// line, issues without a result left out, no header.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct TDrawRecord
{
    QString LotIssue;
    // Day number of the closing day.
    double EndTime = 0;
    // Empty while the issue is not drawn.
    QString Result;
    int64_t Sale = 0;
    int64_t Count1 = 0;
    int64_t Bonus1 = 0;
    int64_t Count2 = 0;
    int64_t Bonus2 = 0;
};

// What an import did: the issues it added and the lines it left out, by reason.
struct TDrawImportReport
{
    enum Reason
    {
        // A data line before the first header line.
        BeforeHeader,
        // The issue number is not 7 digits.
        BadIssue,
        NoDate,
        BadDate,
        // The result holds other characters than "0", "1", "3", "*", "#" or more than 14.
        BadResult,
        // A sale, prize or winner count that is not a whole number.
        BadNumber,
        // The issue is in the database already; it is never changed by an import.
        Exists,
        ReasonCount
    };

    int Added = 0;
    std::array<int, ReasonCount> Skipped{};
    // The first skipped lines, each "第 n 行：" and its reason.
    QStringList Examples;

    int SkippedTotal() const;
    // The message shown at the end of an import: the count added and, when lines were left out,
    // how many and why.
    QString SummaryText() const;
    static QString ReasonText(Reason reason);
};

class TDrawRecordFile
{
public:
    TDrawRecordFile() = delete;

    // At most this many skipped lines are listed one by one.
    static constexpr int MaxExamples = 5;

    static QString HeaderLine(const QString& lotName);
    static QString FormatRecord(const TDrawRecord& record);
    // Reads one trimmed data line. Empty parts of the numbers count 0; an empty result stays empty.
    // False with the reason when the line cannot be taken.
    static bool ParseRecord(const QString& line, TDrawRecord& record, TDrawImportReport::Reason& reason);

    // Adds the issues of a draw-record file that the database does not hold yet, in one transaction.
    // False with the reason in error when the file cannot be read or the database refuses a row; the
    // database is then as it was.
    static bool Import(const QString& fileName, TDrawImportReport& report, QString* error);
    // Writes every issue (or, with numbersOnly, every drawn result) in issue order, replacing the
    // file only when all is written. Returns the lines written after the header, -1 on failure.
    static int Export(const QString& fileName, bool numbersOnly, QString* error);
};
