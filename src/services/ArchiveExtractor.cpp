/*
 * Unpacks an archive into a folder through libarchive and refuses it when an entry is a link, a
 * special file or has a name leading out of the folder. Extract walks the archive twice: the first
 * pass checks every entry and writes nothing, the second opens the file anew, checks again and
 * copies the data block by block. Both passes use the same helpers for names and refusals, so they
 * judge alike. The result is a code, with a readable reason in error when the caller wants one.
 * Files finished before a failure in the second pass stay on disk.
 */
#include "services/ArchiveExtractor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <memory>

#include "engine/base/Gbk.h"
#include "services/ArchiveHandles.h"

namespace {

    constexpr size_t ReadBlockSize = 64 * 1024;
    // Extracted files replace old ones atomically; no write follows a link; no ".." is resolved.
    // Absolute names are refused by the checks above libarchive, since every path handed to it is the
    // absolute path inside the target folder.
    constexpr int DiskFlags = ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                              ARCHIVE_EXTRACT_SAFE_WRITES;

    // Sets the reason if asked for and passes the code through, so each failure can leave in one
    // return statement.
    int failed(QString* error, int code, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return code;
    }

    QString libraryError(struct archive* a)
    {
        const char* text = archive_error_string(a);
        // libarchive gives a null pointer when it has no message to report.
        return text ? QString::fromLocal8Bit(text) : QString();
    }

    // The entry's name: UTF-8 where the archive says so, else its bytes read as UTF-8 or, failing
    // that, as GBK (archives made on Chinese Windows).
    QString archiveEntryName(struct archive_entry* entry)
    {
        if (const char* utf8 = archive_entry_pathname_utf8(entry)) {
            return QString::fromUtf8(utf8);
        }
        const char* raw = archive_entry_pathname(entry);
        if (!raw) {
            return QString();
        }
        const QByteArray bytes(raw);
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder(bytes);
        return decoder.hasError() ? Gbk::decode(bytes) : text;
    }

    // The name as a clean relative path ("" for the folder itself); safe is false when it is absolute
    // or steps out with "..".
    QString cleanEntryName(const QString& name, bool& safe)
    {
        QString path = name;
        // Done before the checks, so that "..\x" is split and caught like "../x".
        path.replace(u'\\', u'/');
        safe = !path.startsWith(u'/');
        QStringList kept;
        // "a/./b//c" becomes "a/b/c" and "./" becomes "". A ".." is dropped, not resolved:
        // "a/../b" gives "a/b" with safe false, so callers must look at safe before using the
        // result.
        for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
            if (part == QLatin1StringView("..")) {
                safe = false;
            } else if (part != QLatin1StringView(".")) {
                kept.append(part);
            }
        }
        return kept.join(u'/');
    }

    // Why the entry may not be extracted; empty when it may.
    QString refusal(struct archive_entry* entry, const QString& name, bool safe)
    {
        if (!safe) {
            return QStringLiteral("压缩包中的文件名不安全，已拒绝解压：%1").arg(name);
        }
        const mode_t type = archive_entry_filetype(entry);
        // A hard link is recognized by its own field, since its file type can be that of a regular
        // file.
        if (archive_entry_hardlink(entry) || type == AE_IFLNK) {
            return QStringLiteral("压缩包中含有链接，已拒绝解压：%1").arg(name);
        }
        if (type != AE_IFREG && type != AE_IFDIR) {
            return QStringLiteral("压缩包中含有特殊文件，已拒绝解压：%1").arg(name);
        }
        return QString();
    }

    TArchiveReader openArchive(const QString& archive, const QString& password)
    {
        TArchiveReader a(archive_read_new());
        if (!a) {
            return nullptr;
        }
        // libarchive accepts filters and formats only before the archive is opened.
        archive_read_support_filter_all(a.get());
        archive_read_support_format_all(a.get());
        if (!password.isEmpty()) {
            archive_read_add_passphrase(a.get(), password.toUtf8().constData());
        }
        if (archive_read_open_filename(a.get(), QFile::encodeName(archive).constData(), ReadBlockSize) != ARCHIVE_OK) {
            return nullptr;
        }
        return a;
    }

} // namespace

bool TArchiveExtractor::IsSafeEntryName(const QString& name)
{
    bool safe = false;
    const QString clean = cleanEntryName(name, safe);
    // Stricter than Extract about the folder itself: "./" is turned down here, while Extract
    // merely passes over it.
    return safe && !clean.isEmpty();
}

int TArchiveExtractor::Extract(const QString& archive, const QString& folder, const QString& password, QString* error)
{
    if (error) {
        error->clear();
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return failed(error, FolderFailed, QStringLiteral("无法创建文件夹：%1").arg(folder));
    }
    // No link in the folder's own path, or the secure check would refuse every entry.
    const QString base = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so it can only be asked after
    // mkpath.
    if (base.isEmpty()) {
        return failed(error, FolderFailed, QStringLiteral("无法创建文件夹：%1").arg(folder));
    }

    // First pass: every name and type is checked before anything is written.
    {
        // The reader only moves forward, so this one is closed with the block and the second pass
        // opens its own.
        TArchiveReader a = openArchive(archive, password);
        if (!a) {
            return failed(error, OpenFailed, QStringLiteral("无法打开压缩包：%1").arg(archive));
        }
        struct archive_entry* entry = nullptr;
        int rc = ARCHIVE_OK;
        qint64 entries = 0;
        // An entry that comes with ARCHIVE_WARN is still usable. The loop ends at the end of the
        // archive or on an error, and rc tells the two apart afterwards.
        while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
            ++entries;
            const QString name = archiveEntryName(entry);
            bool safe = false;
            // Only safe matters in this pass; the cleaned name is not needed yet.
            cleanEntryName(name, safe);
            const QString why = refusal(entry, name, safe);
            if (!why.isEmpty()) {
                return failed(error, UnsafeEntry, why);
            }
        }
        // Tested before the entry count, so a file damaged at its first header is reported as
        // damaged and not as empty. This pass asks for headers only, so damage in the file data
        // can still turn up in the second.
        if (rc != ARCHIVE_EOF) {
            return failed(error, ReadFailed, QStringLiteral("压缩包已损坏：%1 %2").arg(archive, libraryError(a.get())));
        }
        // libarchive reads an empty file as an empty archive; a download cut to nothing is no archive.
        if (entries == 0) {
            return failed(error, ReadFailed, QStringLiteral("压缩包中没有文件：%1").arg(archive));
        }
    }

    TArchiveReader a = openArchive(archive, password);
    TArchiveWriter disk(archive_write_disk_new());
    if (!a || !disk) {
        return failed(error, OpenFailed, QStringLiteral("无法打开压缩包：%1").arg(archive));
    }
    archive_write_disk_set_options(disk.get(), DiskFlags);

    struct archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const QString name = archiveEntryName(entry);
        bool safe = false;
        const QString clean = cleanEntryName(name, safe);
        // Checked again because the file was opened anew and may have changed since the first
        // pass.
        const QString why = refusal(entry, name, safe);
        if (!why.isEmpty()) {
            return failed(error, UnsafeEntry, why);
        }
        // The entry stands for the target folder itself, which already exists.
        if (clean.isEmpty()) {
            continue;
        }
        // The disk writer creates whatever path the entry carries, so the archive's own name is
        // replaced by the cleaned one below base.
        archive_entry_copy_pathname(entry, QFile::encodeName(base + u'/' + clean).constData());
        // libarchive's codes fall with severity (OK 0, WARN -20, FAILED -25, FATAL -30), so "below
        // WARN" lets warnings pass and stops on real failures.
        if (archive_write_header(disk.get(), entry) < ARCHIVE_WARN) {
            return failed(
                error, WriteFailed, QStringLiteral("无法解压文件：%1 %2").arg(clean, libraryError(disk.get())));
        }
        if (archive_entry_filetype(entry) == AE_IFREG) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            int data = ARCHIVE_OK;
            while ((data = archive_read_data_block(a.get(), &block, &size, &offset)) == ARCHIVE_OK) {
                // The block belongs to the reader and is valid only until the next read, so it is
                // written at once. Passing the offset on keeps gaps of sparse files in place.
                if (archive_write_data_block(disk.get(), block, size, offset) < ARCHIVE_WARN) {
                    return failed(
                        error, WriteFailed, QStringLiteral("无法解压文件：%1 %2").arg(clean, libraryError(disk.get())));
                }
            }
            // Stricter than the header loop: anything but a proper end of the data, even a
            // warning, counts as damage.
            if (data != ARCHIVE_EOF) {
                return failed(
                    error, ReadFailed, QStringLiteral("压缩包已损坏：%1 %2").arg(archive, libraryError(a.get())));
            }
        }
        // Finishing the entry here brings late write errors out while its name is known; with safe
        // writes this is also where the temporary file takes its final name.
        if (archive_write_finish_entry(disk.get()) < ARCHIVE_WARN) {
            return failed(
                error, WriteFailed, QStringLiteral("无法解压文件：%1 %2").arg(clean, libraryError(disk.get())));
        }
    }
    if (rc != ARCHIVE_EOF) {
        return failed(error, ReadFailed, QStringLiteral("压缩包已损坏：%1 %2").arg(archive, libraryError(a.get())));
    }
    // Closing applies the folder times libarchive has put off until the end, so it can still fail;
    // leaving it to the handle's cleanup would lose that error.
    if (archive_write_close(disk.get()) < ARCHIVE_WARN) {
        return failed(error, WriteFailed, QStringLiteral("无法解压文件：%1").arg(libraryError(disk.get())));
    }
    return Ok;
}

int Extract7z(const QString& archive, const QString& folder, const QString& third, QString* error)
{
    // third is used as the password; an empty one means that no passphrase is set.
    return TArchiveExtractor::Extract(archive, folder, third, error);
}
