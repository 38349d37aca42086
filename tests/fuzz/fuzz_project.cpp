// Whole project files (".zcp"): the plan with the program's own filter kinds and the bet settings,
// loaded, saved into one file and loaded again, then every filter prepared and tested on a few
// bets. (The builder itself is not run: its own bounds are the bet entry's.)

#include <QFile>

#include "FuzzContext.h"
#include "FuzzFilterSources.h"
#include "engine/builder/Chip.h"
#include "engine/model/BetView.h"
#include "filters/shared/FilterFactory.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    fuzz::installFilterSources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString file = fuzz::putFile(QStringLiteral("in.zcp"), data, size);
    TFilterFactory plan;
    TChip chips;
    QString error;
    if (!plan.LoadFromIni(file, &error)) {
        if (error.isEmpty()) {
            fuzz::fail("a refused plan says nothing");
        }
        return 0;
    }
    if (!chips.LoadFromIni(file)) {
        return 0;
    }

    // Both halves into one file, as a project is saved, and back.
    const QString again = fuzz::path(QStringLiteral("again.zcp"));
    QFile::remove(again);
    if (chips.SaveToIni(again) && plan.SaveToIni(again, &error)) {
        TFilterFactory backPlan;
        TChip backChips;
        if (!backPlan.LoadFromIni(again, &error) || !backChips.LoadFromIni(again)) {
            fuzz::fail("a saved project does not load:", error + backChips.LastError);
        }
        if (backPlan.Count() != plan.Count()) {
            fuzz::fail("a saved project loads with another number of filters");
        }
        for (int i = 0; i < plan.Count(); ++i) {
            // The group is kept as names joined by "|": a name holding one (no kind's) cannot be in it.
            const TFilter* a = plan.GetItem(i);
            const TFilter* b = backPlan.GetItem(i);
            if (b->Name != a->Name || b->Settings != a->Settings ||
                (!a->Name.contains(u'|') && b->InTolGroup != a->InTolGroup)) {
                fuzz::fail("a saved filter loads otherwise:", plan.GetItem(i)->Name);
            }
        }
        if (backChips.Compound != chips.Compound || backChips.BetMode != chips.BetMode ||
            backChips.BetSettings != chips.BetSettings || backChips.Issue != chips.Issue ||
            backChips.SelectMode != chips.SelectMode || backChips.MatchSelection != chips.MatchSelection) {
            fuzz::fail("saved bet settings load otherwise");
        }
    }

    // Every filter that prepares gives one verdict on a bet, whichever way it is asked.
    TBinChipD d{};
    for (size_t k = 0; k < d.size(); ++k) {
        d[k] = uint8_t("310"[k % 3] - '0');
    }
    const TBetView bet = TBetView::ofDigits(d);
    for (int i = 0; i < plan.Count(); ++i) {
        TFilter* f = plan.GetItem(i);
        if (f->ParseAndPrepare() && (f->CountErrors(bet) > 0) != (f->DebugWithTolerance(bet, true).Total > 0)) {
            fuzz::fail("the explanation disagrees with the test:", f->Name);
        }
    }
    plan.IsRejected(bet);
    return 0;
}
