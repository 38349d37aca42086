#pragma once

// The start-up state of the current lottery: the lottery record, the database connection string,
// the full names of the work files and the start-up keys of "lantu.ini". The data layer fills it
// once at start-up, before the data module opens; it lives in the application context.

#include <QString>

#include <array>
#include <functional>

struct TLotteryInfo
{
    int LotID = 219;
    QString LotName = QStringLiteral("澜途");
    int MatchCount = 14;
    int CodeCount = 3;
    // Positions of a second result after the main ones.
    int ExtraCount = 0;
};

// Before start-up the names are relative; TLotteryInit makes them full paths. Names beginning
// "~" live in the private folder of the run, the others in the program folder.
struct TWorkFiles
{
    QString CurTZ = QStringLiteral("~CurTZ.tmp");
    QString FltTZ = QStringLiteral("~FltTZ.tmp");
    QString TempTZ = QStringLiteral("~TempTZ.tmp");
    QString TempTZ2 = QStringLiteral("~TempTZ2.tmp");
    QString LastProj = QStringLiteral("LastProj.tmp");
    QString LastBat = QStringLiteral("LastBat.tmp");
    QString LastBB = QStringLiteral("LastBB.tmp");
    QString FltCheck = QStringLiteral("~FltCheck.htm");
    QString ZCMTSet = QStringLiteral("data/ZCMTSet.mtm");
    QString ZCCompSet = QStringLiteral("data/ZCCompSet.mtm");
};

// One step of the derived statistics; false stops the steps after it (cancelled or failed).
using TStatisticsRun = std::function<bool()>;

struct TStatisticsHook
{
    // Recomputes every value of the step.
    TStatisticsRun Rebuild;
    // Fills only the values still missing.
    TStatisticsRun Update;
};

// The steps in the order they run: media hits, odds statistics, match results.
enum class TStatisticsStep
{
    MediaHits = 0,
    OddsStats = 1,
    MatchResults = 2,
};

struct TLotteryState
{
    TLotteryInfo CurLotInfo;
    QString LotConnectString;
    // The help folder handed to TShareFunc::ShowHelp.
    QString HelpFile = QStringLiteral("help");
    TWorkFiles WorkFiles;
    // The default folder of bet files, with a trailing "/".
    QString DefaultChipDir = QStringLiteral("User/");
    bool ShowChipInfo = true;
    bool ShowFltInfo = true;
    bool ProjectChanged = false;
    std::array<TStatisticsHook, 3> StatisticsHooks;
};

// The state of the current context.
TLotteryState& LotteryState();
TLotteryInfo& CurLotInfo();
const QString& LotConnectString();
