#pragma once

// Scratch files of a run. Their names carry an object id; every one is deleted when the list goes
// at the end of the run.

#include <QString>
#include <QStringList>

#include <mutex>

class TQmTempFileList
{
public:
    TQmTempFileList() = default;
    ~TQmTempFileList();
    TQmTempFileList(const TQmTempFileList&) = delete;
    TQmTempFileList& operator=(const TQmTempFileList&) = delete;

    void Add(const QString& fileName);
    QStringList Files() const;

private:
    mutable std::mutex m_lock;
    QStringList m_files;
};

// Removes its files when it goes, on every way out of the scope that holds it.
class TRemovedOnExit
{
public:
    explicit TRemovedOnExit(QStringList files);
    ~TRemovedOnExit();
    TRemovedOnExit(const TRemovedOnExit&) = delete;
    TRemovedOnExit& operator=(const TRemovedOnExit&) = delete;

    void RemoveAll() const;

private:
    QStringList m_files;
};

// The folder of scratch files, with a trailing "/": the private run folder.
QString GetWindowsTempDir();
// A new scratch file "~" + id + "_" + suffix in the run folder, created empty and exclusively (so no
// other process can have put a file or link there first) and registered for deletion at exit.
// Empty when the file could not be created.
QString GetTempFile(const QString& suffix);
