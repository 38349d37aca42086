/*
 * Creates scratch files in the run folder and deletes files when the object holding their names is
 * destroyed. GetTempFile records each new file in the context's list, whose mutex lets several
 * threads add names at once.
 */
#include "engine/base/QmTempFile.h"

#include <QFile>

#include "engine/base/AppContext.h"
#include "engine/base/QmId.h"

#include <fcntl.h>
#include <unistd.h>

TQmTempFileList::~TQmTempFileList()
{
    // Takes no lock, so no other thread may still be using the list.
    for (const QString& file : std::as_const(m_files)) {
        QFile::remove(file);
    }
}

void TQmTempFileList::Add(const QString& fileName)
{
    std::lock_guard guard(m_lock);
    m_files.append(fileName);
}

QStringList TQmTempFileList::Files() const
{
    std::lock_guard guard(m_lock);
    return m_files;
}

TRemovedOnExit::TRemovedOnExit(QStringList files)
    : m_files(std::move(files))
{
}

TRemovedOnExit::~TRemovedOnExit()
{
    RemoveAll();
}

// May be called early; the destructor then tries again, and removing a missing file merely fails.
void TRemovedOnExit::RemoveAll() const
{
    for (const QString& file : m_files) {
        QFile::remove(file);
    }
}

QString GetWindowsTempDir()
{
    return AppContext::current().runFolder() + u'/';
}

QString GetTempFile(const QString& suffix)
{
    AppContext& ctx = AppContext::current();
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString name = GetWindowsTempDir() + u'~' + GenId() + u'_' + suffix;
        // A name that already exists makes open fail, and the next attempt uses a new id. Only the
        // name is kept, so callers open the file again themselves.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ctx.tempFiles().Add(name);
            return name;
        }
    }
    return QString();
}
