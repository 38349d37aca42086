#pragma once

// The start of the program as one ordered list of steps. Each layer adds the steps that put its
// parts of the context in place (AddEngineStartupSteps of engine/builder/EngineStartup.h, AddDataStartupSteps, ...);
// the program and the test context run them through this one routine, so a test starts the layers it links the way the
// program does.
//
// Steps run in the order of their stages, which is the order of the program's start; steps of one
// stage run in the order they were added.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class AppContext;

enum class StartupStage
{
    // Before the main block: the program store "qm.cfg" with the pictures the program ships.
    ProgramStore,
    // The main block: the shared look of the windows and the progress window.
    Skin,
    // The creation of the main window, in its order:
    // the per-user data folder, the user settings store and the logs;
    AppPath,
    // the lottery record, the connection string, the work files and the start-up keys of "lantu.ini";
    Lottery,
    AfterCreate,
    // the main window's caption and the application's title;
    Caption,
    // the filter list that makes filters by kind name;
    FilterList,
    // the lottery data module and its database;
    Database,
    // right after the database has been opened;
    UpgradeDatabase,
    // the undo ring's switch and capacity;
    UndoRing,
    // the two global bet streams and the bet builder;
    BetObjects,
    // the proxy of the HTTP requests;
    Proxy,
    ImageAd,
    StartupReport,
    UsageTag,
};

// Set once the system asked the program to go (from a signal handler: it only stores a flag).
void RequestProgramQuit() noexcept;
bool ProgramQuitRequested() noexcept;
// The program says when it starts and when its window is up. A wait of the start, such as for a
// lock another program holds, gives up once the program is asked to go; the waits after it (those
// of the close included: its log lines, its settings) run their course.
void SetProgramStarting(bool starting) noexcept;
// Whether a wait should give up now: the program is asked to go while it starts.
bool StartIsCutShort() noexcept;

class TStartupRoutine
{
public:
    // A step returns false with the reason when its part could not be put in place.
    using Step = std::function<bool(AppContext& ctx, QString* error)>;

    void add(StartupStage stage, const QString& name, Step step);

    // Runs the steps that have not run yet, up to and including the stage `last`. A step that fails
    // does not stop the others: the program starts with what could be made. False when a step of
    // this call failed; problems() then says why.
    bool run(AppContext& ctx, StartupStage last = StartupStage::UsageTag);

    // The reasons of the failed steps, in the order they ran.
    const QStringList& problems() const;
    // The names of the steps in the order they run.
    QStringList stepNames() const;

private:
    struct Entry
    {
        StartupStage stage;
        QString name;
        Step step;
        bool done = false;
    };

    std::vector<Entry> m_steps;
    QStringList m_problems;
};
