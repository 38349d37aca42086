#include "data/ScriptRun.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <limits>
#include <memory>

#include "HostileScripts.h"
#include "LotteryDbFixture.h"
#include "ScriptProcesses.h"
#include "data/LotteryModule.h"
#include "data/LotterySchema.h"
#include "data/ScriptLine.h"
#include "engine/base/Gbk.h"

#include <gtest/gtest.h>

namespace {

    class ScriptRunTest : public LotteryDbTest
    {
    protected:
        void SetUp() override
        {
            LotteryDbTest::SetUp();
            addIssue(QStringLiteral("2024001"), QStringLiteral("31031031031031"));
            addIssue(QStringLiteral("2024002"), QString());
        }

        // Runs the lines in one run and commits; the number that ran, or -1 when the commit refused.
        int runAndCommit(const QStringList& lines, QString* error = nullptr, const TScriptLimits& limits = {})
        {
            TScriptRun run(dmLottery(), limits);
            EXPECT_TRUE(run.Begin(error));
            const int ran = run.Run(lines);
            return run.Commit(error) ? ran : -1;
        }

        QString teamName(int id)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT TeamName FROM FT_Teams WHERE TeamID = ?"), QString(), {id});
        }
    };

    TEST_F(ScriptRunTest, SkipsCommentsAndBlankLinesAndCommitsTheStatementsThatRun)
    {
        TScriptRun run(dmLottery());
        ASSERT_TRUE(run.Begin(nullptr));
        const int ran = run.Run({
            QStringLiteral("-- update of the draws"),
            QString(),
            QStringLiteral("UPDATE FL_Issue SET Sale = 100 WHERE LotIssue = '2024001'"),
            QStringLiteral("INSERT INTO FL_Issue (LotIssue) VALUES ('2024001')"),
            QStringLiteral("  UPDATE FL_Issue SET Sale = 200 WHERE LotIssue = '2024002'"),
            QStringLiteral("1 UPDATE FL_Issue SET Sale = 300"),
        });
        EXPECT_EQ(ran, 2);
        EXPECT_FALSE(run.LastLineError().isEmpty());
        // Nothing shows on the program's own connection before the commit.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue WHERE Sale = 100")), 0);
        QString error;
        EXPECT_TRUE(run.Commit(&error)) << error.toStdString();
        EXPECT_FALSE(dmLottery().conShare().inTransaction());
        EXPECT_EQ(count(QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024001'")), 100);
        EXPECT_EQ(count(QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024002'")), 200);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 2);
    }

    TEST_F(ScriptRunTest, MayOnlyTouchRowsOfTheLotteryTables)
    {
        const QString other = m_test.path(QStringLiteral("other.db"));
        const QStringList refused = {
            QStringLiteral("ATTACH DATABASE '%1' AS other").arg(other),
            QStringLiteral("DROP TABLE FL_Player"),
            QStringLiteral("PRAGMA user_version = 7"),
            QStringLiteral("PRAGMA max_page_count = 100000000"),
            QStringLiteral("CREATE TABLE Extra (x)"),
            QStringLiteral("ALTER TABLE FL_Issue ADD COLUMN Extra TEXT"),
            QStringLiteral("COMMIT"),
            QStringLiteral("SELECT * FROM sqlite_master"),
            QStringLiteral("DELETE FROM sqlite_master"),
        };
        for (const QString& line : refused) {
            QString error;
            EXPECT_EQ(runAndCommit({line}, &error), 0) << line.toStdString() << ": " << error.toStdString();
        }
        // A second statement on a line stops the run before anything of the line is prepared.
        for (const QString& line :
             {QStringLiteral("UPDATE FL_Issue SET Sale = 1; DROP TABLE FL_Player"),
              QStringLiteral("CREATE TRIGGER t AFTER INSERT ON FL_Issue BEGIN DELETE FROM FL_Player; END")}) {
            TScriptRun run(dmLottery());
            ASSERT_TRUE(run.Begin(nullptr));
            EXPECT_EQ(run.Run({line}), 0) << line.toStdString();
            EXPECT_EQ(run.Stopped(), TScriptRun::Stop::MoreThanOneStatement) << line.toStdString();
            EXPECT_FALSE(run.Commit(nullptr)) << line.toStdString();
        }
        EXPECT_FALSE(QFile::exists(other));
        EXPECT_TRUE(dmLottery().FieldExists(QStringLiteral("FL_Player"), QStringLiteral("HostTeam")));
        EXPECT_FALSE(dmLottery().FieldExists(QStringLiteral("FL_Issue"), QStringLiteral("Extra")));
        EXPECT_EQ(dmLottery().conShare().userVersion(), LotterySchema::CurrentVersion);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue WHERE Sale = 1")), 0);

        // The program's table of committed runs is no table of the scripts.
        EXPECT_EQ(runAndCommit({QStringLiteral("INSERT INTO UpdateRun (RunID) VALUES ('forged')")}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UpdateRun")), 0);

        // Rows of the tables can be read and changed, functions called, a trailing ";" is fine.
        QString error;
        EXPECT_EQ(runAndCommit({QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, upper('abc'));"),
                                QStringLiteral("UPDATE FL_Issue SET Sale = (SELECT COUNT(*) FROM FT_Teams) WHERE "
                                               "LotIssue = '2024001'"),
                                QStringLiteral("DELETE FROM FL_Player")},
                               &error),
                  3)
            << error.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024001'")), 1);
        // The program's own connection is not restricted.
        EXPECT_TRUE(dmLottery().ExecSQL(QStringLiteral("CREATE TEMP TABLE Scratch (x)")));
    }

    // The run's process opens a keyed database with the key it is handed over its socket: neither its
    // command line nor its environment holds it.
    TEST_F(ScriptRunTest, TheKeyReachesTheRunsProcessOnlyOverItsSocket)
    {
        const QString key = QStringLiteral("k3y-of-the-test-Zq81");
        const QString file = m_test.path(QStringLiteral("keyed.db"));
        {
            TdmLottery keyed;
            ASSERT_TRUE(keyed.OpenDatabase(TdmLottery::MakeConnectString(file, key)))
                << keyed.LastError().toStdString();
            TScriptRun run(keyed);
            QString error;
            ASSERT_TRUE(run.Begin(&error)) << error.toStdString();
            const QList<pid_t> processes = ScriptProcesses::running();
            ASSERT_EQ(processes.size(), 1);
            for (const char* what : {"cmdline", "environ"}) {
                QFile seen(QStringLiteral("/proc/%1/%2").arg(processes[0]).arg(QString::fromLatin1(what)));
                ASSERT_TRUE(seen.open(QIODevice::ReadOnly)) << what;
                EXPECT_FALSE(seen.readAll().contains(key.toUtf8())) << what;
            }
            EXPECT_EQ(run.Run({QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')")}), 1);
            EXPECT_TRUE(run.Commit(&error)) << error.toStdString();
        }
        Database plain;
        EXPECT_FALSE(plain.open(file, QString()));
        TdmLottery keyed;
        ASSERT_TRUE(keyed.OpenDatabase(TdmLottery::MakeConnectString(file, key)));
        EXPECT_EQ(keyed.QueryString(QStringLiteral("SELECT TeamName FROM FT_Teams WHERE TeamID = 1"), QString()),
                  QStringLiteral("x"));
    }

    // A script is UTF-8 when it is valid UTF-8 (with or without a byte-order mark), else GBK.
    TEST_F(ScriptRunTest, ScriptFilesAreDecodedByOneRule)
    {
        const QString line = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (%1, '切尔西')");
        const std::pair<const char*, QByteArray> cases[] = {
            {"gbk", Gbk::encode(line.arg(1))},
            {"utf-8", line.arg(2).toUtf8()},
            {"utf-8 with a mark", "\xEF\xBB\xBF" + line.arg(3).toUtf8()},
        };
        const QString file = m_test.path(QStringLiteral("~team.sql"));
        for (const auto& [what, bytes] : cases) {
            writeFile(file, bytes + "\r\n-- end\r\n");
            TScriptRun run(dmLottery());
            QStringList lines;
            QString error;
            ASSERT_TRUE(run.ReadScriptFile(file, lines, &error)) << what << error.toStdString();
            ASSERT_TRUE(run.Begin(&error));
            EXPECT_EQ(run.Run(lines), 1) << what;
            EXPECT_TRUE(run.Commit(&error)) << what;
        }
        for (int id = 1; id <= 3; ++id) {
            EXPECT_EQ(teamName(id), QStringLiteral("切尔西")) << id;
        }

        QStringList lines;
        QString error;
        writeFile(file, QByteArray("INSERT \x81\x7F"));
        EXPECT_FALSE(TScriptRun(dmLottery()).ReadScriptFile(file, lines, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("GBK"))) << error.toStdString();
        EXPECT_FALSE(TScriptRun(dmLottery()).ReadScriptFile(m_test.path(QStringLiteral("missing.sql")), lines, &error));
    }

    // Lines and bytes are counted before anything is split or decoded.
    TEST_F(ScriptRunTest, OverlongScriptsAreRefusedUnread)
    {
        TScriptLimits limits;
        limits.maxLines = 3;
        limits.maxScriptBytes = 64;
        const std::pair<QByteArray, bool> cases[] = {
            {"a\r\nb\r\nc\r\n", true},
            {"a\nb\nc", true},
            {"a\r\rb\r\nc", false},
            {"\n\n\n\n", false},
            {QByteArray(65, 'x'), false},
        };
        for (const auto& [bytes, ok] : cases) {
            QStringList lines;
            QString error;
            EXPECT_EQ(TScriptRun::ReadScript(bytes, limits, lines, &error), ok) << bytes.toStdString();
            EXPECT_EQ(error.isEmpty(), ok);
            EXPECT_EQ(lines.isEmpty(), !ok);
        }
        // Lines end at CR, LF or CR LF, as they were counted.
        QStringList lines;
        ASSERT_TRUE(TScriptRun::ReadScript("a\rb\nc\r\nd", TScriptLimits(), lines, nullptr));
        EXPECT_EQ(lines, QStringList({"a", "b", "c", "d"}));
    }

    // A line that crosses a bound stops the run, and the commit then rolls back everything of it.
    TEST_F(ScriptRunTest, ABoundStopsTheRunAndNothingStays)
    {
        const QString first = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')");
        const QString fill = QStringLiteral("INSERT INTO FT_Teams (TeamName) VALUES ('t%1')");
        QStringList rows;
        for (int i = 0; i < 60; ++i) {
            rows.append(fill.arg(i));
        }
        // Values of a size only literals can make: no function makes large values.
        const auto values = [](int count, int bytes) {
            QStringList lines;
            for (int i = 0; i < count; ++i) {
                lines.append(QStringLiteral("INSERT INTO FT_Teams (TeamName) VALUES ('%1')")
                                 .arg(QString(bytes, QChar(u'a' + i % 26))));
            }
            return lines;
        };
        const auto script = [](const QByteArray& bytes) {
            QStringList lines;
            EXPECT_TRUE(TScriptRun::ReadScript(bytes, TScriptLimits(), lines, nullptr));
            return lines;
        };
        const auto fixture = [&script](const char* name) {
            return script(readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QString::fromLatin1(name)));
        };
        TScriptLimits limits;
        limits.maxSteps = 20'000'000;
        // The clock far, so that a busy machine does not reach it before the bound a case meets.
        limits.maxDuration = std::chrono::minutes(1);
        limits.maxGrowthBytes = 4 << 20;
        limits.maxMemoryBytes = 16 << 20;
        // Where the database may grow to what a memory bound needs.
        TScriptLimits roomy = limits;
        roomy.maxGrowthBytes = int64_t(256) << 20;
        // Only the clock near.
        TScriptLimits clock = limits;
        clock.maxDuration = std::chrono::seconds(3);
        clock.maxMemoryBytes = int64_t(256) << 20;
        struct Case
        {
            const char* what;
            QStringList lines;
            TScriptRun::Stop stop;
            TScriptLimits limits;
        } cases[] = {
            {"a value too large",
             QStringList{first} + values(1, 600 << 10) +
                 QStringList{QStringLiteral("UPDATE FT_Teams SET TeamName = TeamName || TeamName WHERE TeamID = 2")},
             TScriptRun::Stop::ValueTooLarge,
             limits},
            {"a statement too long",
             {first, QStringLiteral("INSERT INTO FT_Teams (TeamName) VALUES ('%1')").arg(QString(2 << 20, u'x'))},
             TScriptRun::Stop::ValueTooLarge,
             limits},
            {"endless work",
             QStringList{first} + rows +
                 QStringList{QStringLiteral("UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, "
                                            "FT_Teams b, FT_Teams c, FT_Teams d) WHERE rowid = 1")},
             TScriptRun::Stop::OverBudget,
             limits},
            {"growth", QStringList{first} + values(40, 500000), TScriptRun::Stop::DatabaseFull, limits},
            // 100 joined values of 400 KB sorted: 40 MB, where the run may take 16.
            {"memory",
             QStringList{first} + values(9, 200 << 10) +
                 QStringList{QStringLiteral("UPDATE FT_Teams SET TeamSimpName = (SELECT count(*) FROM (SELECT "
                                            "a.TeamName || b.TeamName AS v FROM FT_Teams a, FT_Teams b ORDER BY v)) "
                                            "WHERE TeamID = 1")},
             TScriptRun::Stop::OutOfMemory,
             limits},
            // Values of 256 or 512 KiB made by concatenation, then copied or sorted: allowed functions only.
            {"rows copied into their own table",
             fixture("script_copy_rows_memory.sql"),
             TScriptRun::Stop::OutOfMemory,
             roomy},
            {"pairs of large rows sorted",
             fixture("script_sort_pairs_memory.sql"),
             TScriptRun::Stop::OutOfMemory,
             roomy},
            // Few steps, each on a megabyte: only the clock ends it.
            {"steps on large values", script(HostileScripts::upperJoin(1000)), TScriptRun::Stop::TooLong, clock},
        };
        for (const Case& c : cases) {
            TScriptRun run(dmLottery(), c.limits);
            ASSERT_TRUE(run.Begin(nullptr));
            run.Run(c.lines);
            // Also a step that allocates much at once stays near the bound.
            EXPECT_LE(run.EnginePeakBytes(), c.limits.maxMemoryBytes + c.limits.maxMemoryBytes / 4) << c.what;
            EXPECT_EQ(run.Stopped(), c.stop) << c.what << run.LastLineError().toStdString();
            QString error;
            EXPECT_FALSE(run.Commit(&error)) << c.what;
            EXPECT_EQ(error, run.StopText()) << c.what;
            EXPECT_FALSE(error.isEmpty()) << c.what;
            EXPECT_TRUE(teamName(1).isEmpty()) << c.what;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0) << c.what;
        }
    }

    // Only a few functions, each linear in its arguments: a function whose work grows inside one
    // call (where no step is counted) or that makes large values from a short line stops the run
    // with its line.
    TEST_F(ScriptRunTest, FunctionsOutsideTheShortListStopTheRunAtTheirLine)
    {
        const QString first = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')");
        const std::pair<const char*, const char*> cases[] = {
            {"SELECT HEX(ZEROBLOB(1000)) LIKE '%0%0%0%1'", "LIKE"},
            {"UPDATE FT_Teams SET TeamSimpName = 'a' WHERE TeamName LIKE '%x%'", "LIKE"},
            {"UPDATE FT_Teams SET TeamSimpName = 'a' WHERE TeamName GLOB '*x*'", "GLOB"},
            {"UPDATE FT_Teams SET TeamSimpName = INSTR(TeamName, 'x')", "INSTR"},
            {"UPDATE FT_Teams SET TeamSimpName = REPLACE(TeamName, 'x', 'y')", "REPLACE"},
            {"INSERT INTO FT_Teams (TeamName) SELECT RANDOMBLOB(500000) FROM FT_Teams", "RANDOMBLOB"},
            {"SELECT load_extension('libevil')", "LOAD_EXTENSION"},
        };
        for (const auto& [line, function] : cases) {
            TScriptRun run(dmLottery());
            ASSERT_TRUE(run.Begin(nullptr));
            run.Run({first, QString(), QString::fromLatin1(line), first});
            EXPECT_EQ(run.Stopped(), TScriptRun::Stop::FunctionRefused) << line;
            EXPECT_TRUE(run.StopText().contains(QStringLiteral("第 3 行"))) << run.StopText().toStdString();
            EXPECT_TRUE(run.StopText().contains(QString::fromLatin1(function))) << run.StopText().toStdString();
            EXPECT_TRUE(run.StopText().contains(QStringLiteral("不允许的函数"))) << run.StopText().toStdString();
            EXPECT_FALSE(run.Commit(nullptr)) << line;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0) << line;
        }

        QString error;
        EXPECT_EQ(runAndCommit({first,
                                QStringLiteral("UPDATE FT_Teams SET TeamSimpName = UPPER(SUBSTR(TeamName, 1, 1)) || "
                                               "COALESCE(NULL, LOWER('AB')) || LENGTH(TeamName) WHERE TeamID = 1"),
                                QStringLiteral("UPDATE FL_Issue SET Sale = (SELECT MAX(TeamID) + ABS(-1) FROM "
                                               "FT_Teams), EndTime = DATETIME('2026-12-17', '+1 day') WHERE "
                                               "LotIssue = '2024001'")},
                               &error),
                  3)
            << error.toStdString();
        EXPECT_EQ(dmLottery().QueryString(QStringLiteral("SELECT TeamSimpName FROM FT_Teams WHERE TeamID = 1"), {}),
                  QStringLiteral("Xab1"));
        EXPECT_EQ(count(QStringLiteral("SELECT Sale FROM FL_Issue WHERE LotIssue = '2024001'")), 2);
    }

    // The engine expands common table expressions while it prepares a line, where no step is counted:
    // WITH is refused as a word of the line, wherever it stands outside quotes and comments.
    TEST_F(ScriptRunTest, LinesThatUseWithAreRefusedBeforeTheyArePrepared)
    {
        const std::pair<const char*, bool> lines[] = {
            {"WITH c AS (SELECT 1) SELECT * FROM c", true},
            {"with c(v) as (select 1) insert into FT_Teams (TeamName) select v from c", true},
            {"INSERT INTO FT_Teams (TeamName) SELECT v FROM (wItH c(v) AS (SELECT 'x') SELECT v FROM c)", true},
            {"/* x */WITH c AS (SELECT 1) SELECT * FROM c", true},
            {"SELECT 'a'WITH", true},
            {"SELECT 1\tWITH(", true},
            {"INSERT INTO FT_Teams (TeamName) VALUES ('with')", false},
            {"INSERT INTO FT_Teams (TeamName) VALUES ('it''s WITH ''x''')", false},
            {"INSERT INTO FT_Teams (\"with\", [WITH], `with`) VALUES (1, 2, 3)", false},
            {"INSERT INTO FT_Teams (TeamName) VALUES ('a') -- WITH", false},
            {"INSERT /* WITH */ INTO FT_Teams (TeamName) VALUES ('a')", false},
            {"SELECT WITHOUT, WITH_X, XWITH, \xE9\x98\x9FWITH FROM FT_Teams", false},
            {"SELECT 'unclosed WITH", false},
        };
        for (const auto& [line, uses] : lines) {
            EXPECT_EQ(TScriptLine::Measure(QString::fromUtf8(line)).usesWith, uses) << line;
        }

        for (const char* name : {"script_cte_expand_20.sql", "script_cte_expand_24.sql"}) {
            QStringList script;
            ASSERT_TRUE(TScriptRun::ReadScript(
                readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QString::fromLatin1(name)),
                TScriptLimits(),
                script,
                nullptr));
            TScriptRun run(dmLottery());
            ASSERT_TRUE(run.Begin(nullptr));
            run.Run(QStringList{QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')")} + script);
            EXPECT_EQ(run.Stopped(), TScriptRun::Stop::WithRefused) << name;
            EXPECT_TRUE(run.StopText().contains(QStringLiteral("第 2 行"))) << run.StopText().toStdString();
            EXPECT_TRUE(run.StopText().contains(QStringLiteral("WITH"))) << run.StopText().toStdString();
            EXPECT_FALSE(run.Commit(nullptr)) << name;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0) << name;
        }
    }

    // The engine prepares a line before any step is counted, at a cost that grows with the square of
    // its terms and with every copy of a sub-select: such a line is refused by its shape, before the
    // engine sees it, while an update's lines pass far below the bound.
    TEST_F(ScriptRunTest, LinesWhoseShapeMakesPreparingCostlyAreRefusedUnprepared)
    {
        const std::pair<QByteArray, int64_t> modest[] = {
            {"INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES ('2026120', 7, "
             "'1.60 3.10 4.20', '2026-12-18')",
             40},
            {"DELETE FROM FL_Match WHERE LotIssue IN (SELECT LotIssue FROM FL_Issue WHERE LotIssue < '2024')", 40},
            {"UPDATE FT_Teams SET TeamName = 'a(SELECT X+X+X' /* (SELECT X+X */ WHERE TeamID = 1 -- (SELECT X", 20},
            {HostileScripts::nestedCopies(4, 2), 1000},
        };
        for (const auto& [line, most] : modest) {
            const int64_t terms = TScriptLine::Measure(QString::fromUtf8(line)).copiedTerms;
            EXPECT_GT(terms, 0) << line.constData();
            EXPECT_LE(terms, most) << line.constData();
        }

        const QString good =
            QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES ('2026120', 7, "
                           "'1.60 3.10 4.20', '2026-12-18')");
        QByteArray aggregates = "SELECT sum(TeamID)";
        for (int i = 1; i < 100; ++i) {
            aggregates += "+sum(TeamID+" + QByteArray::number(i) + ")";
        }
        const struct
        {
            const char* what;
            QByteArray line;
            TScriptRun::Stop stop = TScriptRun::Stop::TooComplex;
            const char* why = "过于复杂（超过 4000 项）";
        } costly[] = {
            {"33,000 aggregate calls", HostileScripts::aggregateCalls(33000)},
            {"90,000 constant terms", HostileScripts::constantTerms(90000)},
            {"1,000 aggregate calls", HostileScripts::aggregateCalls(1000)},
            {"a wrapper that names nothing", "SELECT max(1) FROM (" + HostileScripts::aggregateCalls(33000) + ")"},
            {"100 aggregate calls", aggregates, TScriptRun::Stop::TooComplex, "超过 64 个聚合函数调用"},
            {"8 references, 7 levels", HostileScripts::nestedCopies(8, 7), TScriptRun::Stop::TooComplex, "展开后"},
            {"4 references, 10 levels", HostileScripts::nestedCopies(4, 10), TScriptRun::Stop::TooComplex, "展开后"},
            {"8 references, 6 levels", HostileScripts::nestedCopies(8, 6), TScriptRun::Stop::TooComplex, "展开后"},
            {"copies named by a keyword",
             HostileScripts::nestedCopies(8, 7, "key"),
             TScriptRun::Stop::TooComplex,
             "展开后超过 4000 项"},
            {"copies in scalar sub-selects",
             HostileScripts::nestedCopies(8, 7, "X", true),
             TScriptRun::Stop::TooComplex,
             "展开后"},
            {"an alias named again", HostileScripts::aliasNamedAgain(800, 790), TScriptRun::Stop::TooComplex, "展开后"},
            {"a WHERE pushed down", HostileScripts::pushedDown(4, 8), TScriptRun::Stop::TooComplex, "展开后"},
            {"compound arms", HostileScripts::compoundArms(500, 200), TScriptRun::Stop::TooComplex, "展开后"},
            {"16 tables joined NATURAL",
             HostileScripts::naturalJoin(16),
             TScriptRun::Stop::TooComplex,
             "超过 4 个表或子查询"},
            {"27 equalities between two tables",
             HostileScripts::joinEqualities(1, 9),
             TScriptRun::Stop::TooComplex,
             "超过 16 个比较"},
            {"a costly join after a first statement",
             "SELECT 1; " + HostileScripts::joinEqualities(4, 9),
             TScriptRun::Stop::MoreThanOneStatement,
             "不止一条语句"},
            {"a line over the statement limit",
             "INSERT INTO FT_Teams (TeamName) VALUES ('" + QByteArray(2 << 20, 'x') + "')",
             TScriptRun::Stop::ValueTooLarge,
             "的语句超过 1024 KB"},
        };
        for (const auto& c : costly) {
            EXPECT_NE(TScriptLine::Check(QString::fromUtf8(c.line), TScriptLimits()), TScriptLine::Verdict::Ok)
                << c.what;
            TScriptRun run(dmLottery());
            ASSERT_TRUE(run.Begin(nullptr));
            const QString text = QString::fromUtf8(c.line);
            QElapsedTimer clock;
            clock.start();
            run.Run({good, text, text});
            EXPECT_EQ(run.Stopped(), c.stop) << c.what;
            EXPECT_TRUE(run.StopText().contains(QStringLiteral("脚本第 2 行"))) << run.StopText().toStdString();
            EXPECT_TRUE(run.StopText().contains(QString::fromUtf8(c.why))) << run.StopText().toStdString();
            // Refused unprepared: far below the seconds to minutes preparing it took.
            EXPECT_LT(clock.elapsed(), 20000) << c.what;
            EXPECT_FALSE(run.Commit(nullptr)) << c.what;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_LossRatio")), 0) << c.what;
        }
    }

    // Many lines, each just within the bound: a cancel is seen while the lines are judged and while
    // their process prepares and runs them.
    TEST_F(ScriptRunTest, ACancelEndsARunOfLinesAtTheBoundPromptly)
    {
        const QString line = QString::fromUtf8(HostileScripts::balancedTerms(1300));
        ASSERT_EQ(TScriptLine::Check(line, TScriptLimits()), TScriptLine::Verdict::Ok);
        ASSERT_GT(TScriptLine::Measure(line).terms, TScriptLimits().maxLineTerms * 9 / 10);
        std::atomic<bool> cancel{false};
        TScriptRun run(dmLottery());
        run.SetCancelFlag(&cancel);
        ASSERT_TRUE(run.Begin(nullptr));
        std::unique_ptr<QThread> worker(QThread::create([&] {
            run.Run(QStringList(100000, line));
        }));
        worker->start();
        QThread::msleep(300);
        QElapsedTimer clock;
        clock.start();
        cancel = true;
        ASSERT_TRUE(worker->wait(600000));
        // Within a second on a quiet machine; the margin is for a loaded one.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(run.Stopped(), TScriptRun::Stop::Cancelled);
        EXPECT_FALSE(run.Commit(nullptr));
    }

    // A cancel that comes after the last step of the last line is seen before the commit.
    TEST_F(ScriptRunTest, ACancelAfterTheLastLineCommitsNothing)
    {
        std::atomic<bool> cancel{false};
        TScriptRun run(dmLottery());
        run.SetCancelFlag(&cancel);
        ASSERT_TRUE(run.Begin(nullptr));
        EXPECT_EQ(run.Run({QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')")}), 1);
        EXPECT_EQ(run.Stopped(), TScriptRun::Stop::None);
        cancel = true;
        QString error;
        EXPECT_FALSE(run.Commit(&error));
        EXPECT_EQ(run.Stopped(), TScriptRun::Stop::Cancelled);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0);
    }

    // Many small steps or a few on large values: the cancel stops the line.
    TEST_F(ScriptRunTest, ACancelFromAnotherThreadStopsARunningLine)
    {
        QStringList smallSteps = {QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')")};
        for (int i = 0; i < 200; ++i) {
            smallSteps.append(QStringLiteral("INSERT INTO FT_Teams (TeamName) VALUES ('t%1')").arg(i));
        }
        smallSteps.append(QStringLiteral("UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, "
                                         "FT_Teams b, FT_Teams c, FT_Teams d) WHERE rowid = 1"));
        QStringList largeValues;
        ASSERT_TRUE(TScriptRun::ReadScript(HostileScripts::upperJoin(1000), TScriptLimits(), largeValues, nullptr));
        for (const QStringList& lines : {smallSteps, largeValues}) {
            std::atomic<bool> cancel{false};
            TScriptRun run(dmLottery());
            run.SetCancelFlag(&cancel);
            ASSERT_TRUE(run.Begin(nullptr));
            std::unique_ptr<QThread> worker(QThread::create([&] {
                run.Run(lines);
            }));
            worker->start();
            // The last line would run for hours; the cancel ends it.
            QThread::msleep(300);
            cancel = true;
            ASSERT_TRUE(worker->wait(60000));
            EXPECT_EQ(run.Stopped(), TScriptRun::Stop::Cancelled);
            EXPECT_FALSE(run.Commit(nullptr));
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0);
        }
    }

    // The engine looks at nothing while it plans a line, and may crash or take memory beside what it
    // counts: the run's process ends wherever the engine is, the program goes on, nothing stays, and
    // the next run works.
    TEST_F(ScriptRunTest, ACancelTheClockACrashOrTheMemoryEndTheRunWhereverTheEngineIs)
    {
        // The planner works on this for about a minute.
        QString join = QStringLiteral("SELECT count(*) FROM FT_MatchInfo a0");
        for (int i = 1; i < 16; ++i) {
            join += QStringLiteral(" NATURAL JOIN FT_MatchInfo a%1").arg(i);
        }
        const QString first = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')");
        // The line bound, the first refusal, out of the way: what ends the process is tested here.
        TScriptLimits open;
        open.maxLineTerms = std::numeric_limits<int64_t>::max();
        open.maxLineTables = std::numeric_limits<int64_t>::max();
        open.maxLineComparisons = std::numeric_limits<int64_t>::max();
        open.testFunctions = true;
        TScriptLimits clock = open;
        clock.maxDuration = std::chrono::seconds(2);
        TScriptLimits memory = open;
        memory.maxMemoryBytes = 16 << 20;
        struct Case
        {
            const char* what;
            QStringList lines;
            bool cancel;
            TScriptLimits limits;
            TScriptRun::Stop stop;
            QString says;
        } cases[] = {
            {"a cancel while the engine plans", {first, join}, true, open, TScriptRun::Stop::Cancelled, "取消"},
            {"the clock while the engine plans", {first, join}, false, clock, TScriptRun::Stop::TooLong, "2 秒"},
            {"a crash of the engine",
             {first, QStringLiteral("SELECT lantu_test_abort()"), first},
             false,
             open,
             TScriptRun::Stop::Crashed,
             "第 2 行"},
            // Half a gigabyte that the engine does not count, where the run may take 16 MB.
            {"memory beside the engine's count",
             {first, QStringLiteral("SELECT lantu_test_hold(536870912)")},
             false,
             memory,
             TScriptRun::Stop::OutOfMemory,
             "16 MB"},
        };
        for (const Case& c : cases) {
            std::atomic<bool> cancel{false};
            TScriptRun run(dmLottery(), c.limits);
            run.SetCancelFlag(&cancel);
            ASSERT_TRUE(run.Begin(nullptr)) << c.what;
            std::unique_ptr<QThread> worker(QThread::create([&] {
                run.Run(c.lines);
            }));
            worker->start();
            if (c.cancel) {
                QThread::msleep(300);
                cancel = true;
            }
            // Far beyond the moment it takes, and below the minute the engine would work.
            ASSERT_TRUE(worker->wait(45000)) << c.what;
            EXPECT_EQ(run.Stopped(), c.stop) << c.what;
            EXPECT_TRUE(run.StopText().contains(c.says)) << c.what << run.StopText().toStdString();
            EXPECT_FALSE(run.Commit(nullptr)) << c.what;
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FT_Teams")), 0) << c.what;
        }
        QString error;
        EXPECT_EQ(runAndCommit({first}, &error), 1) << error.toStdString();
        EXPECT_EQ(teamName(1), QStringLiteral("x"));
    }

    // Run only as the program the next test kills: it begins a run whose second line works for
    // minutes, says where its database is and waits in the run.
    TEST_F(ScriptRunTest, DISABLED_ProgramKilledWhileItsScriptRuns)
    {
        for (int i = 0; i < 200; ++i) {
            addIssue(QStringLiteral("2025%1").arg(i, 3, 10, QChar(u'0')), QString());
        }
        TScriptRun run(dmLottery());
        ASSERT_TRUE(run.Begin(nullptr));
        std::printf("database %s\n", qPrintable(dmLottery().conShare().fileName()));
        std::fflush(stdout);
        run.Run({QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (1, 'x')"),
                 QStringLiteral("UPDATE FL_Issue SET Sale = (SELECT count(*) FROM FL_Issue a, FL_Issue b, FL_Issue c, "
                                "FL_Issue d)")});
    }

    // A program killed while its script runs leaves no process behind, and nothing of the run stays.
    TEST(ScriptProcess, EndsWithTheProgramThatStartedIt)
    {
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=ScriptRunTest.DISABLED_ProgramKilledWhileItsScriptRuns"),
                       QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(program.waitForStarted());
        QString database;
        QDeadlineTimer patience(60000);
        while (database.isEmpty() && !patience.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            while (program.canReadLine()) {
                const QString line = QString::fromLocal8Bit(program.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("database "))) {
                    database = line.mid(9);
                }
            }
        }
        ASSERT_FALSE(database.isEmpty()) << program.readAllStandardError().toStdString();
        const QList<pid_t> started = ScriptProcesses::running(pid_t(program.processId()));
        ASSERT_EQ(started.size(), 1);
        // Once the process has worked a second on the second line, the first is in its transaction.
        while (ScriptProcesses::cpuSeconds(started[0]) < 1.0 && !patience.hasExpired()) {
            QThread::msleep(20);
        }
        program.kill();
        program.waitForFinished();
        while (!ScriptProcesses::running(pid_t(program.processId())).isEmpty() && !patience.hasExpired()) {
            QThread::msleep(20);
        }
        EXPECT_TRUE(ScriptProcesses::running(pid_t(program.processId())).isEmpty());
        {
            Database db;
            ASSERT_TRUE(db.open(database, QString())) << db.lastError().toStdString();
            Statement teams = db.prepare(QStringLiteral("SELECT COUNT(*) FROM FT_Teams"));
            ASSERT_TRUE(teams.next()) << teams.errorString().toStdString();
            EXPECT_EQ(teams.int64(0), 0);
        }
        // The killed program's folders: its program folder holds "data/lantu.db", beside its settings.
        QDir(QDir::cleanPath(QFileInfo(database).absolutePath() + QStringLiteral("/../.."))).removeRecursively();
    }

} // namespace
