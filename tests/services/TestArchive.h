#pragma once

// Archives built by a test with libarchive, hostile ones included.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <utility>

#include <archive.h>
#include <archive_entry.h>

struct TestArchiveEntry
{
    enum Kind
    {
        File,
        Dir,
        Symlink,
        Hardlink,
    };
    TestArchiveEntry(QByteArray entryName, QByteArray entryData = {}, Kind entryKind = File, QByteArray linkTarget = {})
        : name(std::move(entryName))
        , data(std::move(entryData))
        , kind(entryKind)
        , link(std::move(linkTarget))
    {
    }

    QByteArray name;
    QByteArray data;
    Kind kind = File;
    // Target of a link.
    QByteArray link;
};

enum class TestArchiveFormat
{
    SevenZip,
    Zip,
    Tar,
};

// Writes the entries, names exactly as given, to an archive file; false when libarchive refused.
inline bool writeTestArchive(const QString& path, const QList<TestArchiveEntry>& entries, TestArchiveFormat format)
{
    struct archive* a = archive_write_new();
    switch (format) {
    case TestArchiveFormat::SevenZip:
        archive_write_set_format_7zip(a);
        break;
    case TestArchiveFormat::Zip:
        archive_write_set_format_zip(a);
        break;
    case TestArchiveFormat::Tar:
        archive_write_set_format_pax_restricted(a);
        break;
    }
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const TestArchiveEntry& e : entries) {
        if (!ok) {
            break;
        }
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.constData());
        archive_entry_set_perm(entry, 0644);
        switch (e.kind) {
        case TestArchiveEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case TestArchiveEntry::Dir:
            archive_entry_set_filetype(entry, AE_IFDIR);
            archive_entry_set_perm(entry, 0755);
            break;
        case TestArchiveEntry::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.link.constData());
            break;
        case TestArchiveEntry::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.link.constData());
            break;
        }
        ok = archive_write_header(a, entry) == ARCHIVE_OK;
        if (ok && e.kind == TestArchiveEntry::File && !e.data.isEmpty()) {
            ok = archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        }
        archive_entry_free(entry);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}
