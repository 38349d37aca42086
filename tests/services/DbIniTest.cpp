/*
 * Checks how a key-value store in an encrypted SQLite file is keyed, chosen, converted and opened.
 * A seed kept in an ini file is hashed into the password, GetNewDbFile picks the plain path or its
 * ".v1" neighbour while a lock file is held, and TDbIni opens the result and gives ini-style
 * access by name. RawStore stands beside that path: it prepares files in the older formats and
 * reads results back directly from disk. The last test runs the same store as a part of the
 * program context.
 */
#include "services/DbIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <future>
#include <thread>

#include "RawStore.h"
#include "engine/base/ExtIniFile.h"
#include "services/DBIniFile.h"
#include "services/LockFile.h"
#include "services/QmDB.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    const QString Seed = QStringLiteral("{6f1c2d3e-4a5b-6c7d-8e9f-a0b1c2d3e4f5}");

    // Gives each test a fresh temporary folder, so a ".v1" file made by one test can't sway the
    // choice in another. Locals of a test body are destroyed before the fixture, so stores are
    // closed before the folder is removed.
    class StoreFileTest : public ::testing::Test
    {
    protected:
        QString path(const QString& name) const
        {
            return m_dir.path() + u'/' + name;
        }
        QString lockFolder() const
        {
            return path("data");
        }
        QByteArray password() const
        {
            return StorePassword(Seed);
        }

        QTemporaryDir m_dir;
    };

    // The SHA-1 of "abc" has 40 hex digits and the password is the first 30, in lower case. A
    // different length or case would make existing stores unreadable.
    TEST(StorePassword, FirstThirtyHexCharactersOfSha1)
    {
        EXPECT_EQ(StorePassword("abc"), QByteArray("a9b35dc1179bee7a915a26d5000117"));
        EXPECT_EQ(StorePassword(Seed).size(), 30);
    }

    TEST_F(StoreFileTest, ChoosesTheFileOfAStorePath)
    {
        enum class Setup
        {
            Nothing,
            CurrentFormat,
            PlainDatabase,
            BothFiles,
            OlderVersion2,
            OlderVersion1,
            OlderButDamaged,
        };
        // One row of the table. choosesV1 and v1Exists are separate because the ".v1" path can be
        // returned with no file there yet; the store is then created when it is opened.
        struct Case
        {
            const char* label;
            QString name;
            Setup setup;
            bool choosesV1;
            bool v1Exists;
        };
        // An older file is converted to ".v1", while a current or plain database stays where it
        // is. If both exist, ".v1" wins. The QMPrt.CFG rows get the ".v1" path but no converted
        // file, even when an older store is present, and the lower-case row expects the same path.
        const std::vector<Case> cases = {
            {"nothing there", "user", Setup::Nothing, true, false},
            {"current format", "user", Setup::CurrentFormat, false, false},
            {"plain database", "user", Setup::PlainDatabase, false, false},
            {"both files", "user", Setup::BothFiles, true, true},
            {"older format 2", "user", Setup::OlderVersion2, true, true},
            {"older format 1", "qm.user", Setup::OlderVersion1, true, true},
            {"conversion fails", "user", Setup::OlderButDamaged, true, false},
            {"printing store", "QMPrt.CFG", Setup::OlderVersion2, true, false},
            {"printing store, nothing", "qmprt.cfg", Setup::Nothing, true, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // Most rows reuse the name "user", so each needs its own folder; a ".v1" file left by
            // an earlier row would decide the next one.
            QTemporaryDir dir;
            const QString store = dir.path() + u'/' + c.name;
            const QString v1 = V2DbFile(store);
            switch (c.setup) {
            case Setup::Nothing:
                break;
            case Setup::CurrentFormat:
                ASSERT_TRUE(RawStore(store, password()).makeStore("id", "now"));
                break;
            case Setup::PlainDatabase:
                ASSERT_TRUE(RawStore(store, {}, RawStore::NoKey).makeStore("id", "plain"));
                break;
            case Setup::BothFiles:
                ASSERT_TRUE(RawStore(store, password(), RawStore::Version2).makeStore("id", "old"));
                ASSERT_TRUE(RawStore(v1, password()).makeStore("id", "new"));
                break;
            case Setup::OlderVersion2:
            case Setup::OlderVersion1: {
                RawStore old(
                    store, password(), c.setup == Setup::OlderVersion2 ? RawStore::Version2 : RawStore::Version1);
                ASSERT_TRUE(old.makeStore("id", "kept"));
                // Sets a value that lives in the database header and not in a table, so the check
                // further down shows that conversion carries it over as well as the rows.
                ASSERT_TRUE(old.exec("PRAGMA user_version = 7"));
                break;
            }
            case Setup::OlderButDamaged: {
                {
                    // The inner block closes the database before its bytes are overwritten through
                    // QFile.
                    RawStore old(store, password(), RawStore::Version2);
                    ASSERT_TRUE(old.makeStore("id", "kept"));
                    // Twenty values of 1000 characters make about 20,000 bytes, enough to spread
                    // the data over several pages, so the damage near the end misses the first
                    // one.
                    for (int i = 0; i < 20; ++i) {
                        ASSERT_TRUE(
                            old.exec(QStringLiteral("INSERT INTO Ini(Ident, Name, Section, Value) VALUES('k%1', "
                                                    "'user', 'big', '%2')")
                                         .arg(i)
                                         .arg(QString(1000, u'v'))));
                    }
                }
                // The first page still opens; a later one no longer passes its check.
                QFile file(store);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                file.seek(file.size() - 200);
                file.write(QByteArray(16, '\x5a'));
                break;
            }
            }
            // Taken after the setup, with a missing file standing as empty bytes. The damaged file
            // is already flushed here, since its QFile was destroyed on leaving the case block.
            const QByteArray before = QFile::exists(store) ? readFile(store) : QByteArray();

            QString error;
            const QString chosen = GetNewDbFile(store, password(), dir.path() + "/data", &error);
            // Holds for the damaged row too: a failed conversion is not reported as an error, the
            // caller just gets the path of a store that doesn't exist yet.
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(chosen, c.choosesV1 ? v1 : store);
            EXPECT_EQ(QFileInfo::exists(v1), c.v1Exists);
            // The file at the plain path is never changed.
            EXPECT_EQ(QFile::exists(store) ? readFile(store) : QByteArray(), before);
            // Nothing is left of a conversion or of the lock.
            const QStringList leftovers = QDir(dir.path()).entryList(QStringList{"*convert*"}, QDir::Files);
            EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
            EXPECT_FALSE(QFile::exists(dir.path() + "/data/QM_DB_" + c.name));

            if (c.setup == Setup::OlderVersion2 || c.setup == Setup::OlderVersion1) {
                // Passes over the printing store, which is of an older format but has no converted
                // file to inspect.
                if (QFileInfo::exists(v1)) {
                    RawStore converted(v1, password());
                    EXPECT_EQ(converted.value("SELECT Value FROM Ini WHERE Ident = 'id'"), QVariant("kept"));
                    EXPECT_EQ(converted.value("PRAGMA user_version"), QVariant(7LL));
                    // The result must refuse the old format's settings, which shows it was
                    // rewritten and not merely copied.
                    EXPECT_FALSE(RawStore(v1, password(), RawStore::Version2).readable());
                }
            }
        }
    }

    TEST_F(StoreFileTest, ConvertedStoreOpensWithItsValues)
    {
        // The temporary RawStore closes the file at the end of this statement, before TDbIni looks
        // for it. The non-ASCII value shows that text survives the conversion.
        ASSERT_TRUE(RawStore(path("user"), password(), RawStore::Version2).makeStore("id", "老用户"));
        TDbIni store(path("user"), Seed, lockFolder());
        ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
        EXPECT_EQ(store.FileName(), path("user.v1"));
        EXPECT_EQ(store.GetIniFile("user")->ReadString("sys", "id", "none"), QStringLiteral("老用户"));
    }

    TEST_F(StoreFileTest, FailedConversionStartsAnEmptyStore)
    {
        {
            RawStore old(path("user"), password(), RawStore::Version2);
            ASSERT_TRUE(old.makeStore("id", "lost"));
            // A 12,000 character value fills several pages, so zeroing bytes near the end of the
            // file damages a later page.
            ASSERT_TRUE(old.exec("INSERT INTO Ini(Ident, Name, Section, Value) VALUES('big', 'user', 'sys', '" +
                                 QString(12000, u'x') + "')"));
        }
        QFile file(path("user"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() - 100);
        file.write(QByteArray(8, '\0'));
        // Flushes the damage to disk; file stays in scope to the end of the test, so without this
        // the store could be opened on undamaged bytes.
        file.close();

        TDbIni store(path("user"), Seed, lockFolder());
        ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
        EXPECT_EQ(store.FileName(), path("user.v1"));
        // The default comes back, so nothing of the damaged store was carried over although
        // opening succeeded.
        EXPECT_EQ(store.GetIniFile("user")->ReadString("sys", "id", "none"), QStringLiteral("none"));
    }

    TEST_F(StoreFileTest, ChoosingWaitsForTheLockOfTheStoreName)
    {
        ASSERT_TRUE(RawStore(path("user"), password(), RawStore::Version2).makeStore("id", "x"));
        QString error;
        std::unique_ptr<TLockFile> held = CreateMutexOrWait("user", lockFolder(), &error);
        ASSERT_TRUE(held) << error.toStdString();
        EXPECT_TRUE(QFile::exists(lockFolder() + "/QM_DB_user"));

        // Runs on its own thread, because the call blocks while held exists. Until held is reset,
        // use EXPECT and not ASSERT: an early return would destroy pending first, and its
        // destructor waits for the thread while the lock is still taken.
        auto pending = std::async(std::launch::async, [&] {
            return GetNewDbFile(path("user"), password(), lockFolder());
        });
        // A timeout is the expected result: after 300 ms the call is still waiting and has
        // converted nothing.
        EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        EXPECT_FALSE(QFile::exists(path("user.v1")));
        held.reset();
        EXPECT_EQ(pending.get(), path("user.v1"));
        EXPECT_TRUE(QFile::exists(path("user.v1")));
    }

    TEST_F(StoreFileTest, StoreIsUnreadableWithoutItsKey)
    {
        {
            TDbIni store(path("user"), Seed, lockFolder());
            ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
            ASSERT_TRUE(store.GetIniFile("user")->WriteString("sys", "secret-key", "secret-value"));
        }
        const QByteArray bytes = readFile(path("user.v1"));
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains("secret-value"));
        // An unencrypted SQLite file begins with this text, so its absence shows that the header
        // is encrypted along with the values.
        EXPECT_FALSE(bytes.contains("SQLite format 3"));
        EXPECT_FALSE(RawStore(path("user.v1"), {}, RawStore::NoKey).readable());
        EXPECT_FALSE(RawStore(path("user.v1"), StorePassword("another seed")).readable());
        EXPECT_TRUE(RawStore(path("user.v1"), password()).readable());

        // The ".v1" file from above already exists, so the wrong seed meets a store it can't
        // decrypt. Opening must fail with a message that names the path but reveals neither the
        // seed nor the password derived from it.
        TDbIni wrong(path("user"), QStringLiteral("another seed"), lockFolder());
        EXPECT_FALSE(wrong.isOpen());
        EXPECT_TRUE(wrong.errorString().contains(QDir::toNativeSeparators(path("user"))))
            << wrong.errorString().toStdString();
        EXPECT_FALSE(wrong.errorString().contains("another seed"));
        EXPECT_FALSE(wrong.errorString().contains(QString::fromLatin1(StorePassword("another seed"))));
    }

    TEST_F(StoreFileTest, OpeningMakesTheTableAndItsUniqueIndex)
    {
        {
            // Neither sub nor sub/dir exists beforehand, so opening has to create the folders as
            // well.
            TDbIni store(path("sub/dir/user"), Seed, lockFolder());
            ASSERT_TRUE(store.isOpen()) << store.errorString().toStdString();
        }
        RawStore raw(path("sub/dir/user.v1"), password());
        // SQLite keeps the text of the CREATE statement, so this compares its spelling too, quotes
        // and spaces included.
        EXPECT_EQ(raw.value("SELECT sql FROM sqlite_master WHERE name = 'key'").toString(),
                  QStringLiteral("CREATE UNIQUE INDEX \"key\" ON Ini(Name, Section, Ident)"));
        EXPECT_TRUE(raw.exec("INSERT INTO Ini(Ident, Name, Section, Value) VALUES('a', 'n', 's', '1')"));
        // Same Name, Section and Ident with another Value: the unique index refuses a second row.
        EXPECT_FALSE(raw.exec("INSERT INTO Ini(Ident, Name, Section, Value) VALUES('a', 'n', 's', '2')"));
        EXPECT_EQ(raw.value("PRAGMA cipher_page_size"), QVariant(QStringLiteral("4096")));
    }

    TEST_F(StoreFileTest, NoSeedNoStore)
    {
        TDbIni store(path("user"), QString(), lockFolder());
        EXPECT_FALSE(store.isOpen());
        EXPECT_FALSE(store.errorString().isEmpty());
        EXPECT_FALSE(QFile::exists(path("user.v1")));
    }

    TEST_F(StoreFileTest, StoreSeedIsMadeOnceAndKept)
    {
        TExtIniFile settings(path("lantu.ini"));
        const QString seed = GetStoreSeed(settings);
        // A UUID of 36 characters plus its two braces.
        EXPECT_EQ(seed.size(), 38);
        EXPECT_TRUE(seed.startsWith(u'{') && seed.endsWith(u'}'));
        EXPECT_EQ(GetStoreSeed(settings), seed);
        // A second object on the same path, made while the first is still alive, shows that the
        // seed was written to disk at once.
        TExtIniFile reread(path("lantu.ini"));
        EXPECT_EQ(reread.ReadString("Security", "StoreSeed", QString()), seed);
        EXPECT_EQ(GetStoreSeed(reread), seed);

        TExtIniFile other(path("other.ini"));
        EXPECT_NE(GetStoreSeed(other), seed);

        TExtIniFile given(path("given.ini"));
        given.WriteString("Security", "StoreSeed", Seed);
        EXPECT_EQ(GetStoreSeed(given), Seed);
    }

    TEST_F(StoreFileTest, UnsavedSeedGivesNoSeed)
    {
        // An ordinary file in place of the parent folder makes saving the ini file impossible. An
        // unsaved seed must not be handed out, since a store keyed with it couldn't be opened
        // again after the seed was lost.
        writeFile(path("blocker"), "a file where a folder should be");
        TExtIniFile settings(path("blocker/lantu.ini"));
        QString error;
        EXPECT_TRUE(GetStoreSeed(settings, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }

    TEST(ProgramStore, LiesInTheProgramFolder)
    {
        TestContext tc;
        // There is no global store until the part is added to the context; afterwards QmDB()
        // returns that same object.
        EXPECT_EQ(QmDB(), nullptr);
        const QString data = tc.folder() + "/config/qm/lantu";
        TQmDB& db = tc.ctx().addPart(std::make_unique<TQmDB>(tc.ctx().programFolder(), Seed, data));
        ASSERT_TRUE(db.isOpen()) << db.errorString().toStdString();
        EXPECT_EQ(QmDB(), &db);
        EXPECT_EQ(db.Store().FileName(), tc.path("qm.cfg.v1"));

        TDBIniFile& sys = db.GetSysIni();
        EXPECT_EQ(&sys, &db.GetSysIni());
        EXPECT_EQ(sys.FileName(), QStringLiteral("sys"));
        ASSERT_TRUE(sys.WriteString("image", "splash.jpg", "x"));
        EXPECT_EQ(db.Store().GetIniFile("sys")->ReadString("image", "splash.jpg", ""), QStringLiteral("x"));
        // The same section and key under another name falls back to the default, so entries of
        // "sys" and "user" stay apart within one file.
        EXPECT_EQ(db.Store().GetIniFile("user")->ReadString("image", "splash.jpg", "none"), QStringLiteral("none"));
    }

} // namespace
