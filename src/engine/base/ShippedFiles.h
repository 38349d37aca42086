#pragma once

// The files the program ships (help pages, covering tables) and how they reach the program folder.
// A missing file is copied. A copy that is byte for byte a version shipped before is replaced by the
// shipped one, so that better tables reach program folders made by an older program. Any other copy
// was changed by the user: it stays, and the log says that the newer version was not installed.
// Earlier versions are known by their SHA-256 digests, kept in a list beside the shipped files.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class ShippedFiles
{
public:
    // Digests of earlier versions by path relative to the shipped root ("Matrix/kvr.dll").
    using History = QHash<QString, QSet<QByteArray>>;

    struct Result
    {
        // Paths relative to the roots, in the order met.
        QStringList installed;
        QStringList updated;
        QStringList kept;
        QStringList failed;
        // What the log should say, in the order met; report() writes it.
        QStringList warnings;
        QStringList notes;
    };

    // The lines of a digest list in the format of sha256sum: 64 hex digits, a space, an optional
    // '*', the relative path. Blank lines, lines starting with '#' and malformed lines are skipped.
    static History parseHistory(const QByteArray& text);

    // Brings every file below sourceRoot into targetRoot by the rules above. It logs nothing itself:
    // the program installs before its logs are open.
    static Result install(const QString& sourceRoot, const QString& targetRoot, const History& history);
    // Writes the result's warnings and notes to the log.
    static void report(const Result& result);

    // install() from the program's own resources into the program folder.
    static Result installBuiltIn(const QString& programFolder);

    static QByteArray digest(const QByteArray& bytes);
};
