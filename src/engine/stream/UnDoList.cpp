#include "engine/stream/UnDoList.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "engine/base/AppContext.h"
#include "engine/base/Progress.h"
#include "engine/base/QmTempFile.h"
#include "engine/stream/ChipStream.h"

TUnDoList::TUnDoList()
{
    SetCapacity(m_capacity);
}

TUnDoList::~TUnDoList()
{
    finishPending();
}

void TUnDoList::SetCapacity(int n)
{
    if (n < 2) {
        n = 2; // one slot holds the state at the first undo: fewer leaves nothing to undo
    }
    if (n != m_capacity && m_top > 0) {
        // The snapshots were placed by the old size of the ring: under another size an undo would
        // bring back a different list. The ring starts anew.
        finishPending();
        m_current = 0;
        m_top = 0;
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
bool TUnDoList::writeSnapshot(const QString& file, QByteArray bytes)
{
    // At the ordinary priority: the next run, an undo or the exit waits for this write, and a thread
    // that only takes idle time may not get any for seconds on a busy machine.
    // Written over the slot's last snapshot, not after truncating it: the file's pages and blocks
    // are taken again instead of being freed and found anew.
    QFile f(file);
    const bool written = f.open(QIODevice::ReadWrite) && f.write(bytes) == bytes.size() && f.resize(bytes.size());
    // The list may have been replaced meanwhile: then its block is ours alone, for the next list.
    TChipStreamBase::RecycleBlock(std::move(bytes));
    if (!written) {
        f.remove();
        qWarning() << "undo snapshot could not be written:" << file << f.errorString();
        return false;
    }
    return true;
}

bool TUnDoList::finishPending()
{
    return m_pending.valid() ? m_pending.get() : true;
}

bool TUnDoList::save(int index)
{
    TChipStream* stream = CurrentResultStream();
    const QString file = snapshot(index);
    if (!stream || file.isEmpty()) {
        return false;
    }
    stream->WriteHeader();
    return writeSnapshot(file, stream->Bytes());
}

void TUnDoList::load(int index)
{
    finishPending();
    TChipStream* stream = CurrentResultStream();
    const QString file = snapshot(index);
    // A slot that was never written is skipped; the stream stays as it is.
    if (stream && QFileInfo(file).size() > 0) {
        stream->LoadBinary(file);
    }
}

bool TUnDoList::Backup()
{
    if (!m_enabled) {
        return false;
    }
    finishPending();
    ProgressInfo(QStringLiteral("备份当前投注结果"));
    TChipStream* stream = CurrentResultStream();
    const QString file = snapshot(m_current);
    if (!stream || file.isEmpty()) {
        return false;
    }
    stream->WriteHeader();
    m_pending = std::async(std::launch::async, &TUnDoList::writeSnapshot, file, stream->Bytes());
    ++m_current;
    m_top = m_current;
    return true;
}

bool TUnDoList::Undo()
{
    if (!m_enabled || m_current <= 0 || m_top - m_current >= m_capacity - 1) {
        return false;
    }
    finishPending();
    if (m_current == m_top) {
        save(m_current); // so that redo can come back to the state before the undo
    }
    --m_current;
    load(m_current);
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
