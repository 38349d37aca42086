#pragma once

// The data layer's steps of the start-up (engine/base/Startup.h): the start-up state of the
// lottery and the lottery database.

class TStartupRoutine;

// The data module, installed closed first; the lottery record, the connection string, the work
// files and the start-up keys (TLotteryInit); then the data module opens "data/lantu.db" and creates or upgrades its
// tables. When the file cannot be used the step fails with the file's name and the reason, and the module opens an
// empty database of this run instead, so that the program still starts.
void AddDataStartupSteps(TStartupRoutine& startup);
