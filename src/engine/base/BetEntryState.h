#pragma once

// What the main window's bet entry currently shows. Its bet-entry frame keeps it up to date after every
// change of a selection; the generators, the report and the dialogs that enable only the selected
// matches read it.

#include <QJsonArray>
#include <QString>

#include <optional>

struct BetEntryState
{
    // Every match of the game chosen (the bet model checks that these agree with CurLotDef).
    static constexpr int AllMatchCount = 14;
    static constexpr const char* AllMatchesMask = "YYYYYYYYYYYYYY";

    // The bet text of the bet-entry frame, in compact form.
    QString chipText;
    // 14 characters "Y" or "n": the matches chosen in the bet entry.
    QString selMask = QString::fromLatin1(AllMatchesMask);
    int selCount = AllMatchCount;
    int unselCount = 0;
    // The trimmed text of the issue combo.
    QString issue;
    // The matches of the bet: a JSON array of match objects ("matchid", "hometeam", "awayteam",
    // "rq", ...); none until a list is chosen or an issue's list is loaded.
    std::optional<QJsonArray> matchList;
    // The fixtures of the issue: 14 lines "home VS visitor", each followed by CR LF; handed to
    // filter plug-ins before their settings window opens.
    QString fixtureText;
};
