/*
 * Exercises the SQLite wrapper in three layers: opening files with and without a password,
 * prepared statements with typed values, and transactions. The last two tests go through
 * TLotteryInit::Init(), LotConnectString() and OpenDatabase(), as settings reach the wrapper that
 * way. Several tests close a Database by leaving its scope before they read the file or open it
 * again. A failed open has to leave the object closed and name the file in its error text.
 */
#include "data/Database.h"

#include <QDir>
#include <QFile>

#include "LotteryDbFixture.h"
#include "data/LotterySchema.h"
#include "engine/base/ExtIniFile.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    TEST(Database, KeyedFileOpensOnlyWithItsPasswordAndNeverShowsIt)
    {
        TestContext test;
        const QString file = test.path(QStringLiteral("data/keyed.db"));
        // The semicolon, blank, quotes and Chinese characters test that the password reaches the
        // database whole, whatever quoting or encoding lies on the way.
        const QString password = QStringLiteral("Secr;et \"密码\"");
        {
            Database db;
            ASSERT_TRUE(db.open(file, password)) << db.lastError().toStdString();
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (v TEXT)")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QStringLiteral("收据")}));
        }
        EXPECT_FALSE(readFile(file).contains(QStringLiteral("收据").toUtf8()));
        // A SQLite file without encryption begins with this text, so its absence shows that the
        // header is encrypted as well as the rows.
        EXPECT_FALSE(readFile(file).startsWith("SQLite format 3"));

        const QStringList wrongKeys = {QString(), QStringLiteral("wrong")};
        for (const QString& key : wrongKeys) {
            Database db;
            EXPECT_FALSE(db.open(file, key));
            EXPECT_FALSE(db.isOpen());
            EXPECT_TRUE(db.lastError().contains(QDir::toNativeSeparators(file))) << db.lastError().toStdString();
            EXPECT_FALSE(db.lastError().contains(password));
        }

        Database db;
        ASSERT_TRUE(db.open(file, password));
        Statement st = db.prepare(QStringLiteral("SELECT v FROM t"));
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QStringLiteral("收据"));
    }

    TEST(Database, OpenFailuresNameTheFile)
    {
        TestContext test;
        const QString garbage = test.path(QStringLiteral("data/garbage.db"));
        writeFile(garbage, QByteArray(4096, 'x'));
        const QString folder = test.path(QStringLiteral("data/folder.db"));
        QDir().mkpath(folder);
        const QString blocked = test.path(QStringLiteral("plainfile/lantu.db"));
        writeFile(test.path(QStringLiteral("plainfile")), "not a folder");

        // Three different causes: a file that is no database, a folder in the place of the file,
        // and a parent that is a plain file, so that the folder cannot be made.
        for (const QString& file : {garbage, folder, blocked}) {
            Database db;
            EXPECT_FALSE(db.open(file, QString())) << file.toStdString();
            EXPECT_TRUE(db.lastError().contains(QDir::toNativeSeparators(file))) << db.lastError().toStdString();
        }
        // The failed open must not have overwritten or initialised the foreign file.
        EXPECT_EQ(readFile(garbage), QByteArray(4096, 'x'));
    }

    TEST(Database, PreparedStatementsRefuseASecondStatementAndRoundTripValues)
    {
        TestContext test;
        Database db;
        ASSERT_TRUE(db.open(test.path(QStringLiteral("t.db")), QString()));
        // Columns without a declared type get no type conversion from SQLite, so the values read
        // back below keep the type they were bound with.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (a, b, c, d, e)")));
        EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO t (a) VALUES (1); DROP TABLE t")));
        // A comment after the semicolon is not a second statement, so this one is accepted.
        EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO t (a) VALUES (1); -- note")));
        // Empties the table, so that the query below finds exactly the one row inserted next.
        EXPECT_TRUE(db.exec(QStringLiteral("DELETE FROM t")));

        // 1 << 40 does not fit 32 bits, and the byte array needs its explicit length because its
        // first byte is 0.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (?, ?, ?, ?, ?)"),
                            {QVariant(), qint64(1) << 40, 2.25, QStringLiteral("文字"), QByteArray("\0\1", 2)}));
        Statement st = db.prepare(QStringLiteral("SELECT a, b, c, d, e FROM t"));
        ASSERT_TRUE(st.next());
        EXPECT_TRUE(st.isNull(0));
        EXPECT_TRUE(st.value(0).isNull());
        EXPECT_EQ(st.int64(1), qint64(1) << 40);
        EXPECT_EQ(st.real(2), 2.25);
        EXPECT_EQ(st.value(3), QVariant(QStringLiteral("文字")));
        EXPECT_EQ(st.value(4), QVariant(QByteArray("\0\1", 2)));
        // The column is named "d"; the lookup by name ignores case.
        EXPECT_EQ(st.columnIndex(QStringLiteral("D")), 3);
        // Running out of rows also returns false, so hasError() is what tells the end from a
        // failure.
        EXPECT_FALSE(st.next());
        EXPECT_FALSE(st.hasError());
    }

    TEST(Database, TransactionGuardRollsBackUnlessCommitted)
    {
        TestContext test;
        Database db;
        ASSERT_TRUE(db.open(test.path(QStringLiteral("t.db")), QString()));
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (a)")));
        {
            // This guard leaves its scope without commit(), which must undo the insert of 1.
            TransactionGuard tx(db);
            ASSERT_TRUE(tx.isActive());
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
        }
        {
            TransactionGuard tx(db);
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (2)")));
            EXPECT_TRUE(tx.commit());
        }
        // If the first insert had survived, the joined text would hold both values and not just
        // "2".
        Statement st = db.prepare(QStringLiteral("SELECT group_concat(a) FROM t"));
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.text(0), QStringLiteral("2"));
        EXPECT_FALSE(db.inTransaction());
    }

    // The database password is a setting; with it the whole lottery database is keyed.
    TEST(LotteryDatabase, PasswordSettingKeysTheDatabase)
    {
        TestContext test;
        // The setting is written before Init(), and the connect string is fetched after it; the
        // second half repeats this order for the changed password. The semicolon checks that the
        // password is not cut short on its way through the connect string.
        MainIni().WriteString(QStringLiteral("SYSTEM"), QStringLiteral("DbPassword"), QStringLiteral("k3y;x"));
        TLotteryInit::Init();
        ASSERT_TRUE(dmLottery().OpenDatabase(LotConnectString())) << dmLottery().LastError().toStdString();
        dmLottery().conShare().close();

        const QString file = test.path(QStringLiteral("data/lantu.db"));
        EXPECT_FALSE(readFile(file).startsWith("SQLite format 3"));
        Database plain;
        EXPECT_FALSE(plain.open(file, QString()));

        MainIni().WriteString(QStringLiteral("SYSTEM"), QStringLiteral("DbPassword"), QStringLiteral("other"));
        TLotteryInit::Init();
        EXPECT_FALSE(dmLottery().OpenDatabase(LotConnectString()));
        EXPECT_TRUE(dmLottery().LastError().contains(QDir::toNativeSeparators(file)));
        // The message has to name the file without giving away the password that was tried.
        EXPECT_FALSE(dmLottery().LastError().contains(QStringLiteral("other")));
    }

    TEST(LotteryDatabase, ANewerFileIsRefusedAndLeftAlone)
    {
        TestContext test;
        TLotteryInit::Init();
        const QString file = test.path(QStringLiteral("data/lantu.db"));
        {
            // The scope closes this connection before OpenDatabase() meets the file with a version
            // one above the known one.
            Database db;
            ASSERT_TRUE(db.open(file, QString()));
            ASSERT_TRUE(db.setUserVersion(LotterySchema::CurrentVersion + 1));
        }
        EXPECT_FALSE(dmLottery().OpenDatabase(LotConnectString()));
        EXPECT_FALSE(dmLottery().conShare().isOpen());
        EXPECT_TRUE(dmLottery().LastError().contains(QDir::toNativeSeparators(file)));
        // Opening the file directly shows that the refusal did not lower the stored version.
        Database db;
        ASSERT_TRUE(db.open(file, QString()));
        EXPECT_EQ(db.userVersion(), LotterySchema::CurrentVersion + 1);
    }

} // namespace
