#pragma once

// The script updates of the online menu: a file of SQL statements on the data host
// ("data/zc/match.sql" for fixtures and scores, "data/zc/LotRule.sql" for the lottery rules) is
// fetched into the work file "~team.sql", run on the lottery database as one script and deleted
// again, whatever happened. The script is read as UTF-8 when it is valid UTF-8 (with or without a
// byte-order mark), else as GBK; one that is neither is not run. As every script that comes from the
// network, it may only read and change rows of the lottery tables; anything else it tries is refused
// and does not count. It runs beside the window (TScriptRun), bounded, and a script that crosses a
// bound or is cancelled changes nothing.

#include <QString>

#include <atomic>
#include <functional>

enum class TScriptUpdateKind
{
    // "联赛对阵比分更新".
    Match,
    // "彩票玩法更新".
    LotRule,
};

// The steps of a run that need the windows.
struct TScriptUpdateSteps
{
    // Fetches the address into the file; true when it arrived.
    std::function<bool(const QString& address, const QString& file)> download;
    // The script arrived and is about to run.
    std::function<void()> applying;
    // Runs the script's work beside the window (RunBeside when not set) ...
    std::function<void(const std::function<void()>& work)> runBeside;
    // ... whose cancel sets this flag; polled while the script runs.
    const std::atomic<bool>* cancel = nullptr;
};

class TScriptUpdate
{
public:
    TScriptUpdate() = delete;

    enum class Result
    {
        // Nothing arrived (or no data host is set); the download has said why.
        NotDownloaded,
        // The script arrived but no statement of it ran.
        NothingRan,
        // The script could not be read (also: it is neither UTF-8 nor GBK text), crossed a bound or
        // was cancelled; nothing of it stays.
        Stopped,
        Updated,
    };

    static QString Path(TScriptUpdateKind kind);
    // The data host + the path; empty when no data host is set.
    static QString Url(TScriptUpdateKind kind);
    // "~team.sql" among the work files.
    static QString WorkFile();

    // Downloads the script, runs it and deletes the work file. For Stopped, why says why.
    static Result Run(TScriptUpdateKind kind, const TScriptUpdateSteps& steps, QString* why = nullptr);

    // The information after an update, and the warning when no statement ran.
    static QString SuccessText(TScriptUpdateKind kind);
    static QString NothingRanText(TScriptUpdateKind kind);
    // The warning when the script was stopped, with the reason.
    static QString StoppedText(TScriptUpdateKind kind, const QString& why);
    // The warning when the data host has not answered in this run.
    static const QString& ServerBusyText();
};
