// Shipped files reach the program folder: missing ones are copied, unchanged older versions are
// replaced, copies the user changed stay and the log says so.

#include "engine/base/ShippedFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

#include "TestContext.h"

#include <gtest/gtest.h>

namespace {

    // Paths relative to both the shipped folder and the program folder; the same text is the key
    // in the history.
    const QString Table = QStringLiteral("Matrix/kvr.dll");
    const QString Page = QStringLiteral("help/index.htm");

    // Collects the warnings of one scope.
    class WarningLog
    {
    public:
        // Qt has one message handler for the process, a plain function without an object, so the
        // lines are static. Starting a log empties them; a second log inside the scope of the
        // first would wipe what the first had collected.
        WarningLog()
        {
            s_lines.clear();
            m_previous = qInstallMessageHandler(&WarningLog::handler);
        }
        ~WarningLog()
        {
            // Puts the former handler back, so messages after the scope go where they went before.
            qInstallMessageHandler(m_previous);
        }
        static const QStringList& lines()
        {
            return s_lines;
        }

    private:
        static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
        {
            // Messages of other kinds are dropped while the log is in place; they do not reach the
            // former handler.
            if (type == QtWarningMsg) {
                s_lines << message;
            }
        }

        static inline QStringList s_lines;
        QtMessageHandler m_previous = nullptr;
    };

    // A shipped and a program folder side by side in a temporary folder, which QTemporaryDir
    // removes with the object. The paths are only names: neither folder exists until something
    // writes there.
    struct Folders
    {
        QTemporaryDir dir;
        QString source() const
        {
            return dir.filePath(QStringLiteral("ship"));
        }
        QString target() const
        {
            return dir.filePath(QStringLiteral("home"));
        }
    };

    // One history line as sha256sum writes it in text mode: digest, two spaces, path.
    QByteArray historyLine(const QByteArray& bytes, const QString& path)
    {
        return ShippedFiles::digest(bytes) + "  " + path.toUtf8() + '\n';
    }

} // namespace

// The copy is judged by its digest. Equal to the shipped file it is left alone, equal to a version
// listed for the same path it is replaced, and with other contents it counts as the user's and
// stays.
TEST(ShippedFiles, CopyInTheProgramFolderDecidesWhatHappens)
{
    enum class Outcome
    {
        Installed,
        Updated,
        Kept,
        Untouched
    };
    struct Case
    {
        const char* name;
        // No value means there is no file; an empty array means a file of no bytes, which is kept
        // like a changed one.
        std::optional<QByteArray> present;
        Outcome outcome;
    };
    const QByteArray shipped = "covering table, version 2";
    const QByteArray older = "covering table, version 1";
    // Listed in the history, but under the help page's path. Found as the table it must count as
    // unknown, so digests may not be looked up without their path.
    const QByteArray otherFilesOlder = "help page, version 1";
    const Case cases[] = {
        {"missing", std::nullopt, Outcome::Installed},
        {"the shipped version", shipped, Outcome::Untouched},
        {"an older shipped version", older, Outcome::Updated},
        {"changed by the user", QByteArray("my own table"), Outcome::Kept},
        {"an older version of another file", otherFilesOlder, Outcome::Kept},
        {"empty", QByteArray(), Outcome::Kept},
    };
    const ShippedFiles::History history =
        ShippedFiles::parseHistory(historyLine(older, Table) + historyLine(otherFilesOlder, Page));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        writeFile(f.source() + u'/' + Table, shipped);
        if (c.present) {
            writeFile(f.target() + u'/' + Table, *c.present);
        }
        WarningLog log;
        // In the "missing" case even the target folder is not there yet, so the install has to
        // create the path as well.
        const ShippedFiles::Result r = ShippedFiles::install(f.source(), f.target(), history);
        ShippedFiles::report(r);

        // An untouched file appears in none of the four lists.
        EXPECT_EQ(r.installed, c.outcome == Outcome::Installed ? QStringList{Table} : QStringList{});
        EXPECT_EQ(r.updated, c.outcome == Outcome::Updated ? QStringList{Table} : QStringList{});
        EXPECT_EQ(r.kept, c.outcome == Outcome::Kept ? QStringList{Table} : QStringList{});
        EXPECT_TRUE(r.failed.isEmpty());
        // The optional is read only for kept files, and the kept cases all have a copy present.
        const QByteArray expected = c.outcome == Outcome::Kept ? *c.present : shipped;
        EXPECT_EQ(readFile(f.target() + u'/' + Table), expected);
        if (c.outcome == Outcome::Kept) {
            // A kept file gives exactly one warning, naming it; the other outcomes are silent.
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines().front().contains(QStringLiteral("was not installed")));
            EXPECT_TRUE(log.lines().front().contains(Table));
        } else {
            EXPECT_TRUE(log.lines().isEmpty());
        }
    }
}

TEST(ShippedFiles, InstalledCopiesAreTheUsersToChange)
{
    Folders f;
    const QString source = f.source() + u'/' + Table;
    writeFile(source, "new");
    // Resources are read-only; the copies must not be.
    QFile::setPermissions(source, QFile::ReadOwner);
    writeFile(f.target() + u'/' + Page, "old");
    writeFile(f.source() + u'/' + Page, "newer");
    // Only the page needs a history entry to be replaced; the table is installed without one
    // because no copy is in its place.
    const ShippedFiles::History history = ShippedFiles::parseHistory(historyLine("old", Page));

    const ShippedFiles::Result r = ShippedFiles::install(f.source(), f.target(), history);

    EXPECT_EQ(r.installed, QStringList{Table});
    EXPECT_EQ(r.updated, QStringList{Page});
    for (const QString& name : {Table, Page}) {
        EXPECT_TRUE(QFileInfo(f.target() + u'/' + name).permissions().testFlag(QFile::WriteOwner))
            << name.toStdString();
    }
    // Nothing is left behind beside the copies.
    QStringList files;
    // Hidden files are listed too, so a temporary file whose name starts with a point would also
    // be found.
    QDirIterator it(f.target(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(f.target()).relativeFilePath(it.next());
    }
    // The iterator promises no order. Sorting is by character code, so "Matrix" comes before
    // "help".
    files.sort();
    EXPECT_EQ(files, (QStringList{Table, Page}));
}

TEST(ShippedFiles, AFileThatCannotBeWrittenLeavesTheOthersAlone)
{
    Folders f;
    writeFile(f.source() + u'/' + Table, "new table");
    writeFile(f.source() + u'/' + Page, "new page");
    writeFile(f.target() + u'/' + Page, "old page");
    // A folder where the table should go: it can be neither read nor replaced.
    ASSERT_TRUE(QDir().mkpath(f.target() + u'/' + Table));
    const ShippedFiles::History history = ShippedFiles::parseHistory(historyLine("old page", Page));

    WarningLog log;
    const ShippedFiles::Result r = ShippedFiles::install(f.source(), f.target(), history);
    ShippedFiles::report(r);

    EXPECT_EQ(r.updated, QStringList{Page});
    // The test accepts the blocked table as failed or as kept, but it must be in one of the two
    // and not in both.
    EXPECT_EQ(r.failed.size() + r.kept.size(), 1);
    EXPECT_TRUE(QFileInfo(f.target() + u'/' + Table).isDir());
    EXPECT_EQ(readFile(f.target() + u'/' + Page), QByteArray("new page"));
    // The warning is for the table; updating the page adds none.
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(ShippedFiles, HistoryReadsTheLinesOfSha256sum)
{
    const QByteArray a = ShippedFiles::digest("a");
    const QByteArray b = ShippedFiles::digest("b");
    // Three of these lines count. The comment, the blank line, the 63-digit digest, the line
    // without a path and the plain text are skipped without spoiling the lines around them.
    const QByteArray text = "# versions\n"
                            "\n" +
                            a + "  Matrix/kvr.dll\n" +             // text mode
                            b.toUpper() + " *Matrix/kvr.dll\r\n" + // binary mode, upper-case digits, CR LF
                            a + "  help/index.htm\n" + a.left(63) + "  help/short.htm\n" + // a digit short
                            a + "  \n" +                                                   // no path
                            "not a digest at all\n";

    const ShippedFiles::History history = ShippedFiles::parseHistory(text);

    EXPECT_EQ(history.size(), 2);
    // Both lines for the table gather under one path, and the upper-case digest is stored in lower
    // case, so it equals what digest returns.
    EXPECT_EQ(history.value(QStringLiteral("Matrix/kvr.dll")), (QSet<QByteArray>{a, b}));
    EXPECT_EQ(history.value(QStringLiteral("help/index.htm")), QSet<QByteArray>{a});
}

TEST(ShippedFiles, BuiltInHistoryKnowsEveryShippedFile)
{
    QFile file(QStringLiteral(":/ship-history.sha256"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ShippedFiles::History history = ShippedFiles::parseHistory(file.readAll());

    for (const QString& table :
         {QStringLiteral("Matrix/kvr.dll"), QStringLiteral("Matrix/dpo.dll"), QStringLiteral("Matrix/muvu.dll")}) {
        EXPECT_FALSE(history.value(table).isEmpty()) << table.toStdString();
    }
    // The other direction: a path in the history that is no longer shipped fails here.
    for (auto it = history.cbegin(); it != history.cend(); ++it) {
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(":/ship/") + it.key())) << it.key().toStdString();
    }
    // The list must know every file as shipped now, or the next version could not replace it.
    const QString root = QStringLiteral(":/ship");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile shipped(path);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The 1 is for the slash: ":/ship" has 6 characters, so ":/ship/Matrix/kvr.dll" from 7 on
        // is "Matrix/kvr.dll", the form of the history's keys.
        const QString relative = path.mid(root.size() + 1);
        EXPECT_TRUE(history.value(relative).contains(ShippedFiles::digest(shipped.readAll())))
            << relative.toStdString() << ": run scripts/ship-history";
    }
}
