/*
 * Tests TScriptLine, which reads an SQL line as text, counts what would make it costly for SQLite
 * to prepare, and refuses it beyond the bounds of TScriptLimits. Measure returns the counts as a
 * Shape, and Check turns a line and the limits into one Verdict. Fixed lines pin down how the
 * counts work and which verdict comes of them. The last tests bring in the lottery database: one
 * ties a constant to the real tables, the other sends generated lines through Check and hands
 * those that pass to SQLite, measuring the memory it takes.
 */
#include "data/ScriptLine.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <random>

#include "HostileScripts.h"
#include "LotteryDbFixture.h"
#include "data/EngineMemory.h"
#include "data/LotterySchema.h"
#include "data/ScriptRun.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

    using Verdict = TScriptLine::Verdict;

    // Uses the default limits, so the verdicts expected below can move when a default in
    // TScriptLimits does.
    Verdict check(const QByteArray& line)
    {
        return TScriptLine::Check(QString::fromUtf8(line), TScriptLimits());
    }

    TScriptLine::Shape measure(const QByteArray& line)
    {
        return TScriptLine::Measure(QString::fromUtf8(line));
    }

    // Lines as a data host writes them: one row each, perhaps with a lookup.
    const char* const UpdateLines[] = {
        "INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES ('2026120', 7, '1.60 3.10 4.20', "
        "'2026-12-18')",
        "REPLACE INTO FL_LossRatio (OID, LotIssue, PubCompany, LossRatio, PubDate, LossRatioAvg, FirstShot, "
        "SecondShot, "
        "ThirdShot, BetMult, ProbID, ProbZone, BonusExp, BonusExpZone, WorthyVal) VALUES (1, '2026120', 7, '1.60 3.10 "
        "4.20', '2026-12-18', 1.5, 1, 2, 3, 0, 0, 0, 1.2, 1, 0.5);",
        "UPDATE FL_Issue SET EndTime = '2026-12-18 20:00', Result = '31031031031031', Result2 = '', Sale = 1, Bonus1 = "
        "2, Bonus2 = 3, Bonus3 = 4, Count1 = 5, Count2 = 6, Count3 = 7, Memo = 'x' WHERE LotIssue = '2026120'",
        "INSERT INTO FT_MatchInfo (MatchID, HostTeam, VisitTeam, MatchDate, MatchType, LeagueSeason, LeagueRound) "
        "VALUES (1, (SELECT TeamID FROM FT_Teams WHERE TeamName = '切尔西'), (SELECT TeamID FROM FT_Teams WHERE "
        "TeamName = '阿森纳'), '2026-01-01', (SELECT TypeID FROM FT_MatchType WHERE TypeName = '英超'), 2026, 1)",
        "INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) SELECT '2026120', 1, m.MatchID, "
        "h.TeamName, v.TeamName FROM FT_MatchInfo m JOIN FT_Teams h ON h.TeamID = m.HostTeam JOIN FT_Teams v ON "
        "v.TeamID = m.VisitTeam WHERE m.MatchID = 123",
        "UPDATE FL_LossRatio SET LossRatioAvg = (SELECT avg(LossRatioAvg) FROM FL_LossRatio WHERE LotIssue = '2026120' "
        "AND PubCompany BETWEEN 1 AND 9) WHERE LotIssue = '2026120' AND PubCompany = 0",
        "DELETE FROM FL_Player WHERE LotIssue IN (SELECT LotIssue FROM FL_Issue WHERE LotIssue < '2024')",
        "DELETE FROM FL_MediaCommend WHERE LotIssue = '2026120' AND MediaName = '体坛周报' -- replaced below",
        "INSERT OR IGNORE INTO FT_Teams (TeamID, TeamName, TeamSimpName) VALUES (77, 'it''s; WITH', \"切尔西\")",
    };

    // Among these lines are a closing semicolon, a trailing comment and a text holding "; WITH".
    // None of them may be taken for a second statement or a WITH clause.
    TEST(ScriptLineTest, UpdateLinesPassFarBelowEveryBound)
    {
        const TScriptLimits limits;
        for (const char* line : UpdateLines) {
            const TScriptLine::Shape shape = measure(line);
            EXPECT_EQ(check(line), Verdict::Ok) << line;
            // The room left is part of the test: a tenth of the bound for copied terms and
            // aggregate calls, a third for comparisons, while tables just have to stay below
            // theirs. A limit lowered too close to ordinary lines fails here before it refuses
            // them.
            EXPECT_LE(shape.copiedTerms, limits.maxLineTerms / 10) << line;
            EXPECT_LE(shape.aggregateCalls, limits.maxLineAggregateCalls / 10) << line;
            EXPECT_LT(shape.tables, limits.maxLineTables) << line;
            EXPECT_LE(shape.comparisons, limits.maxLineComparisons / 3) << line;
        }
    }

    // Each shape would keep the engine preparing for seconds to minutes, take hundreds of megabytes
    // or crash it; each is refused for what it is.
    TEST(ScriptLineTest, ShapesCostlyToPrepareAreRefused)
    {
        // Each round adds 11 terms, two numbers and nine operators, so 400 rounds and "SELECT 0"
        // make 4402. Counting a run of operators as one would give far less.
        QByteArray operatorRuns = "SELECT 0";
        for (int i = 0; i < 400; ++i) {
            operatorRuns += " + 1+~+~+~+~" + QByteArray::number(i);
        }
        QByteArray aggregates = "SELECT sum(TeamID)";
        for (int i = 1; i < 100; ++i) {
            aggregates += "+sum(TeamID+" + QByteArray::number(i) + ")";
        }
        // Both sides grow to 17 columns around a single "=", which has to count as 17 comparisons.
        QByteArray rowValues = "SELECT count(*) FROM FT_MatchInfo a, FT_MatchInfo b WHERE (a.MatchType";
        QByteArray rowValuesRight = "(b.MatchType";
        for (int i = 1; i < 17; ++i) {
            rowValues += ", a.MatchType";
            rowValuesRight += i % 2 ? ", b.LeagueSeason" : ", b.LeagueRound";
        }
        // Where a line goes beyond several bounds, the table fixes which verdict is reported:
        // joinEqualities(4, 9) alone is TooManyTables, but behind "SELECT 1; " the same join is
        // MoreThanOneStatement. Some lines look small. Two tables joined NATURAL have two written
        // comparisons, and the join adds NaturalJoinColumns more. Near the end, a sub-select with
        // 5 comparisons is named X four times, which counts as 20.
        const struct
        {
            const char* what;
            QByteArray line;
            Verdict verdict;
        } cases[] = {
            {"33,000 aggregate calls", HostileScripts::aggregateCalls(33000), Verdict::TooManyTerms},
            {"90,000 constants", HostileScripts::constantTerms(90000), Verdict::TooManyTerms},
            {"aggregate calls in a wrapper that names nothing",
             "SELECT max(1) FROM (" + HostileScripts::aggregateCalls(33000) + ")",
             Verdict::TooManyTerms},
            {"aggregate calls two scalar sub-selects down",
             "INSERT INTO FL_LossRatio (LotIssue, PubCompany) VALUES ('F', (SELECT (" +
                 HostileScripts::aggregateCalls(33000) + ")))",
             Verdict::TooManyTerms},
            {"runs of operators", operatorRuns, Verdict::TooManyTerms},
            {"100 aggregate calls", aggregates, Verdict::TooManyAggregateCalls},
            {"16 tables joined NATURAL", HostileScripts::naturalJoin(16), Verdict::TooManyTables},
            {"two tables joined NATURAL and compared twice",
             HostileScripts::naturalJoin(2) + " WHERE a0.MatchID = 1 AND a1.MatchID = 2",
             Verdict::TooManyComparisons},
            {"5 tables tied by 135 equalities", HostileScripts::joinEqualities(4, 9), Verdict::TooManyTables},
            {"2 tables tied by 27 equalities", HostileScripts::joinEqualities(1, 9), Verdict::TooManyComparisons},
            {"2 tables tied by 17 columns of a row value",
             rowValues + ") = " + rowValuesRight + ")",
             Verdict::TooManyComparisons},
            {"USING 17 columns",
             "SELECT count(*) FROM FL_LossRatio a JOIN FL_LossRatio b USING (OID, LotIssue, PubCompany, LossRatio, "
             "PubDate, LossRatioAvg, FirstShot, SecondShot, ThirdShot, BetMult, ProbID, ProbZone, BonusExp, "
             "BonusExpZone, WorthyVal, OID, LotIssue)",
             Verdict::TooManyComparisons},
            {"tables in a parenthesised join list",
             "SELECT count(*) FROM (FT_Teams a, FT_Teams b, FT_Teams c, FT_Teams d, FT_Teams e)",
             Verdict::TooManyTables},
            {"a join after a first statement",
             "SELECT 1; " + HostileScripts::joinEqualities(4, 9),
             Verdict::MoreThanOneStatement},
            {"copies named by a keyword", HostileScripts::nestedCopies(8, 7, "key"), Verdict::TooManyCopiedTerms},
            {"copies named by a keyword, 4 by 10",
             HostileScripts::nestedCopies(4, 10, "row"),
             Verdict::TooManyCopiedTerms},
            {"copies named in scalar sub-selects",
             HostileScripts::nestedCopies(8, 7, "X", true),
             Verdict::TooManyCopiedTerms},
            {"a result alias named 790 times", HostileScripts::aliasNamedAgain(800, 790), Verdict::TooManyCopiedTerms},
            {"an outer WHERE pushed down 8 levels", HostileScripts::pushedDown(4, 8), Verdict::TooManyCopiedTerms},
            {"a statement over 200 compound arms", HostileScripts::compoundArms(500, 200), Verdict::TooManyCopiedTerms},
            {"a result copied by number into ORDER BY",
             "SELECT " + HostileScripts::balancedTerms(1000).mid(34) + " FROM FT_Teams ORDER BY 1" +
                 QByteArray(", 1").repeated(200),
             Verdict::TooManyCopiedTerms},
            {"compound arms ordered",
             "SELECT 0" + QByteArray(" UNION SELECT 1").repeated(300) + " ORDER BY 1" + QByteArray(", 1").repeated(500),
             Verdict::TooManyCopiedTerms},
            {"comparisons copied into each name",
             "SELECT 1 FROM (SELECT a.TeamID = b.TeamID AND a.TeamName = b.TeamName AND a.TeamID = b.TeamName AND "
             "a.TeamName = b.TeamID AND a.TeamID > 0 AS X FROM FT_Teams a, FT_Teams b) WHERE X AND X AND X AND X",
             Verdict::TooManyComparisons},
            {"a WITH",
             "INSERT INTO FT_Teams (TeamName) SELECT v FROM (WITH c(v) AS (SELECT 1) SELECT v FROM c)",
             Verdict::UsesWith},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(check(c.line), c.verdict) << c.what;
        }
    }

    // Commas count nothing, so four quoted items after SELECT make 5 terms. In "0xE+0xE+1e+2e+3"
    // the E is a hex digit and the + after it an operator, while the + after "1e" belongs to the
    // number: SELECT, 0xE, +, 0xE, +, 1e+2e, +, 3 make 8. A comment or text that is never closed
    // runs to the end of the line.
    TEST(ScriptLineTest, TermsAreCountedAsTheEngineCutsThem)
    {
        const std::pair<const char*, int64_t> cases[] = {
            {"SELECT 1", 2},
            // Each operator of a run counts; "<=", "<>", "==", "!=", "||", "<<" and ">>" are one each.
            {"SELECT 1+~+~+-2", 9},
            {"SELECT 1<=2<>3==4!=5||6<<7>>8", 16},
            // Quoted texts and names are one term each, whatever they hold.
            {"SELECT 'a''b -- c', \"x\"\"y\", [z w], `v`", 5},
            {"SELECT X'00ff', x, 1.5e+10, .5, 0x1F", 6},
            // Numbers end where the engine ends them.
            {"SELECT 0xE+0xE+1e+2e+3", 8},
            {"SELECT 1.2.3, 1e5x", 4},
            {"SELECT ?1, :a, @b, $c", 5},
            // Comments count nothing.
            {"SELECT /* 1 + 2 */ 3 -- + 4", 2},
            {"SELECT 1 /* unclosed + 2", 2},
            {"SELECT 'unclosed + 2", 2},
            // Words beyond ASCII are names.
            {"SELECT 队名+队名", 4},
        };
        for (const auto& [line, terms] : cases) {
            EXPECT_EQ(measure(line).terms, terms) << line;
        }
    }

    // A sub-select can be wider than the widest table: with 20 result columns it makes a NATURAL
    // join count 20, not NaturalJoinColumns. In the last case one comparison stands behind X, and
    // X is named twice, so it counts twice.
    TEST(ScriptLineTest, ComparisonsAreCountedAsThePlannerSeesThem)
    {
        const std::pair<const char*, int64_t> cases[] = {
            // The assignments of SET are no comparisons.
            {"UPDATE FL_Issue SET Sale = 1, Bonus1 = 2 WHERE LotIssue = 'x'", 1},
            // A lower and an upper bound.
            {"SELECT 1 FROM FT_Teams WHERE TeamID BETWEEN 1 AND 2", 2},
            // One per column of a row value, a list of IN or a call's arguments none.
            {"SELECT 1 FROM FT_Teams WHERE (TeamID, TeamName) = (1, 2)", 2},
            {"SELECT 1 FROM FT_Teams WHERE (TeamID, TeamName, TeamSimpName) IN (SELECT 1, 2, 3)", 3},
            {"SELECT 1 FROM FT_Teams WHERE TeamID IN (1, 2, 3) AND coalesce(TeamName, TeamSimpName) = 'a'", 2},
            {"SELECT 1 FROM FT_Teams WHERE TeamName IS NULL AND TeamName LIKE 'x' AND TeamID ISNULL AND TeamID NOT IN "
             "(1)",
             4},
            // One per column a join shares: those USING names, those of the widest table or of a
            // sub-select for NATURAL.
            {"SELECT 1 FROM FL_LossRatio a JOIN FL_LossRatio b USING (OID, LotIssue)", 2},
            {"SELECT 1 FROM FL_LossRatio a NATURAL JOIN FL_LossRatio b", TScriptLine::NaturalJoinColumns},
            {"SELECT 1 FROM (SELECT 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k, 12 l, 13 m, 14 n, 15 o, "
             "16 p, 17 q, 18 r, 19 s, 20 t) NATURAL JOIN FT_Teams",
             20},
            // In every copy.
            {"SELECT 1 FROM (SELECT TeamID = 1 AS X FROM FT_Teams) WHERE X AND X", 2},
        };
        for (const auto& [line, comparisons] : cases) {
            EXPECT_EQ(measure(line).comparisons, comparisons) << line;
        }
    }

    // The engine reads many keywords as names where a name may stand: each such word is a place a
    // copy may land, as any other name.
    TEST(ScriptLineTest, KeywordsTheEngineReadsAsNamesCountAsNames)
    {
        // The same nesting named by X is the measure for the words below. A word not taken for a
        // name would leave its sub-selects uncopied and come out lower; the bound of 100 makes
        // sure that copying shows in the number at all.
        const int64_t withX = measure(HostileScripts::nestedCopies(3, 3)).copiedTerms;
        ASSERT_GT(withX, 100);
        // The last two are reserved words that quotes turn into names.
        for (const char* name : {"key",   "action", "plan",         "row",     "no",         "view",  "end",    "desc",
                                 "asc",   "left",   "cross",        "natural", "replace",    "query", "offset", "temp",
                                 "match", "like",   "current_date", "rowid",   "\"select\"", "[from]"}) {
            EXPECT_GE(measure(HostileScripts::nestedCopies(3, 3, name)).copiedTerms, withX) << name;
        }
        // Words that are never names name nothing: a sub-select under them counts once.
        EXPECT_LT(measure("SELECT NULL AND NOT NULL FROM (SELECT 1)").copiedTerms, 20);
    }

    TEST(ScriptLineTest, EverySubSelectCountsAtLeastItsOwnTerms)
    {
        // The wrappers below name nothing from the inner SELECT, so a count that went by names
        // alone would multiply its terms by zero.
        const QByteArray inner = HostileScripts::balancedTerms(1000);
        const int64_t alone = measure(inner).terms;
        for (const QByteArray& line : {"SELECT max(1) FROM (" + inner + ")",
                                       "SELECT 1 FROM (SELECT 2 FROM (" + inner + "))",
                                       "INSERT INTO FT_Teams (TeamName) VALUES ((SELECT (" + inner + ")))",
                                       "SELECT 1 WHERE EXISTS (" + inner + ")",
                                       "SELECT 1 UNION ALL " + inner}) {
            const TScriptLine::Shape shape = measure(line);
            EXPECT_GT(shape.terms, alone) << line.left(40).constData();
            EXPECT_GE(shape.copiedTerms, shape.terms) << line.left(40).constData();
        }
    }

    TEST(ScriptLineTest, ASecondStatementIsRefusedUnprepared)
    {
        // What decides is a term after a semicolon that follows a statement. Semicolons in quotes,
        // empty statements and comments do not count. The trigger is refused for the semicolon in
        // its body, though SQLite reads it as one statement.
        const std::pair<const char*, bool> cases[] = {
            {"UPDATE FL_Issue SET Sale = 1", false},
            {"UPDATE FL_Issue SET Sale = 1;", false},
            {"UPDATE FL_Issue SET Sale = 1 ; ; -- done", false},
            {"UPDATE FL_Issue SET Sale = 1; /* done */", false},
            {"UPDATE FL_Issue SET Memo = 'a; b' WHERE Memo = \"c;\"", false},
            {"; UPDATE FL_Issue SET Sale = 1", false},
            {"UPDATE FL_Issue SET Sale = 1; DROP TABLE FL_Player", true},
            {"SELECT 1;SELECT 2", true},
            {"SELECT 1; ;x", true},
            {"SELECT 1; 'a'", true},
            {"CREATE TRIGGER t AFTER INSERT ON FL_Issue BEGIN DELETE FROM FL_Player; END", true},
        };
        for (const auto& [line, refused] : cases) {
            // False stands for some other verdict, not necessarily Ok.
            EXPECT_EQ(check(line) == Verdict::MoreThanOneStatement, refused) << line;
        }
    }

    // The statement bound is in UTF-8 bytes, as the engine counts it; a line beyond it is refused
    // before it is counted, and no count overflows on any line.
    TEST(ScriptLineTest, LinesLongerThanAStatementAreRefusedUncounted)
    {
        const int limit = TScriptLimits().maxValueBytes;
        const QString head = QStringLiteral("INSERT INTO FT_Teams (TeamName) VALUES ('");
        const QString tail = QStringLiteral("')");
        // Head and tail are ASCII, so their characters are bytes, and fill is the room left for
        // the text. A line of exactly the limit passes and one byte more is refused.
        const qsizetype fill = limit - head.size() - tail.size();
        EXPECT_EQ(TScriptLine::Check(head + QString(fill, u'a') + tail, TScriptLimits()), Verdict::Ok);
        EXPECT_EQ(TScriptLine::Check(head + QString(fill + 1, u'a') + tail, TScriptLimits()), Verdict::TooLong);
        // Three bytes each.
        EXPECT_EQ(TScriptLine::Check(head + QString(fill / 3, u'队') + tail, TScriptLimits()), Verdict::Ok);
        // Whole characters need not meet the limit exactly: with room for 100 bytes, 33 characters
        // take 99 and pass, 34 take 102 and do not.
        EXPECT_EQ(TScriptLine::Check(head + QString(fill / 3 + 1, u'队') + tail, TScriptLimits()), Verdict::TooLong);
        // Four bytes each, two UTF-16 units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // Counting each UTF-16 unit as a three-byte character would make 6 bytes of an emoji and
        // find this text too long.
        EXPECT_FALSE(TScriptLine::LongerThan(emoji.repeated(limit / 4), limit));
        EXPECT_TRUE(TScriptLine::LongerThan(emoji.repeated(limit / 4 + 1), limit));

        // 18 MB of names over two levels of sub-selects: every count saturates high.
        const QByteArray names = QByteArray("X+").repeated(3'000'000) + "X";
        const QByteArray huge =
            "SELECT " + names + " FROM (SELECT " + names + " AS X FROM (SELECT " + names + " AS X))";
        const TScriptLine::Shape shape = measure(huge);
        EXPECT_GT(shape.terms, int64_t(18'000'000));
        EXPECT_GE(shape.copiedTerms, shape.terms);
        // The terms are far beyond their bound too, but the length is judged first.
        EXPECT_EQ(check(huge), Verdict::TooLong);
    }

    class ScriptLineDbTest : public LotteryDbTest
    {
    };

    // NATURAL joins are counted with one comparison per column of the widest table.
    TEST_F(ScriptLineDbTest, NaturalJoinsCountTheWidestLotteryTable)
    {
        int widest = 0;
        for (const QString& table : LotterySchema::TableNames()) {
            Statement columns = dmLottery().conShare().prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
            int n = 0;
            while (columns.next()) {
                ++n;
            }
            widest = std::max(widest, n);
        }
        // table_info gives no rows for a table it does not find, and a widest of 0 would let both
        // checks below pass without testing anything.
        ASSERT_GT(widest, 0);
        // A lottery table that grows beyond NaturalJoinColumns fails here; the constant has to
        // grow with it, or NATURAL joins are counted too low.
        EXPECT_GE(TScriptLine::NaturalJoinColumns, widest);
        EXPECT_GE(measure(HostileScripts::naturalJoin(2)).comparisons, widest);
    }

    // Lines of many shapes from a fixed seed: nested sub-selects in FROM and in expressions,
    // wrappers that name nothing, keywords and aliases as names, joins of every kind, compound arms,
    // aggregate calls in any scope.
    class TLineMaker
    {
    public:
        // The same seed repeats the same lines as long as the draws keep their number and order:
        // one pick more or less changes what follows. uniform_int_distribution may also differ
        // between standard libraries.
        explicit TLineMaker(unsigned seed)
            : m_random(seed)
        {
        }

        QString line()
        {
            m_alias = 0;
            m_depth = 1 + pick(5);
            // Four lines in five keep their sums to 8 names. The fifth allows from 20 to 79, which
            // makes copies multiply quickly through the levels.
            m_fan = chance(20) ? 20 + pick(60) : 1 + pick(8);
            m_sources = 1 + pick(5);
            m_comparisons = chance(30) ? 20 : 4;
            m_tables = chance(30) ? 90 : 30;
            m_aggregates = chance(10) ? 40 : 1;
            QStringList names;
            QString line;
            switch (pick(6)) {
            case 0:
                // A bare SELECT starts at depth 0. The other forms already put it inside a
                // statement, so they start at 1 and nest one level less.
                line = select(0, &names);
                break;
            case 1:
                // A wrapper that names nothing.
                line = QStringLiteral("SELECT max(1) FROM (%1)").arg(select(1, &names));
                break;
            case 2: {
                // Built before the text around it, because select() fills names and fan(names)
                // needs them; as arguments of one arg() call the two could run in either order.
                const QString inner = select(1, &names);
                line = QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany) SELECT 'F', %1 FROM (%2)")
                           .arg(fan(names), inner);
                break;
            }
            case 3:
                line = QStringLiteral("UPDATE FT_Teams SET TeamName = (%1) WHERE TeamID = 1").arg(select(1, &names));
                break;
            case 4:
                line = QStringLiteral("DELETE FROM FT_MatchInfo WHERE MatchID IN (%1)").arg(select(1, &names));
                break;
            default:
                line = QStringLiteral("INSERT INTO FT_Teams (TeamID, TeamName) VALUES (%1, (%2))")
                           .arg(pick(100))
                           .arg(select(1, &names));
                break;
            }
            // About 90 lines in 3000 get a second statement, well above the 20 the test at the end
            // asks for.
            if (chance(3)) {
                line += QStringLiteral("; SELECT 1");
            }
            return line;
        }

    private:
        struct Table
        {
            const char* name;
            QStringList columns;
        };

        // Gives 0 to n - 1, so n has to be at least 1.
        int pick(int n)
        {
            return std::uniform_int_distribution<int>(0, n - 1)(m_random);
        }

        bool chance(int percent)
        {
            return pick(100) < percent;
        }

        // The list must not be empty. The result refers into the list, so a temporary list works
        // only within the expression that makes it.
        template <typename T> const T& any(const QList<T>& list)
        {
            return list[pick(int(list.size()))];
        }

        // Up to `m_fan` names of the list added up.
        QString fan(const QStringList& names)
        {
            QStringList terms;
            // Names are drawn with repeats, so one name can stand many times in a sum, each time a
            // place for a copy.
            const int n = 1 + pick(m_fan);
            for (int i = 0; i < n; ++i) {
                terms.append(names.isEmpty() ? QString::number(pick(9)) : any(names));
            }
            return terms.join(u'+');
        }

        QString expression(int depth, const QStringList& names)
        {
            // Of ten draws one gives a number, two give calls, one a scalar sub-select and six a
            // plain sum. At the greatest depth the sub-select becomes a plain sum as well.
            switch (pick(10)) {
            case 0:
                return QString::number(pick(1000));
            case 1:
            case 2: {
                QStringList calls;
                const int n = 1 + pick(m_aggregates);
                for (int i = 0; i < n; ++i) {
                    // abs is a scalar function in SQLite and the others aggregate, so both kinds
                    // can stand in one sum.
                    calls.append(QStringLiteral("%1(%2)").arg(any(QStringList{"sum", "max", "count", "total", "abs"}),
                                                              fan(names)));
                }
                return calls.join(u'+');
            }
            case 3:
                if (depth < m_depth) {
                    // A scalar sub-select that names the columns around it.
                    return QStringLiteral("(SELECT %1)").arg(fan(names));
                }
                return fan(names);
            default:
                return fan(names);
            }
        }

        // One FROM item: a table, a sub-select or a compound one; the names of its columns.
        QString source(int depth, QStringList* names)
        {
            static const QList<Table> tables = {
                {"FT_Teams", {"TeamID", "TeamName", "TeamSimpName"}},
                {"FT_MatchInfo", {"MatchID", "HostTeam", "VisitTeam", "MatchType", "LeagueSeason", "LeagueRound"}},
                {"FL_LossRatio", {"OID", "LotIssue", "PubCompany", "LossRatio", "FirstShot"}},
            };
            // The number runs through the whole line, so no two sources in it share an alias.
            const QString alias = QStringLiteral("s%1").arg(++m_alias);
            names->clear();
            // Taking a table at the greatest depth is what ends the recursion between source() and
            // select().
            if (depth >= m_depth || chance(m_tables)) {
                const Table& t = any(tables);
                for (const QString& c : t.columns) {
                    names->append(alias + u'.' + c);
                }
                return QStringLiteral("%1 %2").arg(QString::fromLatin1(t.name), alias);
            }
            QStringList inner;
            QString sql = select(depth + 1, &inner);
            const int arms = chance(20) ? 2 + pick(3) : 1;
            for (int i = 1; i < arms; ++i) {
                QStringList armNames;
                // SQLite refuses a compound whose arms differ in their number of columns, so each
                // arm gets as many as the first. The names from later arms are dropped, since the
                // first SELECT names the columns.
                QString arm = select(depth + 1, &armNames, int(inner.size()));
                sql += QStringLiteral(" UNION ALL ") + arm;
            }
            for (const QString& n : inner) {
                // About half of the names go without the alias. Such a name is ambiguous when two
                // sources share it; SQLite then refuses the line, which the test allows for.
                names->append(chance(50) ? n : alias + u'.' + n);
            }
            return QStringLiteral("(%1) AS %2").arg(sql, alias);
        }

        // A SELECT at `depth`, with `columns` result columns when given; the names of its results.
        QString select(int depth, QStringList* results, int columns = 0)
        {
            static const QStringList resultNames = {
                "X", "v", "key", "action", "plan", "row", "no", "view", "end", "desc", "left", "query"};
            QStringList names;
            QStringList from;
            QStringList joins;
            const int sources = 1 + pick(depth >= m_depth ? 1 : m_sources);
            QString fromClause;
            for (int i = 0; i < sources; ++i) {
                QStringList sourceNames;
                const QString item = source(depth, &sourceNames);
                if (i == 0) {
                    fromClause = item;
                } else {
                    switch (pick(4)) {
                    case 0:
                        fromClause += QStringLiteral(", ") + item;
                        break;
                    case 1:
                        fromClause += QStringLiteral(" NATURAL JOIN ") + item;
                        break;
                    case 2:
                        fromClause += QStringLiteral(" JOIN %1 ON %2 = %3").arg(item, any(names), any(sourceNames));
                        break;
                    default:
                        // USING takes bare column names, so section() cuts "s3.TeamID" to
                        // "TeamID"; a name without a dot stays whole. SQLite refuses the line if
                        // the left side has no such column.
                        fromClause +=
                            QStringLiteral(" LEFT JOIN %1 USING (%2)").arg(item, any(sourceNames).section(u'.', -1));
                        break;
                    }
                }
                // Added after the join is written, so that the left side of ON comes from an
                // earlier source. The first round joins nothing and fills names, so it is not
                // empty when a join draws from it.
                names += sourceNames;
            }
            const int n = columns > 0 ? columns : 1 + pick(3);
            QStringList list;
            results->clear();
            for (int i = 0; i < n; ++i) {
                QString name = resultNames[(i + pick(int(resultNames.size()))) % resultNames.size()];
                // Keeps result names apart within one SELECT, so that each means one column: a
                // second "key" becomes "keyx".
                while (results->contains(name)) {
                    name += u'x';
                }
                results->append(name);
                list.append(expression(depth, names) + QStringLiteral(" AS ") + name);
            }
            QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                              .arg(chance(15) ? QStringLiteral("DISTINCT ") : QString(), list.join(u", "), fromClause);
            QStringList where;
            // Up to 4 or 20 conditions, but possibly more comparisons, since BETWEEN and the pair
            // of columns count two each.
            const int comparisons = pick(m_comparisons + 1);
            for (int i = 0; i < comparisons; ++i) {
                switch (pick(5)) {
                case 0:
                    // A result alias named again.
                    where.append(QStringLiteral("%1 > %2").arg(fan(*results)).arg(pick(9)));
                    break;
                case 1:
                    where.append(QStringLiteral("%1 BETWEEN 1 AND %2").arg(any(names)).arg(pick(9)));
                    break;
                case 2:
                    where.append(
                        QStringLiteral("(%1, %2) = (%3, %4)").arg(any(names), any(names), any(names), any(names)));
                    break;
                default:
                    where.append(QStringLiteral("%1 = %2").arg(any(names), any(names)));
                    break;
                }
            }
            if (!where.isEmpty()) {
                sql += QStringLiteral(" WHERE ") +
                       where.join(chance(20) ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
            }
            if (chance(10)) {
                sql += QStringLiteral(" GROUP BY %1").arg(results->front());
            }
            if (chance(10)) {
                sql += QStringLiteral(" LIMIT %1").arg(1 + pick(9));
            }
            return sql;
        }

        // Source of all draws. line() sets the other members anew each time, so their initial
        // values do not shape a line.
        std::mt19937 m_random;
        int m_alias = 0;
        // Level at which sub-selects stop.
        int m_depth = 1;
        int m_fan = 1;
        int m_sources = 1;
        // Most conditions in one WHERE.
        int m_comparisons = 0;
        // Chance in percent that a source above the deepest level is a plain table.
        int m_tables = 30;
        int m_aggregates = 1;
    };

    // Every line is refused before it is prepared, or the engine prepares it in little memory. The
    // lines go far beyond every bound, and below them the engine's memory for preparing stays small.
    TEST_F(ScriptLineDbTest, GeneratedLinesAreRefusedOrPreparedInLittleMemory)
    {
        sqlite3* db = dmLottery().conShare().handle();
        ASSERT_NE(db, nullptr);
        // A line the check let through wrongly fails to prepare rather than taking the machine's memory.
        const int64_t before = EngineMemory::setHardLimit(EngineMemory::used() + (int64_t(64) << 20));
        // Another seed or a change to TLineMaker gives other lines, and the minimum counts at the
        // end have to be met again.
        TLineMaker maker(20261218);
        const TScriptLimits limits;
        std::map<Verdict, int> verdicts;
        // Lines beyond the bound of copied terms, aggregate calls, tables and comparisons.
        int passed[4] = {};
        int prepared = 0;
        for (int i = 0; i < 3000; ++i) {
            const QString line = maker.line();
            const Verdict verdict = TScriptLine::Check(line, limits);
            ++verdicts[verdict];
            // Refused lines are measured too: a verdict names one bound, while a line may go
            // beyond several, and each is counted.
            const TScriptLine::Shape shape = TScriptLine::Measure(line);
            passed[0] += shape.copiedTerms > limits.maxLineTerms;
            passed[1] += shape.aggregateCalls > limits.maxLineAggregateCalls;
            passed[2] += shape.tables > limits.maxLineTables;
            passed[3] += shape.comparisons > limits.maxLineComparisons;
            if (verdict != Verdict::Ok) {
                continue;
            }
            const QByteArray utf8 = line.toUtf8();
            sqlite3_int64 atStart = 0;
            sqlite3_int64 peak = 0;
            // The last argument resets the high-water mark to the memory in use now, so that the
            // peak read below belongs to this prepare. SQLite keeps this figure for the whole
            // process, not per connection.
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &atStart, &peak, 1);
            sqlite3_stmt* st = nullptr;
            const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr);
            sqlite3_int64 held = 0;
            // Read before the statement is finalized, or held would no longer include it.
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &held, &peak, 0);
            sqlite3_finalize(st);
            // The mask cuts an extended result code down to its primary code.
            EXPECT_NE(rc & 0xff, SQLITE_NOMEM) << line.toStdString();
            // What preparing took at most, and what the statement (its program and plan) keeps.
            EXPECT_LE(peak - atStart, 4 << 20) << line.toStdString();
            EXPECT_LE(held - atStart, 1 << 20) << line.toStdString();
            // Other errors, such as an ambiguous name, are expected of generated lines. Their
            // memory has been checked above all the same.
            if (rc != SQLITE_OK) {
                continue;
            }
            ++prepared;
            // The program's size in instructions.
            const QByteArray explain = "EXPLAIN " + utf8;
            // EXPLAIN gives one row per instruction of the program. The line itself has just been
            // prepared, so it has to prepare here as well.
            ASSERT_EQ(sqlite3_prepare_v2(db, explain.constData(), int(explain.size()), &st, nullptr), SQLITE_OK);
            int instructions = 0;
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++instructions;
            }
            sqlite3_finalize(st);
            EXPECT_LE(instructions, 10000) << line.toStdString();
        }
        // Puts back the limit setHardLimit returned before the loop, so the 64 MiB of room do not
        // bind later tests.
        EngineMemory::setHardLimit(before);
        // The lines cover both sides of every bound, and many that pass are statements the engine takes.
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(passed[i], 20) << i;
        }
        EXPECT_GT(verdicts[Verdict::MoreThanOneStatement], 20);
        // Without these minimums the loop could pass by refusing nearly every line or by making
        // lines SQLite rejects: more than 300 of 3000 have to pass the check, and over a third of
        // those have to prepare.
        EXPECT_GT(verdicts[Verdict::Ok], 300);
        EXPECT_GT(prepared, verdicts[Verdict::Ok] / 3);
    }

} // namespace
