#pragma once

// A bet list in memory, byte for byte the binary bet file: a 32-byte header (total bets, record
// count, record size 14, compound count, 16 zero bytes; little-endian 32-bit values) followed by
// 14-byte bet lines in mask form. The records are one contiguous block, so a whole list is read,
// saved, copied and loaded in one move.
//
// The header fields are kept in the first 32 bytes after every change of a count, so any copy of
// the bytes carries the right counts. A stream is not locked: one thread owns it at a time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/model/ChipTypes.h"

// How the formatted report lays out its entries.
struct TReportLayout
{
    // Single entries per row (at least 1).
    int SingleCols = 1;
    // Rows of singles carry the numbers of their entries.
    bool ShowNumbers = true;
    // The text between the summary and the result section.
    QString HeaderText;
    // Put between the groups of a single entry.
    QString Separator;
    // Characters a group of a single entry (0: one group).
    int GroupWidth = 0;
    // An empty line after every so many rows (0: none).
    int BlockRows = 0;
    // Compound entries per row (at least 1).
    int CompoundCols = 1;
};

class TChipStreamBase
{
public:
    static constexpr int HeaderSize = 32;
    static constexpr int LineSize = 14;
    static constexpr int PageSize = 1000;
    // The header holds signed 32-bit counts; larger totals are refused, never wrapped.
    static constexpr int64_t MaxCount = std::numeric_limits<int32_t>::max();
    // The most records a conversion may build into a new list in one go: 1 GiB of lines, far above
    // any list a player bets, so that a conversion is refused before it asks for memory the machine
    // does not have.
    static constexpr int64_t MaxBuiltCount = (int64_t(1) << 30) / LineSize;

    // The single bets of one record: the product of its matches' outcome counts, an unused match
    // counting 1.
    static int64_t RecordBets(const uint8_t* line)
    {
        int64_t n = 1;
        for (int k = 0; k < LineSize; ++k) {
            if (line[k] != 0) {
                n *= std::popcount(unsigned(line[k] & 0x0F));
            }
        }
        return n;
    }

    // Loads the file when it exists; a file that is not a valid bet file leaves the stream empty
    // with the reason in ErrorString().
    explicit TChipStreamBase(const QString& fileName = QString());
    virtual ~TChipStreamBase();
    TChipStreamBase(const TChipStreamBase&) = delete;
    TChipStreamBase& operator=(const TChipStreamBase&) = delete;

    const QString& FileName() const
    {
        return m_fileName;
    }
    int32_t TotalBets() const
    {
        return m_totalBets;
    }
    int32_t RecordCount() const
    {
        return m_recordCount;
    }
    int32_t RecordSize() const
    {
        return m_recordSize;
    }
    int32_t CompoundCount() const
    {
        return m_compoundCount;
    }
    // The counts a caller fixes after raw appends; each writes the header.
    void SetTotalBets(int32_t value);
    void SetCompoundCount(int32_t value);

    // Why the last operation that failed did so; empty when none has.
    const QString& ErrorString() const
    {
        return m_error;
    }

    // The memory stream: header and records as one block, with a read/write position.
    qint64 Size() const
    {
        return m_data.size();
    }
    const char* Data() const
    {
        return m_data.constData();
    }
    qint64 Position() const
    {
        return m_pos;
    }
    void SetPosition(qint64 pos);
    // Reads up to n bytes at the position; returns the number read.
    qint64 Read(void* buffer, qint64 n);
    // Writes at the position, growing the block when it reaches past the end.
    void Write(const void* buffer, qint64 n);

    // Record i (0-based, below RecordCount), unchecked: for loops that stay inside the bounds.
    const uint8_t* RecordData(qint64 index) const
    {
        return reinterpret_cast<const uint8_t*>(m_data.constData()) + HeaderSize + index * LineSize;
    }
    TBinChipF Record(qint64 index) const;
    // Appends a line without counting it (the caller fixes the counts with RecountRecords and the
    // setters when its loop is done).
    void AppendRecord(const TBinChipF& line);
    // Room for this many records, so appends do not reallocate.
    void ReserveRecords(qint64 count);

    virtual void InitHeader();
    // The header fields into the first 32 bytes.
    void WriteHeader();
    // The header fields from the first 32 bytes.
    void ReadHeader();
    // The position becomes the start of record index; index == RecordCount (the place to append)
    // is allowed. False outside 0..RecordCount, with "投注结果序号超过上限或下限！".
    bool SeekRecord(qint64 index);
    // RecordCount from the size; the position at the end.
    int RecountRecords();
    // Header only, every count 0.
    void ClearBets();
    int64_t PageCount() const;
    // TotalBets > 0; otherwise, when asked to, warns that the list is empty.
    bool HasBets(bool showMessage) const;

    // Content and header of another stream (the file name stays); cheap, the block is shared until
    // one side writes.
    void CopyFrom(const TChipStreamBase& other);
    // Room for the header (zeroed) and `records` lines (uninitialised). Throws std::bad_alloc. A
    // spare block that fits is taken first (see RecycleBlock); a large new block is backed by huge
    // pages where the system allows, which maps it in a few hundred page faults instead of tens of
    // thousands.
    static QByteArray NewBlock(int64_t records);
    // Keeps a block that no list needs any more, when nothing else shares it and it is large, for a
    // later NewBlock: long operations then write into memory that is already mapped instead of
    // faulting in fresh pages on every run. At most two blocks are kept, the largest.
    static void RecycleBlock(QByteArray block);
    // Maps a spare block for a list of `records` lines on a thread of its own and keeps it as
    // RecycleBlock keeps a block, so that the program's first large list does not wait for fresh
    // memory. Returns at once; a second call does nothing. WaitForSpare waits until it is ready.
    static void PrepareSpare(int64_t records);
    static void WaitForSpare();
    // Every single bet of the game: the largest list a player usually builds.
    static constexpr int64_t AllSingles = 4782969;
    // The header and records as they are (shared, not copied, until one side writes).
    QByteArray Bytes() const;
    // The reverse: a block that Bytes() gave becomes the content, header and all (the file name
    // stays). Shared, not copied, until one side writes.
    void LoadBytes(QByteArray bytes);
    // Puts a block built beside the list in its place: block holds room for the header followed by
    // `records` lines. False (list unchanged) when a count does not fit the header. The list's old
    // block is recycled, and memory of the new one beyond its records is given back.
    bool TakeRecords(QByteArray block, int64_t records, int64_t compounds, int64_t totalBets);
    // Exchanges content and header with another stream (the file names stay), so a result built
    // beside a list can be put in place at once.
    void Swap(TChipStreamBase& other);

    // Lines of a plain bet file: longer than maxLen to compounds, of maxLen - 1 or maxLen
    // characters to singles; the first shorter line ends the reading. Returns the lines taken; 0
    // when the file does not exist.
    int ReadTextLines(const QString& fileName, QStringList& compounds, QStringList& singles, int maxLen);
    // The entries of a report that this program (or its predecessor) wrote.
    virtual int ReadReportLines(const QString& fileName, QStringList& compounds, QStringList& singles, int maxLen) = 0;

    // The core operations a concrete stream implements.
    virtual int64_t DeleteRange(int fromIndex, int toIndex) = 0;
    virtual int64_t AddBet(QStringView text) = 0;
    virtual int64_t AddBetEx(int tag, QStringView text) = 0;
    virtual int ToStrings(QStringList& lines, bool numbered) const = 0;
    virtual void SplitToStrings(QStringList& singles, QStringList& compounds, int maxLen) const = 0;
    virtual QString GetText(const QString& separator) const = 0;
    virtual int FromStrings(const QStringList& lines, int64_t totalBets) = 0;
    virtual int FromText(const QString& text, int64_t totalBets, const QString& separator) = 0;
    virtual int SaveBets(const QString& fileName) = 0;
    virtual bool LoadBets(const QString& fileName) = 0;
    virtual void ShowPage(QStringList& lines, int page) const = 0;
    virtual int ExportReport(const QString& fileName, const TReportLayout& layout) = 0;

protected:
    // Replaces the whole content by a block that starts with a header; the header fields are read
    // back from it. The old block is recycled.
    void adoptBlock(QByteArray block);
    bool fail(const QString& message) const;
    // The file's bytes in one read; false with the reason when it cannot be read.
    bool readFileBytes(const QString& fileName, QByteArray& bytes) const;
    // Replaces the file atomically: a failed save leaves the old file whole.
    bool writeFileBytes(const QString& fileName, QByteArrayView bytes) const;
    // False with the message when a total no longer fits the header.
    bool checkTotal(int64_t total) const;
    // Reads a binary bet file and checks its header; false with the reason, the stream untouched.
    bool loadBinaryBlock(const QString& fileName);

    QString m_fileName;
    QByteArray m_data;
    qint64 m_pos = 0;
    int32_t m_totalBets = 0;
    int32_t m_recordCount = 0;
    int32_t m_recordSize = LineSize;
    int32_t m_compoundCount = 0;
    mutable QString m_error;
};
