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

} // namespace HostileScripts
