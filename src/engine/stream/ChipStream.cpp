/*
 * Edits, replaces, loads and saves a bet list held as one byte block: a header, then records of
 * LineSize bytes. The counts live in fields and again in the header, so an edit changes the
 * records and the fields first and then calls WriteHeader. Text input is turned into mask records
 * and ends in AddBet, WriteRecord or ReplaceAll, while LoadBets and SaveBets pick the format from
 * the file extension. Refusals leave a message through fail or checkTotal and return false or -1.
 */
#include "engine/stream/ChipStream.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/model/AChipFunc.h"

namespace {

    QString cleanAbsolute(const QString& fileName)
    {
        // Gives relative and absolute spellings of one path the same form, so the constructor can
        // compare them as plain strings. Symbolic links are not resolved.
        return QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    }

    // A text cut into lines: CR, LF or CR LF end a line; a final line break makes no empty last line.
    QStringList splitTextLines(QStringView text)
    {
        QStringList lines;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u'\r' || c == u'\n') {
                // Empty lines inside the text are kept: "a", LF, LF, "b" gives "a", "" and "b".
                lines.append(text.mid(start, i - start).toString());
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                    ++i;
                }
                start = i + 1;
            }
        }
        if (start < text.size()) {
            lines.append(text.mid(start).toString());
        }
        return lines;
    }

} // namespace

TChipStream::TChipStream(const QString& fileName)
{
    m_fileName = fileName;
    if (fileName.isEmpty()) {
        return;
    }
    // Under a global stream's work-file name the list is that stream's, not the file's.
    const QString self = cleanAbsolute(fileName);
    if (CurrentResultStream() && self == cleanAbsolute(CurrentResultFileName())) {
        CopyFrom(*CurrentResultStream());
        return;
    }
    if (RemovedBetsStream() && self == cleanAbsolute(RemovedBetsFileName())) {
        CopyFrom(*RemovedBetsStream());
        return;
    }
    // The result is not passed on: a refused file leaves the list empty, with the reason kept by
    // fail.
    if (QFileInfo(fileName).isFile()) {
        loadBinaryBlock(fileName);
    }
}

void TChipStream::InitHeader()
{
    TChipStreamBase::InitHeader();
    m_recordSize = LineSize;
}

int64_t TChipStream::DeleteRange(int fromIndex, int toIndex)
{
    if (toIndex < fromIndex) {
        return 0;
    }
    if (fromIndex < 0 || toIndex >= m_recordCount) {
        fail(QStringLiteral("投注结果序号超过上限或下限！"));
        return -1;
    }
    // Counted before the move below, which overwrites the removed records.
    int64_t bets = 0;
    int32_t compounds = 0;
    for (int i = fromIndex; i <= toIndex; ++i) {
        const int64_t n = TAChipFunc::BetCount(Record(i));
        bets += n;
        if (n > 1) {
            ++compounds;
        }
    }
    const int removed = toIndex - fromIndex + 1;
    char* base = m_data.data() + HeaderSize;
    // Deleting 2 to 4 of 10 records moves the 5 records from index 5 down to index 2. Source and
    // target can overlap, hence memmove.
    const qint64 tail = qint64(m_recordCount - toIndex - 1) * LineSize;
    std::memmove(base + qint64(fromIndex) * LineSize, base + qint64(toIndex + 1) * LineSize, size_t(tail));
    m_recordCount -= removed;
    // After a ReplaceAll with an unknown total, m_totalBets need not match the records, so the
    // difference can fall below 0.
    m_totalBets =
        int32_t(std::clamp<int64_t>(int64_t(m_totalBets) - bets, std::numeric_limits<int32_t>::min(), MaxCount));
    m_compoundCount -= compounds;
    m_data.truncate(HeaderSize + qint64(m_recordCount) * LineSize);
    WriteHeader();
    // A position left past the new end would make a later Write fill the gap with zero bytes.
    m_pos = std::min<qint64>(m_pos, m_data.size());
    return bets;
}

int64_t TChipStream::AddBet(QStringView text)
{
    TBinChipF line{};
    TAChipFunc::TextToMasks(text, line);
    const int64_t bets = TAChipFunc::BetCount(line);
    // Both limits are checked before anything is appended, so a refused bet leaves the list and
    // its counts as they were.
    if (!checkTotal(int64_t(m_totalBets) + bets) || !checkTotal(int64_t(m_recordCount) + 1)) {
        return -1;
    }
    m_data.append(reinterpret_cast<const char*>(line.data()), LineSize);
    m_totalBets += int32_t(bets);
    ++m_recordCount;
    if (bets > 1) {
        ++m_compoundCount;
    }
    WriteHeader();
    m_pos = m_data.size();
    return bets;
}

int64_t TChipStream::AddBetEx(int /*tag*/, QStringView text)
{
    return AddBet(text);
}

TArrBinChipF TChipStream::ReadAll() const
{
    TArrBinChipF lines(static_cast<size_t>(m_recordCount));
    if (m_recordCount > 0) {
        std::memcpy(lines.data(), RecordData(0), size_t(m_recordCount) * LineSize);
    }
    return lines;
}

int TChipStream::ReplaceAll(const TArrBinChipF& lines, int64_t totalBets)
{
    return ReplaceAll(lines.data(), qint64(lines.size()), totalBets);
}

int TChipStream::ReplaceAll(const TBinChipF* lines, qint64 count, int64_t totalBets)
{
    if (!checkTotal(count) || (totalBets >= 0 && !checkTotal(totalBets))) {
        return -1;
    }
    // The new block is filled before the old one is let go, so running out of memory leaves the
    // list intact and lines may point into this stream's own records.
    QByteArray block;
    try {
        block = NewBlock(count);
    } catch (const std::bad_alloc&) {
        fail(QStringLiteral("内存不足，无法保存投注结果！"));
        return -1;
    }
    if (count > 0) {
        std::memcpy(block.data() + HeaderSize, lines, size_t(count) * LineSize);
    }
    const int32_t oldTotal = m_totalBets;
    RecycleBlock(std::exchange(m_data, std::move(block)));
    m_recordCount = int32_t(count);
    m_recordSize = LineSize;
    if (totalBets >= 0) {
        m_totalBets = int32_t(totalBets);
        // The surplus of bets over records, not a count of compound records: 3 records with 10
        // bets give 7. It is 0 when each record is a single bet.
        m_compoundCount = int32_t(totalBets - count);
    } else {
        m_totalBets = oldTotal;
        // With the total unknown, any record may be compound; a count above 0 keeps
        // ExpandCompounds from skipping the list.
        m_compoundCount = int32_t(count);
    }
    WriteHeader();
    m_pos = m_data.size();
    return m_recordCount;
}

// A caller that swaps a single bet for a compound one, or the reverse, has to correct TotalBets
// and CompoundCount itself.
bool TChipStream::WriteRecord(int index, const TBinChipF& line)
{
    // Only an existing record is written over: writing at the end would add a record the counts
    // do not know.
    if (index >= m_recordCount || !SeekRecord(index)) {
        return fail(QStringLiteral("投注结果序号超过上限或下限！"));
    }
    // SeekRecord has refused negative indexes and set the position to this record. It would also
    // accept RecordCount itself, which is why that is tested separately.
    Write(line.data(), LineSize);
    return true;
}

bool TChipStream::WriteRecordText(int index, QStringView text)
{
    TBinChipF line{};
    TAChipFunc::TextToMasks(text, line);
    return WriteRecord(index, line);
}

int TChipStream::FromStrings(const QStringList& lines, int64_t totalBets)
{
    // Each line takes one record, empty lines included, so the record count equals the number of
    // lines.
    TArrBinChipF masks(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        masks[size_t(i)] = TBinChipF{};
        TAChipFunc::TextToMasks(QStringView(lines[i]), masks[size_t(i)]);
    }
    return ReplaceAll(masks, totalBets);
}

int TChipStream::FromText(const QString& text, int64_t totalBets, const QString& separator)
{
    QString lines = text;
    if (!separator.isEmpty() && separator != QLatin1StringView("\r\n")) {
        // Line breaks already in the text still cut it too: with ";" as separator, "a;b" and a
        // break before "c" give three lines.
        lines.replace(separator, QStringLiteral("\r\n"));
    }
    return FromStrings(splitTextLines(lines), totalBets);
}

bool TChipStream::LoadBinary(const QString& fileName)
{
    return loadBinaryBlock(fileName);
}

int TChipStream::SaveBinary(const QString& fileName)
{
    // Brings the header in line with the fields before the whole block is written; loading refuses
    // a file whose record count differs from its length.
    WriteHeader();
    if (!writeFileBytes(fileName, QByteArrayView(m_data))) {
        return -1;
    }
    return m_recordCount;
}

int TChipStream::SaveBets(const QString& fileName)
{
    WriteHeader();
    if (QFileInfo(fileName).suffix().toLower() == QLatin1StringView("txt")) {
        return SaveTxt(fileName);
    }
    return SaveBinary(fileName);
}

bool TChipStream::LoadBets(const QString& fileName)
{
    return LoadBets(fileName, TextOrder::SinglesFirst);
}

bool TChipStream::LoadBets(const QString& fileName, TextOrder order)
{
    if (!QFileInfo(fileName).isFile()) {
        return fail(QStringLiteral("找不到文件 %1！").arg(QDir::toNativeSeparators(fileName)));
    }
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // The order matters for these text formats alone; the other loaders do not take it.
    if (ext == QLatin1StringView("txt") || ext == QLatin1StringView("zc")) {
        return LoadTxt(fileName, order);
    }
    if (ext == QLatin1StringView("zsm")) {
        return LoadZsm(fileName);
    }
    return LoadBinary(fileName);
}

QString CurrentResultFileName()
{
    return AppContext::current().workFile(QStringLiteral("~CurTZ.tmp"));
}

QString RemovedBetsFileName()
{
    return AppContext::current().workFile(QStringLiteral("~FltTZ.tmp"));
}
