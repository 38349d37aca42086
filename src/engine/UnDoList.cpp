#include "engine/UnDoList.h"

#include <QFileInfo>

#include "engine/AppContext.h"
#include "engine/ChipStream.h"
#include "engine/Progress.h"
#include "engine/QmTempFile.h"

TUnDoList::TUnDoList()
{
    SetCapacity(m_capacity);
}

void TUnDoList::SetCapacity(int n)
{
    if (n < 2) {
        n = 2; // one slot holds the state at the first undo: fewer leaves nothing to undo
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

bool TUnDoList::save(int index)
{
    TChipStream* stream = CurrentResultStream();
    const QString file = snapshot(index);
    return stream && !file.isEmpty() && stream->SaveBinary(file) >= 0;
}

void TUnDoList::load(int index)
{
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
    ProgressInfo(QStringLiteral("备份当前投注结果"));
    if (!save(m_current)) {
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
