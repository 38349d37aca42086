#include "data/StatisticsHooks.h"

#include <memory>

#include "data/EuroBet.h"
#include "data/LotIssue.h"
#include "data/Match.h"
#include "data/MediaFunc.h"
#include "engine/base/AppContext.h"

namespace {

    // A step that was cancelled stops the steps after it; a step with nothing to do does not.
    template <typename Run> TStatisticsRun notCancelled(Run run)
    {
        return [run] {
            bool cancelled = false;
            run(&cancelled);
            return !cancelled;
        };
    }

} // namespace

void InstallLotteryRoutines()
{
    TLotIssue::SetStatisticsHook(TStatisticsStep::MediaHits,
                                 notCancelled(&TMediaFunc::RecountAllHits),
                                 notCancelled(&TMediaFunc::CountMissingHits));
    TLotIssue::SetStatisticsHook(TStatisticsStep::OddsStats,
                                 notCancelled(&TEuroBet::RebuildOddsStats),
                                 notCancelled(&TEuroBet::UpdateOddsStats));
    TLotIssue::SetStatisticsHook(
        TStatisticsStep::MatchResults,
        [] {
            return TMatch::UpdateResult310(true);
        },
        [] {
            return TMatch::UpdateResult310(false);
        });

    AppContext& ctx = AppContext::current();
    if (!ctx.part<TOddsProvider>()) {
        ctx.addPart(std::make_unique<TEuroBetOddsProvider>());
    }
}
