#pragma once

// Undo and redo of the current result list: a ring of snapshot files of the current-result stream.
// With capacity n, one slot keeps the state at the first undo, so n - 1 undo steps are offered;
// later backups overwrite the oldest snapshots, and a backup after undo steps drops the redo path.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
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
    // current result or no snapshot file. The newest snapshot stays in memory (the list's own block,
    // shared until one side writes) and is written to its file in the background, so a long run
    // starts at once and an undo to it reads no file.
    bool Backup();
    // Steps back one snapshot; true while a further undo is possible.
    bool Undo();
    // Steps forward one snapshot; true while a further redo is possible.
    bool Redo();
    // Grows the snapshot names with the capacity; the names already made stay. A different capacity
    // drops the steps that could be undone or redone.
    void SetCapacity(int n);
    // Waits until every snapshot is in its file; false when writing one failed.
    bool Flush();

    // While a hold lasts, the snapshots taken wait in memory before their files are written: a run
    // that starts right after its snapshot has every core and the memory to itself. The writes start
    // when the last hold ends, or as soon as something waits for them (Flush, an undo that reads a
    // file, a backup that finds two writes still to do).
    class WriteHold
    {
    public:
        explicit WriteHold(TUnDoList& ring);
        ~WriteHold();
        WriteHold(const WriteHold&) = delete;
        WriteHold& operator=(const WriteHold&) = delete;

    private:
        TUnDoList& m_ring;
    };

private:
    QString snapshot(int index) const;
    // The state at `index` becomes the newest snapshot and goes to its file in the background.
    bool keep(int index);
    void load(int index);
    // Writes the bytes and lets go of them at once, so a list they came from can be recycled. Stops
    // early, removing the file, once `abandon` is set: the ring is going away and nothing reads it.
    static bool writeSnapshot(const QString& file, QByteArray bytes, const std::atomic<bool>* abandon);
    // Lets the writes held so far start.
    void releaseWrites();

    bool m_enabled = true;
    QStringList m_files;
    int m_capacity = 5;
    int m_current = 0;
    int m_top = 0;
    // The newest snapshot and the index it was taken at (-1: none kept).
    QByteArray m_newest;
    int m_newestIndex = -1;
    // Writes that may still run, oldest first; each starts once the one before it is done.
    struct Write
    {
        QString file;
        std::shared_future<bool> done;
    };
    std::deque<Write> m_writes;
    // Holds in force, and what the writes taken under them wait for (no state: none held).
    int m_holds = 0;
    std::promise<void> m_release;
    std::shared_future<void> m_released;
    std::atomic<bool> m_abandon{false};
};

// The undo ring of the current context (engine/stream/StreamParts.h).
TUnDoList& UnDoList();
