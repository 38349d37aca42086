#include "data/DataStartup.h"

#include "data/EngineMemory.h"
#include "data/LotteryInit.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"

namespace {

    bool openDatabase(AppContext& ctx, QString* error)
    {
        TdmLottery& dm = InstallLotteryModule(ctx);
        if (dm.OpenDatabase(LotConnectString())) {
            return true;
        }
        const QString reason = dm.LastError();
        // A work file of the run: removed at exit, so nothing entered meanwhile is taken for the
        // user's data.
        const QString empty = ctx.workFile(QStringLiteral("~EmptyLot.db"));
        const bool fallback = dm.OpenDatabase(TdmLottery::MakeConnectString(empty, QString()));
        if (error) {
            *error = reason;
            if (fallback) {
                *error += QStringLiteral("\r\n本次运行使用一个空的数据库，其中的数据在退出时不会保存。");
            }
        }
        return false;
    }

} // namespace

void AddDataStartupSteps(TStartupRoutine& startup)
{
    // Before any database opens: once the engine is set up, its allocator can no longer be counted.
    startup.add(StartupStage::ProgramStore, QStringLiteral("engine memory"), [](AppContext&, QString* error) {
        if (EngineMemory::install()) {
            return true;
        }
        if (error) {
            *error = QStringLiteral("数据库引擎的内存无法计数：数据更新脚本占用的内存只能在执行的步骤之间检查，"
                                    "一步之内可能超出上限。");
        }
        return false;
    });
    // Installed closed before any step or window can ask for it; opened at its own stage.
    startup.add(StartupStage::ProgramStore, QStringLiteral("lottery module"), [](AppContext& ctx, QString*) {
        InstallLotteryModule(ctx);
        return true;
    });
    startup.add(StartupStage::Lottery, QStringLiteral("lottery state"), [](AppContext&, QString*) {
        TLotteryInit::Init();
        return true;
    });
    startup.add(StartupStage::Database, QStringLiteral("lottery database"), openDatabase);
}
