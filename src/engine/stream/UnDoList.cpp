#include "engine/stream/UnDoList.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/base/QmTempFile.h"
#include "engine/stream/ChipStream.h"

namespace {

    // A snapshot is written in slices of this size; a ring going away stops between them.
    constexpr qint64 kWriteSlice = qint64(8) << 20;
    // Writes in flight at most; a further backup waits for the oldest.
    constexpr size_t kWritesInFlight = 2;

} // namespace

TUnDoList::TUnDoList()
{
    SetCapacity(m_capacity);
}

TUnDoList::~TUnDoList()
{
    // The snapshot files are scratch files of this ring alone: a write still running is not needed.
    m_abandon = true;
    Flush();
}

void TUnDoList::SetCapacity(int n)
{
    if (n < 2) {
        n = 2; // one slot holds the state at the first undo: fewer leaves nothing to undo
    }
    if (n != m_capacity && m_top > 0) {
        // The snapshots were placed by the old size of the ring: under another size an undo would
        // bring back a different list. The ring starts anew.
        Flush();
        m_current = 0;
        m_top = 0;
        m_newestIndex = -1;
        TChipStreamBase::RecycleBlock(std::exchange(m_newest, QByteArray()));
    }
    m_capacity = n;
    for (qsizetype i = m_files.size(); i < n; ++i) {
        m_files.append(GetTempFile(QStringLiteral("undo%1.tmp").arg(i + 1)));
    }
}

QString TUnDoList::snapshot(int index) const
{
    return m_files.value(index % m_capacity);
}

// Snapshots are scratch files of this run: written plainly, with no sync to disk.
bool TUnDoList::writeSnapshot(const QString& file, QByteArray bytes, const std::atomic<bool>* abandon)
{
    // At the ordinary priority: an undo to an older snapshot or the exit waits for this write, and a
    // thread that only takes idle time may not get any for seconds on a busy machine.
    // Written over the slot's last snapshot, not after truncating it: the file's pages and blocks
    // are taken again instead of being freed and found anew.
    QFile f(file);
    bool written = f.open(QIODevice::ReadWrite);
    bool abandoned = false;
    for (qint64 at = 0; written && at < bytes.size(); at += kWriteSlice) {
        if (abandon->load(std::memory_order_relaxed)) {
            abandoned = true;
            break;
        }
        const qint64 slice = std::min<qint64>(kWriteSlice, bytes.size() - at);
        written = f.write(bytes.constData() + at, slice) == slice;
    }
    written = written && !abandoned && f.resize(bytes.size());
    // The list may have been replaced meanwhile: then its block is ours alone, for the next list.
    TChipStreamBase::RecycleBlock(std::move(bytes));
    if (!written) {
        f.remove();
        if (!abandoned) {
            qWarning() << "undo snapshot could not be written:" << file << f.errorString();
        }
        return false;
    }
    return true;
}

TUnDoList::WriteHold::WriteHold(TUnDoList& ring)
    : m_ring(ring)
{
    ++m_ring.m_holds;
}

TUnDoList::WriteHold::~WriteHold()
{
    if (--m_ring.m_holds == 0) {
        m_ring.releaseWrites();
    }
}

void TUnDoList::releaseWrites()
{
    if (m_released.valid()) {
        m_release.set_value();
        m_release = {};
        m_released = {};
    }
}

bool TUnDoList::Flush()
{
    releaseWrites();
    bool ok = true;
    for (Write& w : m_writes) {
        ok = w.done.get() && ok;
    }
    m_writes.clear();
    return ok;
}

bool TUnDoList::keep(int index)
{
    TChipStream* stream = CurrentResultStream();
    const QString file = snapshot(index);
    if (!stream || file.isEmpty()) {
        return false;
    }
    while (!m_writes.empty() && m_writes.front().done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        m_writes.pop_front();
    }
    if (m_writes.size() >= kWritesInFlight) {
        releaseWrites();
        m_writes.front().done.wait();
        m_writes.pop_front();
    }
    stream->WriteHeader();
    // The snapshot before is in its file (or on its way there): its block may serve the next list.
    TChipStreamBase::RecycleBlock(std::exchange(m_newest, stream->Bytes()));
    m_newestIndex = index;
    // After the write before it: two writes to one slot must land in the order they were made.
    std::shared_future<bool> before = m_writes.empty() ? std::shared_future<bool>() : m_writes.back().done;
    if (m_holds > 0 && !m_released.valid()) {
        m_released = m_release.get_future().share();
    }
    const std::shared_future<void> released = m_holds > 0 ? m_released : std::shared_future<void>();
    m_writes.push_back(
        {file,
         std::async(std::launch::async, [before, released, file, bytes = m_newest, abandon = &m_abandon]() mutable {
             if (before.valid()) {
                 before.wait();
             }
             if (released.valid()) {
                 released.wait();
             }
             return writeSnapshot(file, std::move(bytes), abandon);
         }).share()});
    return true;
}

void TUnDoList::load(int index)
{
    TChipStream* stream = CurrentResultStream();
    if (!stream) {
        return;
    }
    if (index == m_newestIndex && !m_newest.isNull()) {
        stream->LoadBytes(m_newest);
        return;
    }
    const QString file = snapshot(index);
    releaseWrites();
    // The file's last write, and with it those before it.
    for (auto w = m_writes.rbegin(); w != m_writes.rend(); ++w) {
        if (w->file == file) {
            w->done.wait();
            break;
        }
    }
    // A slot that was never written is skipped; the stream stays as it is.
    if (QFileInfo(file).size() > 0) {
        stream->LoadBinary(file);
    }
}

bool TUnDoList::Backup()
{
    if (!m_enabled) {
        return false;
    }
    ProgressInfo(QStringLiteral("备份当前投注结果"));
    if (!keep(m_current)) {
        return false;
    }
    ++m_current;
    m_top = m_current;
    return true;
}

bool TUnDoList::Undo()
{
    if (!m_enabled || m_current <= 0 || m_top - m_current >= m_capacity - 1) {
        return false;
    }
    // The first step back reads the snapshot just taken from memory, not from its file.
    QByteArray before;
    int beforeIndex = -1;
    if (m_current == m_top) {
        before = m_newest;
        beforeIndex = m_newestIndex;
        keep(m_current); // so that redo can come back to the state before the undo
    }
    --m_current;
    TChipStream* stream = CurrentResultStream();
    if (stream && beforeIndex == m_current && !before.isNull()) {
        stream->LoadBytes(std::move(before));
    } else {
        load(m_current);
    }
    return m_current > 0 && m_top - m_current < m_capacity - 1;
}

bool TUnDoList::Redo()
{
    if (!m_enabled || m_current >= m_top) {
        return false;
    }
    ++m_current;
    load(m_current);
    return m_current < m_top;
}
