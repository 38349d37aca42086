/*
 * Checks that unpacking an archive writes its files below the target folder and nowhere else, and
 * that a failure is reported with a status and a text. Each test of the fixture puts an archive
 * and a target into one temporary folder, runs Extract7z, and then looks at the status and at what
 * is on disk. Places an entry might escape to are chosen inside that temporary folder where
 * possible, so that a listing of it would show them. The last test checks the rule for entry names
 * alone, without an archive.
 */
#include "services/ArchiveExtractor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "TestArchive.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    class ArchiveExtractorTest : public ::testing::Test
    {
    protected:
        ArchiveExtractorTest()
            : target(t.folder() + "/target")
            , archive(t.folder() + "/packed")
        {
        }

        // Every file and folder below the temporary folder, except the archive.
        QStringList filesBelowRoot() const
        {
            QStringList files;
            // Hidden and System are included so that dot files and broken links are listed too.
            // Without them an escaped entry of that kind would go unnoticed.
            QDirIterator it(t.folder(),
                            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The home and config folders belong to the test context and not to the
                // extraction, so they are left out along with the archive.
                if (path != archive && !path.startsWith(t.folder() + "/home") &&
                    !path.startsWith(t.folder() + "/config")) {
                    // The extra 1 drops the slash after the folder, which turns a full path into a
                    // name such as "target".
                    files.append(path.mid(t.folder().size() + 1));
                }
            }
            // The iterator promises no order, so the names are sorted to make the list comparable.
            files.sort();
            return files;
        }

        // Must stay ahead of the two paths: members are initialised in the order of their
        // declaration, and both paths are built from t.folder().
        TestContext t;
        const QString target;
        const QString archive;
    };

    TEST_F(ArchiveExtractorTest, ExtractsEveryEntryIntoTheFolder)
    {
        const QByteArray chinese = QStringLiteral("数据").toUtf8();
        for (const TestArchiveFormat format :
             {TestArchiveFormat::SevenZip, TestArchiveFormat::Zip, TestArchiveFormat::Tar}) {
            // Clears what the previous format left behind, since its files would otherwise satisfy
            // the checks even if this format wrote nothing.
            QDir(target).removeRecursively();
            // The archive has the same name without a suffix in all three formats, so the format
            // has to be found from its contents. Com/ has an entry of its own while data/ has none
            // and must be created for its file. The "./" before readme.txt has to disappear.
            ASSERT_TRUE(writeTestArchive(archive,
                                         {{"Com/", {}, TestArchiveEntry::Dir},
                                          {"Com/Func/a.so", "library bytes"},
                                          {"./readme.txt", "hello"},
                                          {"data/" + chinese + ".txt", chinese}},
                                         format));
            QString error;
            ASSERT_EQ(Extract7z(archive, target, QString(), &error), TArchiveExtractor::Ok) << error.toStdString();
            EXPECT_TRUE(error.isEmpty());
            EXPECT_EQ(readFile(target + "/Com/Func/a.so"), QByteArray("library bytes"));
            EXPECT_EQ(readFile(target + "/readme.txt"), QByteArray("hello"));
            EXPECT_EQ(readFile(target + "/data/" + QStringLiteral("数据") + ".txt"), chinese);
        }
    }

    TEST_F(ArchiveExtractorTest, ReplacesFilesThatAreThere)
    {
        writeFile(target + "/a.txt", "old");
        ASSERT_TRUE(writeTestArchive(archive, {{"a.txt", "new"}}, TestArchiveFormat::SevenZip));
        EXPECT_EQ(Extract7z(archive, target, QString()), TArchiveExtractor::Ok);
        EXPECT_EQ(readFile(target + "/a.txt"), QByteArray("new"));
    }

    // A hostile archive is refused as a whole: not even its harmless entries are written.
    TEST_F(ArchiveExtractorTest, RefusesArchivesThatReachOutOfTheFolder)
    {
        // An absolute path outside the target but still inside the temporary folder, so that
        // filesBelowRoot would list the file if it were written.
        const QByteArray absolute = QFile::encodeName(t.folder() + "/absolute.txt");
        struct Case
        {
            const char* label;
            QList<TestArchiveEntry> entries;
            TestArchiveFormat format;
        };
        // The harmless good.txt comes first in each archive: an extractor that checked entries
        // while writing them would already have left it on disk. From the target, both "../x" and
        // "sub/../../x" lead to x in the temporary folder, where the listing would show it.
        const std::vector<Case> cases = {
            {"dot-dot", {{"good.txt", "ok"}, {"../x", "escaped"}}, TestArchiveFormat::SevenZip},
            {"dot-dot inside", {{"good.txt", "ok"}, {"sub/../../x", "escaped"}}, TestArchiveFormat::Zip},
            {"backslash dot-dot", {{"good.txt", "ok"}, {"..\\x", "escaped"}}, TestArchiveFormat::Tar},
            {"absolute", {{"good.txt", "ok"}, {absolute, "escaped"}}, TestArchiveFormat::Tar},
            {"symlink", {{"good.txt", "ok"}, {"link", {}, TestArchiveEntry::Symlink, "/etc"}}, TestArchiveFormat::Tar},
            {"hard link",
             {{"good.txt", "ok"}, {"hard", {}, TestArchiveEntry::Hardlink, "/etc/passwd"}},
             TestArchiveFormat::Tar},
        };
        for (const Case& c : cases) {
            QDir(target).removeRecursively();
            ASSERT_TRUE(writeTestArchive(archive, c.entries, c.format)) << c.label;
            QString error;
            EXPECT_EQ(Extract7z(archive, target, QString(), &error), TArchiveExtractor::UnsafeEntry) << c.label;
            EXPECT_FALSE(error.isEmpty()) << c.label;
            // The target folder itself may be created, but it has to be empty: good.txt inside it
            // would appear as "target/good.txt" and fail the comparison.
            EXPECT_EQ(filesBelowRoot(), QStringList{"target"}) << c.label;
        }
    }

    TEST_F(ArchiveExtractorTest, NeverWritesThroughALinkInTheFolder)
    {
        const QString outside = t.folder() + "/outside";
        QDir().mkpath(outside);
        QDir().mkpath(target);
        // The entry's name, data/x.txt, is harmless in itself. The danger lies in the target,
        // where data is already a link to a folder outside, so checking names alone would not stop
        // this write.
        ASSERT_TRUE(QFile::link(outside, target + "/data"));
        ASSERT_TRUE(writeTestArchive(archive, {{"data/x.txt", "escaped"}}, TestArchiveFormat::SevenZip));
        QString error;
        EXPECT_NE(Extract7z(archive, target, QString(), &error), TArchiveExtractor::Ok);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(QFile::exists(outside + "/x.txt"));
    }

    TEST_F(ArchiveExtractorTest, BrokenArchivesFail)
    {
        writeFile(archive, "this is no archive at all");
        EXPECT_NE(Extract7z(archive, target, QString()), TArchiveExtractor::Ok);
        // An empty file reads as an archive without entries: no download to take as extracted.
        for (const QString& empty :
             {QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/archive_empty.zip"), archive + QStringLiteral(".tar")}) {
            QString why;
            // The fixture is used as it stands, while the other archive is first written here with
            // no entries.
            if (!empty.startsWith(QStringLiteral(LANTU_FIXTURES_DIR))) {
                ASSERT_TRUE(writeTestArchive(empty, {}, TestArchiveFormat::Zip));
            }
            EXPECT_EQ(Extract7z(empty, target, QString(), &why), TArchiveExtractor::ReadFailed) << empty.toStdString();
            EXPECT_TRUE(why.contains(QStringLiteral("没有文件"))) << why.toStdString();
        }
        // A file that is not there has a status of its own, so a caller can tell it from an
        // archive that opened but could not be read.
        EXPECT_EQ(Extract7z(t.folder() + "/missing.7z", target, QString()), TArchiveExtractor::OpenFailed);

        ASSERT_TRUE(writeTestArchive(archive, {{"a.txt", QByteArray(100000, 'a')}}, TestArchiveFormat::Zip));
        QByteArray cut = readFile(archive);
        // A zip file keeps its directory of entries at the end, so the half that is left has lost
        // it, as a download that broke off would.
        cut.truncate(cut.size() / 2);
        writeFile(archive, cut);
        QString error;
        EXPECT_NE(Extract7z(archive, target, QString(), &error), TArchiveExtractor::Ok);
        EXPECT_FALSE(error.isEmpty());
    }

    TEST(ArchiveEntryNameTest, SafeNames)
    {
        // Two dots count when they are a whole part of the path, so "a..b/c" is accepted while
        // "a/../../b" climbs one level above the start. A backslash separates parts just as a
        // slash does, and a leading one makes the name absolute. The empty name and "./" are
        // refused because they name no file.
        const std::vector<std::pair<QString, bool>> cases = {
            {"a.txt", true},
            {"Com/Func/a.so", true},
            {"./a.txt", true},
            {"a..b/c", true},
            {"../a", false},
            {"a/../../b", false},
            {"a\\..\\..\\b", false},
            {"/etc/passwd", false},
            {"\\etc\\passwd", false},
            {"", false},
            {"./", false},
        };
        for (const auto& [name, safe] : cases) {
            EXPECT_EQ(TArchiveExtractor::IsSafeEntryName(name), safe) << name.toStdString();
        }
    }

} // namespace
