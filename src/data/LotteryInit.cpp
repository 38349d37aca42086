#include "data/LotteryInit.h"

#include "data/LotteryModule.h"
#include "data/StatisticsHooks.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"

namespace {

    const QString& systemSection()
    {
        static const QString s = QStringLiteral("SYSTEM");
        return s;
    }

} // namespace

const QString& TLotteryInit::DatabaseFile()
{
    static const QString s = QStringLiteral("data/lantu.db");
    return s;
}

const QString& TLotteryInit::PasswordKey()
{
    static const QString s = QStringLiteral("DbPassword");
    return s;
}

void TLotteryInit::Init()
{
    InitConnectString();
    InitLottery();
    InitOther();
    InitFiles();
    ClearProjectChanged();
}

void TLotteryInit::InitConnectString()
{
    AppContext& ctx = AppContext::current();
    const QString password = ctx.mainIni().ReadString(systemSection(), PasswordKey(), QString());
    ctx.lottery().LotConnectString = TdmLottery::MakeConnectString(ctx.appFile(DatabaseFile()), password);
}

void TLotteryInit::InitLottery()
{
    AppContext::current().lottery().CurLotInfo = TLotteryInfo();
}

void TLotteryInit::InitOther()
{
    InstallLotteryRoutines();
}

void TLotteryInit::InitFiles()
{
    AppContext& ctx = AppContext::current();
    TLotteryState& state = ctx.lottery();
    state.HelpFile = ctx.appFile(QStringLiteral("help"));

    TWorkFiles& f = state.WorkFiles;
    const TWorkFiles names;
    f.CurTZ = ctx.workFile(names.CurTZ);
    f.FltTZ = ctx.workFile(names.FltTZ);
    f.TempTZ = ctx.workFile(names.TempTZ);
    f.TempTZ2 = ctx.workFile(names.TempTZ2);
    f.LastProj = ctx.workFile(names.LastProj);
    f.LastBat = ctx.workFile(names.LastBat);
    f.LastBB = ctx.workFile(names.LastBB);
    f.FltCheck = ctx.workFile(names.FltCheck);
    f.ZCMTSet = ctx.appFile(names.ZCMTSet);
    f.ZCCompSet = ctx.appFile(names.ZCCompSet);

    TExtIniFile& ini = ctx.mainIni();
    QString dir =
        ini.ReadString(systemSection(), QStringLiteral("DefaultChipDir"), ctx.appFile(QStringLiteral("User")));
    if (!dir.isEmpty() && !dir.endsWith(u'/') && !dir.endsWith(u'\\')) {
        dir += u'/';
    }
    state.DefaultChipDir = dir;
    state.ShowChipInfo = ini.ReadBool(systemSection(), QStringLiteral("ShowChipInfo"), true);
    state.ShowFltInfo = ini.ReadBool(systemSection(), QStringLiteral("ShowFltInfo"), true);
}

void TLotteryInit::ClearProjectChanged()
{
    AppContext::current().lottery().ProjectChanged = false;
}
