#pragma once

// What the main window's bet entry currently shows. Its bet-entry frame keeps it up to date after every
// change of a selection; the generators, the report and the dialogs that enable only the selected
// matches read it.

#include <QJsonArray>
#include <QString>

#include <optional>

#include "engine/model/CurLotDef.h"

struct BetEntryState
{
    // The bet text of the bet-entry frame, in compact form.
    QString chipText;
    // 14 characters "Y" or "n": the matches chosen in the bet entry.
    QString selMask = QString::fromLatin1(CurLotDef::AllMatchesFlagStr);
    int selCount = CurLotDef::MatchCount;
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
