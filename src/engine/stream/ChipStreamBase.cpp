#include "engine/stream/ChipStreamBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <mutex>
#include <new>
#include <utility>

#include "engine/base/ShareFunc.h"
#include "engine/model/CurLotDef.h"

#include <sys/mman.h>

Q_LOGGING_CATEGORY(lcBets, "lantu.bets")

namespace {

    int32_t readInt32(const char* p)
    {
        return qFromLittleEndian<int32_t>(p);
    }

    void writeInt32(char* p, int32_t value)
    {
        qToLittleEndian<int32_t>(value, p);
    }

    constexpr uintptr_t kPage = 4096;
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    // Smaller blocks are cheap to map and not worth keeping or trimming.
    constexpr qsizetype kSpareMin = qsizetype(2 * kHugePage);
    constexpr int kSpareCount = 2;
    // What the allocator and the array put before the bytes of a large block, at most.
    constexpr uintptr_t kAllocOverhead = 64;

    uintptr_t alignUp(uintptr_t p, uintptr_t a)
    {
        return (p + a - 1) & ~(a - 1);
    }

    uintptr_t alignDown(uintptr_t p, uintptr_t a)
    {
        return p & ~(a - 1);
    }

    struct SpareBlocks
    {
        std::mutex mutex;
        QByteArray blocks[kSpareCount];
        // The block being mapped for the first large list; only the main thread starts or waits.
        std::future<void> mapping;
    };

    // Never destroyed: a list freed during the program's exit may still hand its block in.
    SpareBlocks& spares()
    {
        static auto* pool = new SpareBlocks;
        return *pool;
    }

    // The smallest spare that holds size bytes without tying more than twice that to one list.
    QByteArray takeSpare(qsizetype size)
    {
        if (size < kSpareMin) {
            return {};
        }
        SpareBlocks& pool = spares();
        std::lock_guard guard(pool.mutex);
        QByteArray* best = nullptr;
        for (QByteArray& b : pool.blocks) {
            if (!b.isNull() && b.capacity() >= size && b.capacity() <= 2 * size &&
                (!best || b.capacity() < best->capacity())) {
                best = &b;
            }
        }
        return best ? std::exchange(*best, QByteArray()) : QByteArray();
    }

    struct RecordCounts
    {
        int64_t total = 0;
        int64_t compounds = 0;
        // The first record holding a byte that is no mask of the outcomes 3, 1 and 0, -1 when there
        // is none.
        qint64 badRecord = -1;
        int badMatch = 0;
        uint8_t badByte = 0;
    };

    // Bets per mask byte; 0 (no choice) counts 1, as a position outside the bet multiplies nothing.
    constexpr std::array<uint8_t, 16> BetsOfMask = {1, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

    // One pass over the records: bets, compound records and the first byte with a bit other than
    // those of 3, 1 and 0 (outcome "2" is no outcome of this game). Stops at a bad byte or once the
    // total no longer fits the header.
    RecordCounts countRecords(const uint8_t* records, qint64 count)
    {
        RecordCounts c;
        for (qint64 i = 0; i < count; ++i) {
            const uint8_t* line = records + i * TChipStreamBase::LineSize;
            int64_t bets = 1;
            for (int k = 0; k < TChipStreamBase::LineSize; ++k) {
                if ((line[k] & ~CurLotDef::AllOutcomesMask) != 0) {
                    c.badRecord = i;
                    c.badMatch = k;
                    c.badByte = line[k];
                    return c;
                }
                bets *= BetsOfMask[line[k]];
            }
            c.total += bets;
            if (bets > 1) {
                ++c.compounds;
            }
            if (c.total > TChipStreamBase::MaxCount) {
                return c;
            }
        }
        return c;
    }

} // namespace

TChipStreamBase::TChipStreamBase(const QString& fileName)
    : m_fileName(fileName)
{
    TChipStreamBase::InitHeader();
    WriteHeader();
    if (!fileName.isEmpty() && QFileInfo(fileName).isFile()) {
        loadBinaryBlock(fileName);
    }
    m_pos = HeaderSize;
}

TChipStreamBase::~TChipStreamBase()
{
    RecycleBlock(std::move(m_data));
}

void TChipStreamBase::SetTotalBets(int32_t value)
{
    m_totalBets = value;
    WriteHeader();
}

void TChipStreamBase::SetCompoundCount(int32_t value)
{
    m_compoundCount = value;
    WriteHeader();
}

void TChipStreamBase::SetPosition(qint64 pos)
{
    m_pos = std::max<qint64>(pos, 0);
}

qint64 TChipStreamBase::Read(void* buffer, qint64 n)
{
    const qint64 available = std::max<qint64>(m_data.size() - m_pos, 0);
    const qint64 count = std::clamp<qint64>(n, 0, available);
    if (count > 0) {
        std::memcpy(buffer, m_data.constData() + m_pos, size_t(count));
        m_pos += count;
    }
    return count;
}

void TChipStreamBase::Write(const void* buffer, qint64 n)
{
    if (n <= 0) {
        return;
    }
    const qint64 oldSize = m_data.size();
    if (m_pos + n > oldSize) {
        m_data.resize(m_pos + n);
        if (m_pos > oldSize) {
            std::memset(m_data.data() + oldSize, 0, size_t(m_pos - oldSize));
        }
    }
    std::memcpy(m_data.data() + m_pos, buffer, size_t(n));
    m_pos += n;
}

TBinChipF TChipStreamBase::Record(qint64 index) const
{
    TBinChipF line;
    std::memcpy(line.data(), RecordData(index), LineSize);
    return line;
}

void TChipStreamBase::AppendRecord(const TBinChipF& line)
{
    m_data.append(reinterpret_cast<const char*>(line.data()), LineSize);
}

void TChipStreamBase::ReserveRecords(qint64 count)
{
    m_data.reserve(HeaderSize + count * LineSize);
}

void TChipStreamBase::InitHeader()
{
    m_totalBets = 0;
    m_recordCount = 0;
    m_compoundCount = 0;
    m_recordSize = LineSize;
}

void TChipStreamBase::WriteHeader()
{
    if (m_data.size() < HeaderSize) {
        m_data.resize(HeaderSize);
    }
    char header[HeaderSize] = {};
    writeInt32(header, m_totalBets);
    writeInt32(header + 4, m_recordCount);
    writeInt32(header + 8, m_recordSize);
    writeInt32(header + 12, m_compoundCount);
    // A header that is already right is not written: a block shared with an undo snapshot or a
    // run's copy would be copied whole for nothing.
    if (std::memcmp(m_data.constData(), header, HeaderSize) != 0) {
        std::memcpy(m_data.data(), header, HeaderSize);
    }
}

void TChipStreamBase::ReadHeader()
{
    if (m_data.size() < HeaderSize) {
        TChipStreamBase::InitHeader();
        WriteHeader();
        return;
    }
    const char* p = m_data.constData();
    m_totalBets = readInt32(p);
    m_recordCount = readInt32(p + 4);
    m_recordSize = readInt32(p + 8);
    m_compoundCount = readInt32(p + 12);
}

bool TChipStreamBase::SeekRecord(qint64 index)
{
    if (index < 0 || index > m_recordCount) {
        return fail(QStringLiteral("投注结果序号超过上限或下限！"));
    }
    m_pos = HeaderSize + index * m_recordSize;
    return true;
}

int TChipStreamBase::RecountRecords()
{
    const qint64 records = std::max<qint64>(m_data.size() - HeaderSize, 0) / m_recordSize;
    m_recordCount = int32_t(std::min<qint64>(records, MaxCount));
    WriteHeader();
    m_pos = m_data.size();
    return m_recordCount;
}

void TChipStreamBase::ClearBets()
{
    RecycleBlock(std::exchange(m_data, QByteArray()));
    TChipStreamBase::InitHeader();
    WriteHeader();
    m_pos = HeaderSize;
}

int64_t TChipStreamBase::PageCount() const
{
    return (int64_t(m_recordCount) + PageSize - 1) / PageSize;
}

bool TChipStreamBase::HasBets(bool showMessage) const
{
    if (m_totalBets > 0) {
        return true;
    }
    if (showMessage) {
        TShareFunc::WarningBox(QStringLiteral("对不起，投注结果为空，请先进行投注操作！"));
    }
    return false;
}

void TChipStreamBase::CopyFrom(const TChipStreamBase& other)
{
    if (&other == this) {
        return;
    }
    RecycleBlock(std::exchange(m_data, other.m_data));
    ReadHeader();
    m_pos = HeaderSize;
}

void TChipStreamBase::Swap(TChipStreamBase& other)
{
    m_data.swap(other.m_data);
    std::swap(m_pos, other.m_pos);
    std::swap(m_totalBets, other.m_totalBets);
    std::swap(m_recordCount, other.m_recordCount);
    std::swap(m_recordSize, other.m_recordSize);
    std::swap(m_compoundCount, other.m_compoundCount);
}

void TChipStreamBase::adoptBlock(QByteArray block)
{
    RecycleBlock(std::exchange(m_data, std::move(block)));
    ReadHeader();
    m_pos = HeaderSize;
}

bool TChipStreamBase::fail(const QString& message) const
{
    m_error = message;
    return false;
}

bool TChipStreamBase::checkTotal(int64_t total) const
{
    if (total < 0 || total > MaxCount) {
        return fail(QStringLiteral("投注结果的总注数超过 %1 注的上限，无法处理！").arg(MaxCount));
    }
    return true;
}

bool TChipStreamBase::readFileBytes(const QString& fileName, QByteArray& bytes) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    try {
        const qint64 size = file.size();
        if (size > 0) {
            bytes = QByteArray(size, Qt::Uninitialized);
            if (file.read(bytes.data(), size) != size) {
                bytes.clear();
                return fail(
                    QStringLiteral("读取文件 %1 失败：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
            }
        } else {
            // Not a plain file (or an empty one): read what it gives.
            bytes = file.readAll();
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return fail(QStringLiteral("内存不足，无法读取文件 %1！").arg(QDir::toNativeSeparators(fileName)));
    }
    return true;
}

bool TChipStreamBase::writeFileBytes(const QString& fileName, QByteArrayView bytes) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size() || !file.commit()) {
        return fail(QStringLiteral("无法保存文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    }
    return true;
}

bool TChipStreamBase::loadBinaryBlock(const QString& fileName)
{
    // Bet files come from other people: a header that does not describe the bytes behind it is
    // refused rather than read past its end or shown with wrong counts. The header and the size are
    // checked before the records are read, so a large file of anything else is refused at once.
    const auto headerProblem = [](QByteArrayView head, qint64 size) {
        if (head.size() < HeaderSize) {
            return QStringLiteral("文件长度不足 %1 字节").arg(HeaderSize);
        }
        if (readInt32(head.data() + 8) != LineSize) {
            return QStringLiteral("记录长度为 %1，应为 %2").arg(readInt32(head.data() + 8)).arg(LineSize);
        }
        if (size < 0) {
            // A pipe or device: its size is known once it is read.
            return QString();
        }
        if ((size - HeaderSize) % LineSize != 0) {
            return QStringLiteral("文件长度不是整数条记录");
        }
        if ((size - HeaderSize) / LineSize > MaxCount) {
            return QStringLiteral("记录数超过上限");
        }
        if (readInt32(head.data() + 4) != (size - HeaderSize) / LineSize) {
            return QStringLiteral("文件头记录数为 %1，文件中实有 %2 条记录")
                .arg(readInt32(head.data() + 4))
                .arg((size - HeaderSize) / LineSize);
        }
        return QString();
    };
    QString reason;
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(
                QStringLiteral("无法打开文件 %1：%2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
        }
        const qint64 size = file.isSequential() || file.size() == 0 ? -1 : file.size();
        reason = headerProblem(file.read(HeaderSize), size);
    }
    QByteArray bytes;
    if (reason.isEmpty()) {
        if (!readFileBytes(fileName, bytes)) {
            return false;
        }
        // Again on what was read: the file may have changed in between.
        reason = headerProblem(bytes, bytes.size());
    }
    // The counts come from the records themselves: a header that claims other totals would show
    // wrong bets and money, call a full list empty or keep expansion from running.
    RecordCounts counts;
    if (reason.isEmpty()) {
        counts = countRecords(reinterpret_cast<const uint8_t*>(bytes.constData()) + HeaderSize,
                              (bytes.size() - HeaderSize) / LineSize);
        if (counts.badRecord >= 0) {
            reason = QStringLiteral("第 %1 条记录第 %2 场的数据 0x%3 不是有效的选号")
                         .arg(counts.badRecord + 1)
                         .arg(counts.badMatch + 1)
                         .arg(uint(counts.badByte), 2, 16, QChar(u'0'));
        } else if (counts.total > MaxCount) {
            reason = QStringLiteral("总注数超过 %1 注的上限").arg(MaxCount);
        }
    }
    if (!reason.isEmpty()) {
        return fail(
            QStringLiteral("文件 %1 不是有效的投注结果文件：%2。").arg(QDir::toNativeSeparators(fileName), reason));
    }
    const int32_t headerTotal = readInt32(bytes.constData());
    const int32_t headerCompounds = readInt32(bytes.constData() + 12);
    adoptBlock(std::move(bytes));
    // A compound count above 0 only says the list may hold compounds; it is wrong when it hides
    // compounds that are there, or is negative.
    const bool compoundsOk = headerCompounds >= 0 && (headerCompounds > 0 || counts.compounds == 0);
    if (headerTotal != counts.total || !compoundsOk) {
        qCWarning(lcBets).noquote()
            << QStringLiteral(
                   "投注结果文件 %1 的文件头有误（总注数 %2，复式数 %3），已按记录更正为总注数 %4，复式数 %5。")
                   .arg(QDir::toNativeSeparators(fileName))
                   .arg(headerTotal)
                   .arg(headerCompounds)
                   .arg(counts.total)
                   .arg(compoundsOk ? headerCompounds : counts.compounds);
        m_totalBets = int32_t(counts.total);
        if (!compoundsOk) {
            m_compoundCount = int32_t(counts.compounds);
        }
        WriteHeader();
    }
    return true;
}

QByteArray TChipStreamBase::NewBlock(int64_t records)
{
    const qsizetype size = HeaderSize + records * LineSize;
    QByteArray block = takeSpare(size);
    if (!block.isNull()) {
        block.resize(size);
    } else if (size >= qsizetype(2 * kHugePage)) {
        // A mapping of whole huge pages is placed on a huge-page boundary by the system, so the
        // block is huge pages from end to end instead of only between its first and last boundary
        // (whose edges would take up to a thousand small faults). Where the system places it
        // otherwise, or refuses huge pages, the advice does nothing and the block works as any.
        block.reserve(qsizetype(alignUp(uintptr_t(size) + kAllocOverhead, kHugePage)) - kAllocOverhead);
        block.resize(size);
        const uintptr_t start = alignDown(reinterpret_cast<uintptr_t>(block.data()), kPage);
        const uintptr_t end = alignDown(reinterpret_cast<uintptr_t>(block.data()) + block.capacity(), kPage);
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    } else {
        block = QByteArray(size, Qt::Uninitialized);
    }
    std::memset(block.data(), 0, HeaderSize);
    return block;
}

void TChipStreamBase::RecycleBlock(QByteArray block)
{
    if (block.capacity() < kSpareMin || !block.isDetached()) {
        return;
    }
    SpareBlocks& pool = spares();
    std::lock_guard guard(pool.mutex);
    QByteArray* smallest = &pool.blocks[0];
    for (QByteArray& b : pool.blocks) {
        if (b.capacity() < smallest->capacity()) {
            smallest = &b;
        }
    }
    if (smallest->capacity() < block.capacity()) {
        // The block given up is freed after the lock is let go, as `block` goes out of scope.
        smallest->swap(block);
    }
}

void TChipStreamBase::PrepareSpare(int64_t records)
{
    SpareBlocks& pool = spares();
    if (pool.mapping.valid()) {
        return;
    }
    pool.mapping = std::async(std::launch::async, [records] {
        try {
            QByteArray block = NewBlock(records);
            // One write a page maps it; huge pages take one write each.
            for (qsizetype at = 0; at < block.size(); at += qsizetype(kPage)) {
                block.data()[at] = 0;
            }
            RecycleBlock(std::move(block));
        } catch (const std::bad_alloc&) {
            // Without the spare the first list maps its own memory.
        }
    });
}

void TChipStreamBase::WaitForSpare()
{
    SpareBlocks& pool = spares();
    if (pool.mapping.valid()) {
        pool.mapping.wait();
    }
}

QByteArray TChipStreamBase::Bytes() const
{
    return m_data;
}

void TChipStreamBase::LoadBytes(QByteArray bytes)
{
    adoptBlock(std::move(bytes));
}

bool TChipStreamBase::TakeRecords(QByteArray block, int64_t records, int64_t compounds, int64_t totalBets)
{
    if (!checkTotal(records) || !checkTotal(totalBets)) {
        return false;
    }
    const qsizetype size = HeaderSize + records * LineSize;
    block.resize(size);
    if (block.capacity() - size >= kSpareMin && block.isDetached()) {
        // Room the list will not use (a block sized for the worst case): its pages go back now.
        const uintptr_t start = alignUp(reinterpret_cast<uintptr_t>(block.constData()) + size + 1, kPage);
        const uintptr_t end = alignDown(reinterpret_cast<uintptr_t>(block.constData()) + block.capacity(), kPage);
        if (end > start) {
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
        }
    }
    RecycleBlock(std::exchange(m_data, std::move(block)));
    m_totalBets = int32_t(totalBets);
    m_recordCount = int32_t(records);
    m_recordSize = LineSize;
    m_compoundCount = int32_t(compounds);
    WriteHeader();
    m_pos = HeaderSize;
    return true;
}
