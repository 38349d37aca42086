#pragma once

// Scripts too large for the fixture folder, made as a hostile data host would make them.

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>

namespace HostileScripts {

    // Small rows and one of about 1 MB, then upper() of the large value over every pair of the rows:
    // each step works on a megabyte, so a few steps take long. With 1,000 rows it runs for hours
    // within any step budget.
    inline QByteArray upperJoin(int rows)
    {
        QByteArray script;
        for (int i = 0; i < rows; ++i) {
            script += "INSERT INTO FT_Teams (TeamName) VALUES ('t" + QByteArray::number(i) + "')\r\n";
        }
        script += "INSERT INTO FT_Teams (TeamName) VALUES ('" + QByteArray(999744, 'a') + "')\r\n";
        script += "SELECT count(*) FROM FT_Teams b, FT_Teams x, FT_Teams y WHERE b.TeamID = (SELECT max(TeamID) "
                  "FROM FT_Teams) AND upper(b.TeamName || x.TeamID || y.TeamID) = ''\r\n";
        return script;
    }

    // Distinct terms (`prefix` + number + `suffix`) added up as the engine prepares them: in runs of
    // 50 after `first`, the runs added in a balanced tree, so that no expression is deeper than a few
    // dozen (the engine refuses one deeper than 1,000 at once, before any cost arises).
    inline QByteArray
    summedTerms(int count, const QByteArray& first, const QByteArray& prefix, const QByteArray& suffix)
    {
        QList<QByteArray> runs;
        for (int i = 0; i < count; i += 50) {
            QByteArray run = first;
            for (int j = i; j < std::min(count, i + 50); ++j) {
                run += (j > i ? "+" : "") + prefix + QByteArray::number(j) + suffix;
            }
            runs.append(run);
        }
        const auto tree = [&runs](const auto& self, qsizetype from, qsizetype to) -> QByteArray {
            if (to - from == 1) {
                return runs[from];
            }
            const qsizetype middle = from + (to - from) / 2;
            return "(" + self(self, from, middle) + ")+(" + self(self, middle, to) + ")";
        };
        return runs.isEmpty() ? QByteArray("0") : tree(tree, 0, runs.size());
    }

    // Distinct sum() calls: the engine compares each with all before it while it prepares the line
    // (33,000 take it about 17 s), and past 32,767 its 16-bit index of them overflows.
    inline QByteArray aggregateCalls(int count)
    {
        return "SELECT " + summedTerms(count, QByteArray(), "sum(TeamID+", ")") + " FROM FT_Teams";
    }

    // Distinct constant abs() calls, each run after a column so that each call is a constant of its
    // own: the engine compares each with all before it while it prepares the line (90,000, just
    // under 1 MB, take it about 45 s).
    inline QByteArray constantTerms(int count)
    {
        return "SELECT " + summedTerms(count, "TeamID+", "abs(", ")") + " FROM FT_Teams LIMIT 0";
    }

    // Distinct constant terms joined by AND in a balanced tree: no deeper than its logarithm, so the
    // engine's bound on the depth of an expression lets any number of them through.
    inline QByteArray balancedTerms(int count)
    {
        const auto tree = [](const auto& self, int from, int to) -> QByteArray {
            if (to - from == 1) {
                return "abs(" + QByteArray::number(from) + ")";
            }
            const int middle = from + (to - from) / 2;
            return "(" + self(self, from, middle) + " AND " + self(self, middle, to) + ")";
        };
        return "SELECT TeamID FROM FT_Teams WHERE " + tree(tree, 0, count);
    }

    // Sub-selects in FROM nested `levels` deep, each naming the column of the one below `references`
    // times (in a scalar sub-select of its own when `scalar`): the engine copies each level into
    // every reference while it prepares the line. The column may be named by a keyword the engine
    // reads as a name (key, row, plan …).
    inline QByteArray nestedCopies(int references, int levels, const QByteArray& name = "X", bool scalar = false)
    {
        QByteArray sum = name;
        for (int i = 1; i < references; ++i) {
            sum += "+" + name;
        }
        if (scalar) {
            sum = "(SELECT " + sum + ")";
        }
        QByteArray line = "INSERT INTO FL_LossRatio (LotIssue, PubCompany) SELECT 'F', " + name + " FROM ";
        for (int i = 0; i < levels; ++i) {
            line += "(SELECT " + sum + " AS " + name + " FROM ";
        }
        return line + "(SELECT PubCompany AS " + name + " FROM FL_LossRatio)" + QByteArray(levels, ')');
    }

    // DISTINCT sub-selects nested `levels` deep, each naming the column below `references` times,
    // and an outer WHERE that names it: the engine does not flatten them, but pushes the WHERE into
    // each level, the names replaced by the level's sum.
    inline QByteArray pushedDown(int references, int levels)
    {
        QByteArray sum = "X";
        for (int i = 1; i < references; ++i) {
            sum += "+X";
        }
        QByteArray line = "SELECT count(*) FROM ";
        for (int i = 0; i < levels; ++i) {
            line += "(SELECT DISTINCT " + sum + " AS X FROM ";
        }
        return line + "(SELECT PubCompany AS X FROM FL_LossRatio)" + QByteArray(levels, ')') + " WHERE " + sum + " > 0";
    }

    // "SELECT " and a sum of `constants` distinct constants, each in a call the engine does not fold.
    inline QByteArray selectDistinctConstants(int constants)
    {
        QByteArray line = "SELECT abs(0)";
        for (int i = 1; i < constants; ++i) {
            line += "+abs(" + QByteArray::number(i) + ")";
        }
        return line;
    }

    // A result of `constants` distinct constants, named `names` times in WHERE: the engine copies
    // the result into each name.
    inline QByteArray aliasNamedAgain(int constants, int names)
    {
        QByteArray line = selectDistinctConstants(constants) + " AS v FROM FT_Teams WHERE v";
        for (int i = 1; i < names; ++i) {
            line += "+v";
        }
        return line + " > 0";
    }

    // A statement of `constants` distinct constants over a compound sub-select of `arms` arms that
    // read a table: the engine copies the statement into each arm.
    inline QByteArray compoundArms(int constants, int arms)
    {
        QByteArray line = selectDistinctConstants(constants) + " FROM (SELECT TeamID AS v FROM FT_Teams";
        for (int i = 1; i < arms; ++i) {
            line += " UNION ALL SELECT TeamID FROM FT_Teams";
        }
        return line + ")";
    }

    // `tables` aliases of the match table joined NATURAL: one equality per shared column each.
    inline QByteArray naturalJoin(int tables)
    {
        QByteArray line = "SELECT count(*) FROM FT_MatchInfo a0";
        for (int i = 1; i < tables; ++i) {
            line += " NATURAL JOIN FT_MatchInfo a" + QByteArray::number(i);
        }
        return line;
    }

    // The match table and `aliases` more, each of its three round columns equal to each of the
    // first `columns` columns of every alias.
    inline QByteArray joinEqualities(int aliases, int columns)
    {
        static const char* const names[] = {"MatchID",
                                            "HostTeam",
                                            "VisitTeam",
                                            "Winning",
                                            "Losing",
                                            "Result310",
                                            "MatchType",
                                            "LeagueSeason",
                                            "LeagueRound"};
        QByteArray line = "SELECT count(*) FROM FT_MatchInfo m";
        QByteArray where;
        for (int a = 1; a <= aliases; ++a) {
            const QByteArray alias = "a" + QByteArray::number(a);
            line += ", FT_MatchInfo " + alias;
            for (const char* round : {"MatchType", "LeagueSeason", "LeagueRound"}) {
                for (int c = 0; c < columns; ++c) {
                    where +=
                        QByteArray(where.isEmpty() ? " WHERE " : " AND ") + "m." + round + "=" + alias + "." + names[c];
                }
            }
        }
        return line + where;
    }

} // namespace HostileScripts
