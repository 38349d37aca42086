#pragma once

// The working bet stream: counting, record edits, the binary bet file (".zsf", ".tmp" and every
// extension other than the text ones), plain bet text (".txt", ".zc"), the formatted report, media
// bet files (".zsm") and named bet lists (".mdc").
//
// A stream created under the current-result or removed-bets work file name while the matching
// global stream exists starts as a copy of that global stream, not of the file: that is how checks,
// tools and workers take the current list.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "engine/model/OddsTable.h"
#include "engine/stream/ChipStreamBase.h"

// One entry of a media bet file or a named bet list.
struct TMediaChip
{
    QString MediaName;
    QString Bet;
};
using TArrMediaChip = QList<TMediaChip>;

class TChipStream : public TChipStreamBase
{
public:
    // What the report says about the bet it was made from.
    struct ReportInfo
    {
        QString lotName;
        QString issue;
        // The bet-entry text the list was built from.
        QString chipText;
        QDateTime time;
    };

    explicit TChipStream(const QString& fileName = QString());

    void InitHeader() override;

    // Removes records fromIndex..toIndex; returns the bets removed (0 when toIndex < fromIndex),
    // -1 when the range leaves the list.
    int64_t DeleteRange(int fromIndex, int toIndex) override;
    // Appends the bet text (compact or comma text) as one record; returns its bets, -1 when the
    // total would no longer fit the header.
    int64_t AddBet(QStringView text) override;
    int64_t AddBetEx(int tag, QStringView text) override;
    TArrBinChipF ReadAll() const;
    // Replaces the records. A known total (0 or more) sets TotalBets and CompoundCount :=
    // total - n; an unknown one (negative) keeps TotalBets and sets CompoundCount := n. Returns the
    // record count, -1 (list unchanged) when a count does not fit the header.
    int ReplaceAll(const TArrBinChipF& lines, int64_t totalBets);
    int ReplaceAll(const TBinChipF* lines, qint64 count, int64_t totalBets);
    // Overwrites an existing record; counts unchanged. False outside 0..RecordCount - 1.
    bool WriteRecord(int index, const TBinChipF& line);
    bool WriteRecordText(int index, QStringView text);
    int FromStrings(const QStringList& lines, int64_t totalBets) override;
    int FromText(const QString& text, int64_t totalBets, const QString& separator) override;

    // Binary bet file. LoadBinary checks the header and leaves the stream as it was when the file
    // is refused; SaveBinary returns RecordCount or -1.
    bool LoadBinary(const QString& fileName);
    int SaveBinary(const QString& fileName);
    // ".txt" (any letter case) as text, anything else binary. Returns the records or lines
    // written, -1 on failure.
    int SaveBets(const QString& fileName) override;
    // Where the compound records of a text bet file go: after its singles, as lists are loaded, or
    // among them as the file has them.
    enum class TextOrder
    {
        SinglesFirst,
        FileOrder,
    };
    // ".txt" and ".zc" as text, ".zsm" as a media bet file, anything else binary. False (stream
    // unchanged) when the file is missing or refused.
    bool LoadBets(const QString& fileName) override;
    bool LoadBets(const QString& fileName, TextOrder order);

    // ---- transforms of the whole list

    // Appends the single bets of line, splitting the positions from depth (1-based) on, match by
    // match in ascending outcome order. Raw appends: the caller fixes the counts.
    void ExpandRecord(const TBinChipF& line, int depth = 1);
    // Every record as its single bets, in record order; then CompoundCount 0 and TotalBets =
    // RecordCount. Nothing when CompoundCount is 0. False (list unchanged) when it would not fit.
    bool ExpandCompounds();
    // Writes the single bets of line into out (room for BetCount(line) lines), splitting the
    // positions from `first` to `limit` - 1, positions left to right, outcomes in ascending order.
    // Returns how many; 0 when a position holds no outcome the game knows.
    static int64_t ExpandLineInto(const uint8_t* line, uint8_t* out, int first, int limit);
    // Appends the single bets of line to a, splitting only the first matchCount positions (14 for 0).
    static void ExpandToArray(const TBinChipF& line, TArrBinChipF& a, int matchCount);
    // The single bet texts of compact texts, first bracket group first. False when Cancel ended it.
    static bool ExpandTextList(const QStringList& list, QStringList& dest, bool showProgress);
    // Merges records that differ in one match only, match by match, into compound records (TotalBets
    // unchanged). False, with the list as it was, when cancelled.
    bool CombineToCompounds();
    // 1: record order. Otherwise mode mod 10: 3/4 odds sum, 5/6 odds product (these expand the list
    // first and need the odds of the current issue, which the caller fetches on the main thread and
    // asks for when they are missing), anything else the bet count; descending for 2, 4, 6, 8.
    // Keys are the fixed-point values. False (list unchanged) when the odds are missing or the sort
    // was cancelled.
    bool Sort(int mode, const TOddsTable* odds = nullptr);
    // Random order; seed 0 draws a fresh seed.
    bool Shuffle(uint64_t seed = 0);

    // ---- text forms

    // Compact texts appended in record order, "n=" in front from 1 when numbered; returns the
    // list's size.
    int ToStrings(QStringList& lines, bool numbered) const override;
    // Compact texts longer than maxLen to compounds, the others to singles.
    void SplitToStrings(QStringList& singles, QStringList& compounds, int maxLen) const override;
    // Every compact text followed by separator.
    QString GetText(const QString& separator) const override;
    // The smallest compound covering every bet, as comma text ("#" everywhere for an empty list).
    QString CoverAllText() const;
    // Page 1 is records 1..1000: " n=" + compact text per record.
    void ShowPage(QStringList& lines, int page) const override;

    int SaveTxt(const QString& fileName);
    // A plain bet file or a report of this program: singles first, then compounds, each in file
    // order; with FileOrder every record where the file has it. The file is read a line at a time;
    // a line longer than any bet line refuses the file.
    bool LoadTxt(const QString& fileName, TextOrder order = TextOrder::SinglesFirst);
    int ReadReportLines(const QString& fileName, QStringList& compounds, QStringList& singles, int maxLen) override;
    // The chips of a media bet file, last line first.
    bool LoadZsm(const QString& fileName);

    static TArrMediaChip LoadMediaBets(const QString& fileName);
    static TArrMediaChip LoadMdcMediaBets(const QString& fileName);
    static TArrMediaChip LoadZsmMediaBets(const QString& fileName);

    // The formatted report, with the lottery, issue and bet text of the current context. Returns
    // the number of entries written, -1 on failure.
    int ExportReport(const QString& fileName, const TReportLayout& layout) override;
    int ExportReport(const QString& fileName, const TReportLayout& layout, const ReportInfo& info);

    // The first line of our own report.
    static QString ReportTitle();
};

// The global streams' work files: "~CurTZ.tmp" and "~FltTZ.tmp" of the current context.
QString CurrentResultFileName();
QString RemovedBetsFileName();
// The global streams of the current context (engine/stream/StreamParts.h); nullptr while they do not
// exist.
TChipStream* CurrentResultStream();
TChipStream* RemovedBetsStream();
