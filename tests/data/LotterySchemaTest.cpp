/*
 * Checks the database layout that opening the lottery database produces, for a new file, for a
 * file opened again and for one left at version 1. Layouts are read back from SQLite itself
 * through two helpers, one listing a table's columns and one listing the schema objects. The tests
 * call Init first because it supplies the connect string, then open through the shared module,
 * which brings the file to LotterySchema::CurrentVersion. Rows inserted along the way show that
 * data survives reopening and upgrading.
 */
#include "data/LotterySchema.h"

#include "LotteryDbFixture.h"
#include "data/Database.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    QStringList columnsOf(Database& db, const QString& table)
    {
        QStringList names;
        Statement st = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (st.next()) {
            names.append(st.text(1));
        }
        return names;
    }

    // Lists entries such as table:FL_Issue, sorted by name so that two snapshots can be compared
    // directly. Indexes are included, also those SQLite makes for unique keys, but a changed
    // column would not show here.
    QStringList schemaObjects(Database& db)
    {
        QStringList names;
        Statement st = db.prepare(QStringLiteral("SELECT type || ':' || name FROM sqlite_master ORDER BY name"));
        while (st.next()) {
            names.append(st.text(0));
        }
        return names;
    }

    TEST(LotterySchema, FirstOpenCreatesEveryTableAndLaterOpensChangeNothing)
    {
        TestContext test;
        TLotteryInit::Init();
        TdmLottery& dm = dmLottery();
        ASSERT_TRUE(dm.OpenDatabase(LotConnectString())) << dm.LastError().toStdString();
        Database& db = dm.conShare();
        EXPECT_EQ(db.userVersion(), LotterySchema::CurrentVersion);

        // Column order counts as well as the names, because the lists are compared element by
        // element.
        const std::vector<std::pair<QString, QStringList>> expected = {
            {QStringLiteral("FL_Issue"),
             {QStringLiteral("LotIssue"),
              QStringLiteral("EndTime"),
              QStringLiteral("Result"),
              QStringLiteral("Result2"),
              QStringLiteral("Sale"),
              QStringLiteral("Bonus1"),
              QStringLiteral("Bonus2"),
              QStringLiteral("Bonus3"),
              QStringLiteral("Count1"),
              QStringLiteral("Count2"),
              QStringLiteral("Count3"),
              QStringLiteral("Memo")}},
            {QStringLiteral("FL_Player"),
             {QStringLiteral("LotIssue"),
              QStringLiteral("ItemID"),
              QStringLiteral("MatchID"),
              QStringLiteral("HostTeam"),
              QStringLiteral("VisitTeam")}},
            {QStringLiteral("FL_LossRatio"),
             {QStringLiteral("OID"),
              QStringLiteral("LotIssue"),
              QStringLiteral("PubCompany"),
              QStringLiteral("LossRatio"),
              QStringLiteral("PubDate"),
              QStringLiteral("LossRatioAvg"),
              QStringLiteral("FirstShot"),
              QStringLiteral("SecondShot"),
              QStringLiteral("ThirdShot"),
              QStringLiteral("BetMult"),
              QStringLiteral("ProbID"),
              QStringLiteral("ProbZone"),
              QStringLiteral("BonusExp"),
              QStringLiteral("BonusExpZone"),
              QStringLiteral("WorthyVal")}},
            {QStringLiteral("FL_MediaCommend"),
             {QStringLiteral("LotIssue"),
              QStringLiteral("MediaName"),
              QStringLiteral("Commend"),
              QStringLiteral("MatchNum"),
              QStringLiteral("FsCount")}},
            {QStringLiteral("FT_MatchInfo"),
             {QStringLiteral("MatchID"),
              QStringLiteral("HostTeam"),
              QStringLiteral("VisitTeam"),
              QStringLiteral("MatchDate"),
              QStringLiteral("Winning"),
              QStringLiteral("Losing"),
              QStringLiteral("Result310"),
              QStringLiteral("MatchType"),
              QStringLiteral("LeagueSeason"),
              QStringLiteral("LeagueRound")}},
            {QStringLiteral("FT_Teams"),
             {QStringLiteral("TeamID"), QStringLiteral("TeamName"), QStringLiteral("TeamSimpName")}},
            {QStringLiteral("FT_MatchType"),
             {QStringLiteral("TypeID"),
              QStringLiteral("TypeName"),
              QStringLiteral("ShortName"),
              QStringLiteral("Selected")}},
            {QStringLiteral("BetInfo"), {QStringLiteral("BetID"), QStringLiteral("BetName")}},
        };
        // Fails when a table is added to TableNames without its columns being listed above, which
        // the loop alone would not notice.
        ASSERT_EQ(expected.size(), size_t(LotterySchema::TableNames().size()));
        for (const auto& [table, columns] : expected) {
            EXPECT_EQ(columnsOf(db, table), columns) << table.toStdString();
        }

        // Issue numbers and media names are unique keys; text keys ignore letter case.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')")));
        EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName) VALUES ('1', 'ab')")));
        // The issue is the same in both rows and the media names differ only in case, so the
        // refusal comes from the key comparing text without case.
        EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName) VALUES ('1', 'AB')")));

        const QStringList before = schemaObjects(db);
        // The connection is closed so that the next call opens an existing file with tables and
        // rows in it, the path that must change nothing.
        db.close();
        ASSERT_TRUE(dm.OpenDatabase(LotConnectString()));
        EXPECT_EQ(schemaObjects(dm.conShare()), before);
        // One row is right: of the two inserts into FL_Issue the second was refused. The -1 keeps
        // a query without a result apart from a real count.
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FL_Issue"), -1), 1);

        // Running the upgrade over tables that already exist (a file without a version) keeps them.
        ASSERT_TRUE(dm.conShare().setUserVersion(0));
        QString error;
        // Called directly on the open connection, so the creation steps run against tables that
        // are already there. They have to tolerate that and leave the inserted row alone.
        ASSERT_TRUE(LotterySchema::Upgrade(dm.conShare(), &error)) << error.toStdString();
        EXPECT_EQ(schemaObjects(dm.conShare()), before);
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FL_Issue"), -1), 1);
    }

    TEST(LotterySchema, AFileOfTheFirstVersionGetsTheOddsColumns)
    {
        TestContext test;
        TLotteryInit::Init();
        const QString file = test.path(QStringLiteral("data/lantu.db"));
        {
            // The old file is built through a connection of its own, whose scope ends before the
            // shared module opens the same file.
            Database db;
            ASSERT_TRUE(db.open(file, QString()));
            QString error;
            ASSERT_TRUE(LotterySchema::CreateVersion1(db, &error)) << error.toStdString();
            // A column the old file already had in another spelling is not added twice.
            ASSERT_TRUE(db.exec(QStringLiteral("ALTER TABLE FL_LossRatio ADD COLUMN probid INTEGER")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, probid) "
                                               "VALUES ('2023001', 1, '1.50#', 77)")));
            // Marks the file as version 1, so the open below has to upgrade it rather than find it
            // current.
            ASSERT_TRUE(db.setUserVersion(1));
        }
        TdmLottery& dm = dmLottery();
        ASSERT_TRUE(dm.OpenDatabase(LotConnectString())) << dm.LastError().toStdString();
        EXPECT_EQ(dm.conShare().userVersion(), LotterySchema::CurrentVersion);
        const QStringList columns = columnsOf(dm.conShare(), QStringLiteral("FL_LossRatio"));
        // ProbID is missing from this list on purpose: the file keeps it under its old spelling,
        // and this lookup is case sensitive. The filter below covers it.
        for (const char* c : {"BetMult", "ProbZone", "BonusExp", "BonusExpZone", "WorthyVal"}) {
            EXPECT_TRUE(columns.contains(QLatin1StringView(c))) << c;
        }
        EXPECT_EQ(columns.filter(QStringLiteral("probid"), Qt::CaseInsensitive).size(), 1);
        EXPECT_EQ(dm.QueryString(QStringLiteral("SELECT LossRatio FROM FL_LossRatio"), QString()),
                  QStringLiteral("1.50#"));
        // The 77 was stored before the upgrade, so reading it back shows that the existing column
        // was neither replaced nor reset.
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT probid FROM FL_LossRatio"), -1), 77);
        // The row is older than this column, so the 0 cannot come from the insert; rows already
        // present must read as 0 after the upgrade.
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT BetMult FROM FL_LossRatio"), -1), 0);
        EXPECT_EQ(dm.QueryInteger(QStringLiteral("SELECT ProbZone FROM FL_LossRatio"), -1), 0);
    }

} // namespace
