#pragma once

// Scripts that come from the network (the data update, the fixture and rule updates) run on the
// lottery database through this class: in a process of their own (TScriptProcess), on a connection
// of its own, in one transaction that the process commits only when the caller says so, once
// everything of its run succeeded; a failed or cancelled run leaves no row behind. The engine may
// crash, or plan one short line for minutes without looking at a cancel: in that process it takes
// nothing down, and a cancel, the clock or the memory bound end the process wherever it is. Run()
// may be called on a worker thread, one thread at a time.
//
// A script may only read and change rows of the lottery tables (see Database::restrictToTables)
// and call a few functions whose work grows only with their arguments (ScriptFunctions()): the
// step budget is counted between virtual-machine steps, so a function that works long inside one
// call (LIKE backtracks at every "%" in this engine) would escape it. The engine prepares a line
// before any step and heeds neither a cancel nor the clock while it does, so a line whose shape
// would make preparing it costly (WITH, a second statement, too many terms, copies, aggregate
// calls, tables or comparisons) is refused by its number before the process sees it (TScriptLine).
// A run is bounded: its bytes and lines (counted before any line is split off), the length of any
// value, row or statement, the work of the whole run (virtual-machine steps) and its wall time, the
// memory its process takes and how much the database file may grow. Crossing a bound stops the
// run; Cancel() stops it from any thread, and a cancel that comes after the last step is still seen
// by Commit().

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "data/Database.h"
#include "data/ScriptLine.h"
#include "data/ScriptProcess.h"

class TdmAdoBase;

// The bounds of a script run.
struct TScriptLimits
{
    // A script file: far above any update the data host publishes.
    qsizetype maxScriptBytes = qsizetype(64) << 20;
    qsizetype maxLines = 200000;
    // Any text or blob value, and any statement.
    int maxValueBytes = 1 << 20;
    // The work of the whole run: a few seconds of steps, where an update needs a fraction.
    int64_t maxSteps = 2'000'000'000;
    // The wall time of the whole run: updates take seconds, a large one tens of seconds.
    std::chrono::milliseconds maxDuration = std::chrono::minutes(5);
    int64_t maxGrowthBytes = int64_t(256) << 20;
    // What the disk can give the database, when the caller knows (negative when not): a growth
    // bound that it makes smaller is told as a full disk.
    int64_t diskRoomBytes = -1;
    // Memory of the run's process above what it held once the database was open: sorts and
    // temporary tables are held in memory. What the engine asks for is counted and refused a
    // quarter beyond the bound, and the process's address space ends at the bound (what is
    // resident, where a sanitizer reserves the address space), so that neither one step that
    // allocates much nor the allocator's own share passes it far.
    int64_t maxMemoryBytes = int64_t(256) << 20;
    // The shape of one line as TScriptLine counts it. An update line inserts, replaces, changes or
    // deletes one row: a few dozen terms, one or two tables, a few comparisons, an aggregate call
    // in a lookup at most. At these bounds the engine prepares a line in tens of milliseconds.
    // Its terms, as written and with the copies the engine makes of them: preparing costs up to the
    // square of the terms (4,000 in a balanced tree take 25 ms).
    int64_t maxLineTerms = 4000;
    // Each new aggregate call is compared with all before it, and the engine's 16-bit index of them
    // overflows at 32,768.
    int64_t maxLineAggregateCalls = 64;
    // Tables and sub-selects in FROM: the planner weighs the orders of joining them, and every
    // comparison that ties two of them multiplies its work.
    int64_t maxLineTables = 4;
    // Comparisons that may tie columns: the planner tries every combination of those on the
    // columns of an index, through chains of equal columns, and each further comparison multiplies
    // its work by about one and a half. The worst of 16 among three tables found took 50 ms, of 24
    // a third of a second, of 32 two seconds.
    int64_t maxLineComparisons = 16;
    // Only for the program's own tests: the process knows lantu_test_abort(), which crashes it,
    // and lantu_test_hold(bytes), which takes memory beside the engine's counting.
    bool testFunctions = false;
};

class TScriptRun
{
public:
    enum class Stop
    {
        None,
        Cancelled,
        ValueTooLarge,
        OverBudget,
        // The run's wall time ran out.
        TooLong,
        DatabaseFull,
        // The growth reached what the disk can give.
        DiskFull,
        OutOfMemory,
        // A line called a function outside ScriptFunctions().
        FunctionRefused,
        // A line used WITH.
        WithRefused,
        // A line's shape makes preparing it costly (see TScriptLine).
        TooComplex,
        // A line held more than one statement.
        MoreThanOneStatement,
        // The transaction ended or could not go on (a failure of the database itself).
        Failed,
        // The run's process ended while it worked (the engine crashed, or the system killed it).
        Crashed,
    };

    explicit TScriptRun(TdmAdoBase& module, const TScriptLimits& limits = TScriptLimits());
    // Rolls back what was not committed.
    ~TScriptRun();
    TScriptRun(const TScriptRun&) = delete;
    TScriptRun& operator=(const TScriptRun&) = delete;

    // The lines of a script file's bytes, decoded as UTF-8 when they are valid UTF-8, else as GBK.
    // False with the reason beyond the byte or line bound, and when the bytes are neither.
    static bool ReadScript(const QByteArray& bytes, const TScriptLimits& limits, QStringList& lines, QString* error);
    // The same for a file; false with the reason also when it cannot be read.
    bool ReadScriptFile(const QString& fileName, QStringList& lines, QString* error) const;

    // The functions a script may call.
    static const QStringList& ScriptFunctions();

    // Starts the run's process, which opens the connection and starts the transaction; false with
    // the reason.
    bool Begin(QString* error);

    // Runs each trimmed line that begins with an ASCII letter; a line that fails is skipped (its
    // error kept in LastLineError()). Stops at a bound, a refused function or a cancel (see
    // Stopped()). Returns the number of lines that ran without error.
    int Run(const QStringList& lines);

    // Any thread.
    void Cancel();
    // A flag of the caller's that cancels the run as Cancel() does; polled from Run().
    void SetCancelFlag(const std::atomic<bool>* flag);

    Stop Stopped() const;
    // Why the run stopped, in the player's words; empty when it did not.
    QString StopText() const;
    const QString& LastLineError() const;
    // The most the engine of the run's process held above what it held at the start, as counted.
    int64_t EnginePeakBytes() const;

    // False with the reason, everything rolled back, when the run stopped, a cancel came or the
    // commit failed. A runMark is kept in the table of committed runs in the same transaction: who
    // finds it later knows that the run's rows are in.
    bool Commit(QString* error, const QString& runMark = QString());
    void Rollback();

    // Whether a run with this mark was committed; nullopt when the database cannot tell.
    static std::optional<bool> HasRunMark(Database& db, const QString& runMark);
    static bool DropRunMark(Database& db, const QString& runMark);

private:
    void stop(Stop why);
    bool cancelRequested() const;
    enum class Watch
    {
        // Only how long the process is silent.
        Nothing,
        CancelAndClock,
        // Also the memory of the process.
        Everything,
    };
    // Sends a frame and waits for the process's answer (its payload after the kind in reply); false,
    // the run stopped and the process ended, when what is watched says so or the process ended.
    bool exchange(const QByteArray& frame, QByteArray& reply, Watch watch);
    // How far what the process holds may grow beyond what it held at the start.
    int64_t residentBound() const;
    // Ends the process, committing nothing.
    void endRun();

    TdmAdoBase& m_module;
    TScriptLimits m_limits;
    TScriptProcess m_process;
    std::atomic<bool> m_cancel{false};
    const std::atomic<bool>* m_cancelFlag = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    // What the process held once it had opened the database.
    int64_t m_residentAtBegin = -1;
    int64_t m_enginePeak = 0;
    bool m_running = false;
    Stop m_stop = Stop::None;
    // The line (from 1) of a stop for what a line is (FunctionRefused, a refusal by TScriptLine) or
    // of a Crashed one, the function of the first, the verdict of the second and how the process
    // ended for the last.
    int m_stopLine = 0;
    TScriptLine::Verdict m_lineVerdict = TScriptLine::Verdict::Ok;
    QString m_refusedFunction;
    QString m_processEnd;
    QString m_lineError;
};
