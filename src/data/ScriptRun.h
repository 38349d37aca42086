#pragma once

// Scripts that come from the network (the data update, the fixture and rule updates) run on the
// lottery database through this class: on a connection of their own, in one transaction that the
// caller commits only once everything of its run succeeded, so a failed or cancelled run leaves no
// row behind. The connection may be handed to a worker thread for Run(), one thread at a time.
//
// A script may only read and change rows of the lottery tables (see Database::restrictToTables)
// and call a few functions whose work grows only with their arguments (ScriptFunctions()): the
// step budget is counted between virtual-machine steps, so a function that works long inside one
// call (LIKE backtracks at every "%" in this engine) would escape it. The engine prepares a line
// before any step and heeds neither a cancel nor the clock while it does, so a line whose shape
// would make preparing it costly (WITH, a second statement, too many terms, copies, aggregate calls,
// tables or comparisons) is refused by its line before the engine sees it (TScriptLine). A run is bounded: its
// bytes and lines (counted before any line is split off), the length of any value, row or
// statement, the work of the whole run (virtual-machine steps) and its wall time (a step on a
// large value may take a millisecond), the memory it takes and how much the database file may
// grow. Crossing a bound stops the run; Cancel() stops it from any thread, and a cancel that comes
// after the last step is still seen by Commit().

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "data/Database.h"
#include "data/ScriptLine.h"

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
    // Memory of the database engine above what it held when the run began: sorts and temporary
    // tables are held in memory. The engine refuses allocations a quarter beyond it, so that one
    // step that allocates much cannot pass it far before the steps see it.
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

    // Opens the connection and starts the transaction; false with the reason.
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

    // False with the reason, everything rolled back, when the run stopped, a cancel came or the
    // commit failed. A runMark is kept in the table of committed runs in the same transaction: who
    // finds it later knows that the run's rows are in.
    bool Commit(QString* error, const QString& runMark = QString());
    void Rollback();

    // Whether a run with this mark was committed; nullopt when the database cannot tell.
    static std::optional<bool> HasRunMark(Database& db, const QString& runMark);
    static bool DropRunMark(Database& db, const QString& runMark);

private:
    static int onProgress(void* self);
    void stop(Stop why);
    bool cancelRequested() const;
    // Ends what Begin() set up beside the transaction.
    void endRun();

    TdmAdoBase& m_module;
    TScriptLimits m_limits;
    Database m_db;
    QStringList m_tables;
    std::atomic<bool> m_cancel{false};
    const std::atomic<bool>* m_cancelFlag = nullptr;
    int64_t m_steps = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int64_t m_memoryAtBegin = 0;
    int64_t m_softHeapLimitBefore = 0;
    int64_t m_hardHeapLimitBefore = 0;
    // The growth bound is the disk's room (DiskFull rather than DatabaseFull).
    bool m_growthByDisk = false;
    bool m_running = false;
    Stop m_stop = Stop::None;
    // The line (from 1) of a stop for what a line is (FunctionRefused, a refusal by TScriptLine), the
    // function of the first and the verdict of the second.
    int m_stopLine = 0;
    TScriptLine::Verdict m_lineVerdict = TScriptLine::Verdict::Ok;
    QString m_refusedFunction;
    QString m_lineError;
};
