#pragma once

// Undo and redo of the current result list: a ring of snapshot files of the current-result stream.
// With capacity n, one slot keeps the state at the first undo, so n - 1 undo steps are offered;
// later backups overwrite the oldest snapshots, and a backup after undo steps drops the redo path.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <future>

class TChipStream;

class TUnDoList
{
public:
    // The ring works on the stream the accessor gives at the time of each call (the current result).
    TUnDoList();
    ~TUnDoList();
    TUnDoList(const TUnDoList&) = delete;
    TUnDoList& operator=(const TUnDoList&) = delete;

    bool Enabled() const
    {
        return m_enabled;
    }
    void SetEnabled(bool enabled)
    {
        m_enabled = enabled;
    }
    int Capacity() const
    {
        return m_capacity;
    }
    int Current() const
    {
        return m_current;
    }
    int Top() const
    {
        return m_top;
    }
    const QStringList& Files() const
    {
        return m_files;
    }

    // Saves the current result as the next snapshot. False when disabled, or when there is no
    // current result or no snapshot file. The file is written in the background from the list as
    // it is now (a shared copy), so a long run can start at once; the next use of the ring waits for
    // it.
    bool Backup();
    // Steps back one snapshot; true while a further undo is possible.
    bool Undo();
    // Steps forward one snapshot; true while a further redo is possible.
    bool Redo();
    // Grows the snapshot names with the capacity; the names already made stay. A different capacity
    // drops the steps that could be undone or redone.
    void SetCapacity(int n);

private:
    QString snapshot(int index) const;
    bool save(int index);
    void load(int index);
    // Waits for the snapshot being written; false when writing it failed.
    bool finishPending();
    // Writes the bytes and lets go of them at once, so a list they came from can be recycled.
    static bool writeSnapshot(const QString& file, QByteArray bytes);

    bool m_enabled = true;
    QStringList m_files;
    int m_capacity = 5;
    int m_current = 0;
    int m_top = 0;
    std::future<bool> m_pending;
};

// The undo ring of the current context (engine/stream/StreamParts.h).
TUnDoList& UnDoList();
