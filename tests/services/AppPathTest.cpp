/*
 * Checks where the program keeps its folders, its stores and its identities, using a temporary
 * configuration folder in place of the user's own. A test usually puts a registry value, a shared
 * store or a blocking file in place, then calls InitAppPath and reads the outcome through the same
 * free functions the program uses. That order matters, because a client id is kept for the run
 * once it has been read. The fixture's helpers open the registry and the shared store separately
 * from the program, which lets a test change them from outside or see what was really written. The
 * last test needs no folder and checks how Qt messages become log lines.
 */
#include "services/AppPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/QmTempFile.h"
#include "services/DBIniFile.h"
#include "services/DbIni.h"
#include "services/ErrorLogRouter.h"
#include "services/QmDB.h"
#include "services/QmRegistry.h"
#include "services/QmUtils.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // The whole text must be a GUID in lower case without braces. The anchors keep a longer string
    // that merely contains one from passing.
    const QRegularExpression GuidText(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

    class AppPathTest : public ::testing::Test
    {
    protected:
        // The folder shared by programs of the same maker. It holds registry.ini and the shared
        // store, with the program's own data folder below it. The slash at the end lets file names
        // be appended directly.
        QString qmFolder() const
        {
            return t.configFolder() + QStringLiteral("/qm/");
        }
        QString dataFolder() const
        {
            return qmFolder() + QStringLiteral("lantu/");
        }
        // A new object over the same folder on each call, so a test can write a value through one
        // and read it back through another.
        TQmRegistry registry() const
        {
            return TQmRegistry(qmFolder());
        }
        // Writes the client id of the shared store as another of the maker's programs would.
        void putSharedClientId(const QString& id)
        {
            TQmRegistry reg = registry();
            // The store has to be opened under the seed from the registry in the same folder,
            // since the program opens it with that seed as well. It is destroyed on return, before
            // the program looks at the file.
            TDbIni store(qmFolder() + QStringLiteral("qm.user"), reg.StoreSeed(), qmFolder());
            ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
            ASSERT_TRUE(store.GetIniFile(QStringLiteral("qmprt"))->WriteString("sys", "ClientID", id));
        }
        // Reads through a store of its own, so the answer does not come from an id the program has
        // kept. An empty result means that no id is there.
        QString sharedClientId()
        {
            TQmRegistry reg = registry();
            TDbIni store(qmFolder() + QStringLiteral("qm.user"), reg.StoreSeed(), qmFolder());
            return store.GetIniFile(QStringLiteral("qmprt"))->ReadString("sys", "ClientID", QString());
        }

        TestContext t;
    };

    TEST_F(AppPathTest, FoldersLieBelowTheConfigurationFolder)
    {
        EXPECT_EQ(GetAppConfigDir(), t.configFolder());
        EXPECT_EQ(AppPath().QmFolder(), qmFolder());
        // Before the set-up, names stay bare.
        EXPECT_EQ(GetAppPathFile(QStringLiteral("CurChip.txt")), QStringLiteral("CurChip.txt"));

        QString error;
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu"), &error)) << error.toStdString();
        EXPECT_EQ(AppPath().DataFolder(), dataFolder());
        EXPECT_TRUE(QFileInfo(dataFolder()).isDir());
        EXPECT_EQ(GetAppPathFile(QStringLiteral("CurChip.txt")), dataFolder() + QStringLiteral("CurChip.txt"));
        // On disk the user store carries the suffix .v1, while its FileName below is plain "user".
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("user.v1")));
        ASSERT_NE(UserIni(), nullptr);
        EXPECT_EQ(UserIni()->FileName(), QStringLiteral("user"));
        // The program store opens in the program folder under the same seed.
        ASSERT_NE(QmDB(), nullptr);
        EXPECT_TRUE(QmDB()->isOpen());
        EXPECT_EQ(QmDB()->Store().FileName(), t.path("qm.cfg.v1"));
        // A second set-up changes nothing.
        TDBIniFile* ini = UserIni();
        EXPECT_TRUE(InitAppPath(QStringLiteral("lantu")));
        // Compares the pointers: a second call must not replace the store, because code that
        // already holds the result of UserIni() would be left with a stale pointer.
        EXPECT_EQ(UserIni(), ini);
    }

    TEST_F(AppPathTest, AFolderThatCannotBeMadeFailsTheSetUp)
    {
        // A regular file takes the name that the data folder needs, so the folder cannot be
        // created, whatever rights the user running the test has.
        writeFile(qmFolder() + QStringLiteral("lantu"), "a file where the data folder should be");
        QString error;
        EXPECT_FALSE(InitAppPath(QStringLiteral("lantu"), &error));
        EXPECT_FALSE(error.isEmpty());
        // After a failed set-up the user store stays null, so callers can see that there is none,
        // and the error text says why.
        EXPECT_EQ(UserIni(), nullptr);
    }

    TEST_F(AppPathTest, StoreSeedLivesInTheRegistryFile)
    {
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        const QString file = qmFolder() + QStringLiteral("registry.ini");
        // Read with the plain ini class and not through TQmRegistry, which pins the section and
        // the name under which the seed lies in the file.
        const QString seed = TExtIniFile(file).ReadString("Security", "StoreSeed", QString());
        EXPECT_EQ(seed.size(), 38);
        // Private to the user, and not in the program's settings file.
        EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
        EXPECT_FALSE(Gbk::decode(readFile(t.path("lantu.ini"))).contains(QStringLiteral("StoreSeed")));
        // Stores made under it open again in a later run.
        TQmRegistry again = registry();
        // A seed made afresh in each run would shut the program out of the stores it created
        // earlier, so a new registry object has to return the old one.
        EXPECT_EQ(again.StoreSeed(), seed);
    }

    TEST_F(AppPathTest, IdentitiesOfAFreshMachine)
    {
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        // The registry makes the client id, which then serves as the user id.
        const QString client = GetClientID();
        EXPECT_TRUE(GuidText.match(client).hasMatch()) << client.toStdString();
        EXPECT_EQ(registry().ReadString(QStringLiteral("SOFTWARE\\Qm\\sys"), QStringLiteral("qm"), QString()), client);
        EXPECT_EQ(UserID(), client);
        // The user store holds no id of its own: the default "none" comes back. UserID falls back
        // to the client id without saving it there.
        EXPECT_EQ(UserIni()->ReadString("sys", "id", "none"), QStringLiteral("none"));
        // A registry id is not copied into the shared store.
        EXPECT_TRUE(sharedClientId().isEmpty());
    }

    TEST_F(AppPathTest, AnIdAlreadyInTheSharedStoreWins)
    {
        const QString shared = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
        putSharedClientId(shared);
        // The registry gets a different id, so the test shows which source is asked first and not
        // merely that an id is found. Both must be in place before the first GetClientID.
        ASSERT_TRUE(registry().WriteString(QStringLiteral("SOFTWARE\\Qm\\sys"), QStringLiteral("qm"), "reg-id"));
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        EXPECT_EQ(GetClientID(), shared);
        EXPECT_EQ(UserID(), shared);
        EXPECT_EQ(UserIni()->ReadString("sys", "id", "none"), QStringLiteral("none"));
    }

    TEST_F(AppPathTest, ARegistryIdIsUsedButNotCopiedIntoTheSharedStore)
    {
        const QString reg = QStringLiteral("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
        ASSERT_TRUE(registry().WriteString(QStringLiteral("SOFTWARE\\Qm\\sys"), QStringLiteral("qm"), reg));
        // Works without InitAppPath: looking up the client id needs the configuration folder but
        // not the data folder or the user store.
        EXPECT_EQ(GetClientID(), reg);
        EXPECT_TRUE(sharedClientId().isEmpty());
    }

    TEST_F(AppPathTest, AStoredUserIdIsKept)
    {
        {
            ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
            // Forty hex digits without dashes, so this value cannot be mistaken for a client id
            // made during the test.
            ASSERT_TRUE(UserIni()->WriteString("sys", "id", "a9993e364706816aba3e25717850c26c9cd0d89d"));
        }
        // Stands for a later run of the program, with nothing set up yet. Its own temporary folder
        // would be empty, so it is pointed at the first one before InitAppPath opens the stores
        // there.
        TestContext later;
        // The same machine: the configuration folder of the first context.
        later.ctx().addPart(std::make_unique<TAppPath>(t.configFolder()));
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        // An id in the user store goes before the client id, which serves as the user id when none
        // is stored.
        EXPECT_EQ(UserID(), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    }

    TEST_F(AppPathTest, TwoLookupsOpenTheSharedStoreOnce)
    {
        const QString first = QStringLiteral("11111111-2222-3333-4444-555555555555");
        putSharedClientId(first);
        EXPECT_EQ(GetClientID(), first);
        // Changed behind the program's back: the id already read is kept for the run.
        putSharedClientId(QStringLiteral("99999999-8888-7777-6666-555555555555"));
        EXPECT_EQ(GetClientID(), first);
    }

    TEST_F(AppPathTest, TheRegistryClientIdIsMadeOnce)
    {
        const QString made = GetRegClientID();
        EXPECT_TRUE(GuidText.match(made).hasMatch());
        EXPECT_EQ(GetRegClientID(), made);
        // The key is written here with a backslash at both ends and still finds the value stored
        // under SOFTWARE\Qm\sys, so such slashes make no difference.
        EXPECT_EQ(TQmRegistry(qmFolder()).ReadString(QStringLiteral("\\SOFTWARE\\Qm\\sys\\"), "qm", QString()), made);
    }

    TEST_F(AppPathTest, TempFilesOfTheDataFolder)
    {
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        // Asks twice for the same name. The random part keeps the two apart, so two downloads of
        // lantu.txt do not write over each other.
        const QString a = GetAppPathTempFile(QStringLiteral("lantu.txt"));
        const QString b = GetAppPathTempFile(QStringLiteral("lantu.txt"));
        static const QRegularExpression shape(QStringLiteral("^~[0-9a-f]{24}_lantu\\.txt$"));
        EXPECT_TRUE(a.startsWith(dataFolder()));
        EXPECT_TRUE(shape.match(a.mid(dataFolder().size())).hasMatch()) << a.toStdString();
        EXPECT_NE(a, b);
        // The call hands out a name and enters it in the context's list of scratch files, but
        // creates no file. The test writes one itself so that there is something to delete.
        EXPECT_FALSE(QFileInfo::exists(a));
        EXPECT_TRUE(t.ctx().tempFiles().Files().contains(a));
        writeFile(a, "x");
        {
            // Deleted with the run's other scratch files.
            TQmTempFileList list;
            // The list deletes its files when it is destroyed at the end of this block, which is
            // why it has a scope of its own.
            list.Add(a);
        }
        EXPECT_FALSE(QFileInfo::exists(a));
    }

    TEST_F(AppPathTest, LogsAndWarningsGoToTheDataFolder)
    {
        // Needed first, because error.log lies in the data folder and that folder is not known
        // before the set-up.
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        EXPECT_TRUE(LogError(QStringLiteral("下载开奖号码失败")));
        qWarning("warned %d", 7);
        // The streamed message is sent when the temporary object dies at the end of this
        // statement, so it is in the log before the file is read.
        qCritical() << "went wrong";
        const QString log = Gbk::decode(readFile(dataFolder() + QStringLiteral("error.log")));
        EXPECT_TRUE(log.contains(QStringLiteral(" | Info | ")) && log.contains(QStringLiteral("下载开奖号码失败")));
        EXPECT_TRUE(log.contains(QStringLiteral(" | Warning | ")) && log.contains(QStringLiteral("warned 7")));
        EXPECT_TRUE(log.contains(QStringLiteral(" | Error | ")) && log.contains(QStringLiteral("went wrong")));
        // The identities are never written to a log.
        EXPECT_FALSE(log.contains(UserID()));
    }

    TEST(ErrorLogRouter, ChoosesWhatReachesTheLog)
    {
        struct Case
        {
            QtMsgType type;
            const char* category;
            QString expected;
        };
        // An empty expected text means that the message is not logged. Warnings and worse pass,
        // with the category in front unless it is "default" or null. A warning from Qt's own
        // network category is dropped, as are debug and info messages.
        const std::vector<Case> cases = {
            {QtWarningMsg, "default", "m"},
            {QtCriticalMsg, "lantu.work", "lantu.work: m"},
            {QtFatalMsg, nullptr, "m"},
            {QtWarningMsg, "qt.network.ssl", ""},
            {QtDebugMsg, "default", ""},
            {QtInfoMsg, "lantu.work", ""},
        };
        for (const Case& c : cases) {
            // Calls the mapping directly, so the fatal case yields its line without ending the
            // process as a real fatal message would.
            EXPECT_EQ(TErrorLogRouter::LineOf(c.type, c.category, QStringLiteral("m")), c.expected)
                << (c.category ? c.category : "null");
        }
    }

} // namespace
