#pragma once

// Fills the start-up state of the current lottery (engine/base/LotteryState.h) once, before the
// data module opens.

#include <QString>

#include "engine/base/LotteryState.h"

class TLotteryInit
{
public:
    TLotteryInit() = delete;

    // InitConnectString, InitLottery, InitOther, InitFiles, ClearProjectChanged, in this order.
    static void Init();
    // The database file "data/lantu.db" of the program folder with the password of the setting
    // [SYSTEM] "DbPassword" of "lantu.ini" (empty: a plain, unkeyed file).
    static void InitConnectString();
    static void InitLottery();
    // Plugs in the odds, media and match routines (StatisticsHooks.h).
    static void InitOther();
    // Full work-file names, the help folder, and the keys "DefaultChipDir", "ShowChipInfo" and
    // "ShowFltInfo" of [SYSTEM].
    static void InitFiles();
    static void ClearProjectChanged();

    static const QString& DatabaseFile();
    static const QString& PasswordKey();
};
