#pragma once

// Scripts too large for the fixture folder, made as a hostile data host would make them.

#include <QByteArray>
#include <QString>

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

    // One line of distinct terms joined by "+": each term is `prefix` + its number + `suffix`.
    // Preparing it costs the square of the count; with 33,000 sum() calls the engine's 16-bit count
    // of aggregate calls overflows and the statement crashes when it runs.
    inline QByteArray summedTerms(
        int count, const QByteArray& prefix, const QByteArray& suffix, const QByteArray& head, const QByteArray& tail)
    {
        QByteArray line = head;
        for (int i = 0; i < count; ++i) {
            line += (i ? "+" : "") + prefix + QByteArray::number(i) + suffix;
        }
        return line + tail;
    }

    inline QByteArray aggregateCalls(int count)
    {
        return summedTerms(count, "sum(TeamID+", ")", "SELECT ", " FROM FT_Teams");
    }

    inline QByteArray constantTerms(int count)
    {
        return summedTerms(count, "abs(", ")", "SELECT TeamID+", " FROM FT_Teams LIMIT 0");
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
    // times: the engine copies each level into every reference while it prepares the line.
    inline QByteArray nestedCopies(int references, int levels)
    {
        QByteArray sum = "X";
        for (int i = 1; i < references; ++i) {
            sum += "+X";
        }
        QByteArray line = "INSERT INTO FL_LossRatio (LotIssue, PubCompany) SELECT 'F', X FROM ";
        for (int i = 0; i < levels; ++i) {
            line += "(SELECT " + sum + " AS X FROM ";
        }
        return line + "(SELECT PubCompany AS X FROM FL_LossRatio)" + QByteArray(levels, ')');
    }

} // namespace HostileScripts
