#pragma once

// The issue panel of the main window without its widgets: the items of the issue combo, the issue it
// starts on, the closing-time text, and "保存场次", which stores the chosen matches as an issue of
// the local database under a number the user types.

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>

class TIssueChoice
{
public:
    TIssueChoice() = delete;

    // Newest first: every issue, or only those not closed yet when "chkShowExceed" of "SYSTEM" is
    // off (it is on by default).
    static QStringList IssueItems();
    // The item to start on: the issue current on the day before `today` (0: today), or item 0 when
    // that issue is not in the list; -1 for an empty list.
    static int DefaultIndex(const QStringList& items, double today = 0);
    // The issue's closing time as "yyyy-MM-dd 截止"; empty when it has none.
    static QString EndTimeText(const QString& issue);

    // Seven digits: the year and a three-digit sequence.
    static bool IsIssueNumber(const QString& text);

    // "保存场次" up to the storing: refuses an empty match list, asks for the number (default: the
    // next one), refuses one that is not seven digits, asks before replacing an existing issue, then
    // stores the issue with its matches. Returns the stored number; empty when the user stopped or
    // it failed, after the box that says so. The caller shows SavedText once it shows the issue.
    static QString SaveIssue(const std::optional<QJsonArray>& matchList);
    static QString SavedText();
    // The tip the main window shows on its timer ticks until "不再提醒" is ticked.
    static QString TimerTipText();
};
