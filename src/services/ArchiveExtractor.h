#pragma once

// Unpacks the archives the maker's servers hand out (7z, zip, tar and the other formats of
// libarchive) into a folder, and nowhere else: an archive with an absolute name, a ".." step, a
// link or a special file is refused before anything is written, and libarchive's secure flags keep
// every write from following a link out of the folder.

#include <QString>

class TArchiveExtractor
{
public:
    TArchiveExtractor() = delete;

    enum Result : int
    {
        Ok = 0,
        OpenFailed = 1,
        UnsafeEntry = 2,
        ReadFailed = 3,
        WriteFailed = 4,
        FolderFailed = 5,
    };

    // Every entry of the archive into the folder (made when missing). The password opens encrypted
    // entries; empty for none. Ok, or the failure with its reason in error; an archive without
    // entries (an empty file among them) is ReadFailed.
    static int
    Extract(const QString& archive, const QString& folder, const QString& password, QString* error = nullptr);

    // An entry name that stays inside its folder: not empty, relative, no ".." step ("\" counts as
    // "/", as archives made on Windows use it).
    static bool IsSafeEntryName(const QString& name);
};

// The archive into the folder; the third text is the archive's password (empty for none).
// TArchiveExtractor::Ok (0) when every entry was extracted.
int Extract7z(const QString& archive, const QString& folder, const QString& third, QString* error = nullptr);
