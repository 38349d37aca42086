#pragma once

// Commands of the main window that decide something themselves: the tool starters of the system
// menu and the two script updates of the online menu. The main window binds them to its menu items.

#include <QString>

class QWidget;

// "记事本" (which = "notepad") and "计算器" (which = "calc"): starts the program the settings name
// (section "Tools" of "lantu.ini"), else a text editor or calculator of the desktop; when there is
// none or it cannot be started, "对不起，欲打开的程序不存在！".
void StartToolProgram(QWidget* parent, const QString& which);

// "联赛对阵比分更新": only once the data host has answered an update request in this run; fetches
// "data/zc/match.sql" in the shared download window (step 1 "下载数据", step 2 "更新数据") and runs
// it on the lottery database.
void RunMatchScriptUpdate(QWidget* parent);

// "彩票玩法更新": fetches "data/zc/LotRule.sql" in a download window of its own and runs it on the
// lottery database.
void RunLotRuleScriptUpdate(QWidget* parent);
