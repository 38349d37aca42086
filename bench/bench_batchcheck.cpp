// The batch check of super-media files ("批量校验"): three files of 500 lines each over the 19,683
// single bets of a compound, the page written line by line to a file, in bets per second.

#include <QTemporaryDir>

#include "BenchData.h"
#include "BenchPrompter.h"
#include "analysis/FltCheckReport.h"
#include "engine/base/AppContext.h"
#include "engine/builder/EngineStartup.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/SupMediaBatch.h"
#include "filters/shared/SupMediaFile.h"

#include <benchmark/benchmark.h>

namespace {

    constexpr int FileCount = 3;
    constexpr int LinesPerFile = 500;

    // The seed picks the random chips, so callers pass a different one for each file. Chained arg
    // calls fill the lowest marker first: the index i goes to %1 and the chip to %2.
    QString fileText(uint32_t seed)
    {
        QString text;
        for (int i = 0; i < LinesPerFile; ++i) {
            const QString chip = randomChipText(seed);
            text += QStringLiteral("Y|媒体%1|%2|2-12|1-14|保留\r\n").arg(i).arg(chip);
        }
        return text;
    }

} // namespace

static void BM_BatchMediaCheck(benchmark::State& state)
{
    // Locals are destroyed in reverse order, so the directory outlives everything that uses its
    // path, and the prompter outlives the app, which is given its address.
    QTemporaryDir home;
    SilentPrompter prompter;
    AppContext app{AppContext::Options{home.path(), &prompter}};
    InstallEngineParts(app);
    QStringList files;
    for (int k = 0; k < FileCount; ++k) {
        files.append(home.filePath(QStringLiteral("media%1.zsm").arg(k)));
        if (!TSupMediaFile::Save(files.constLast(), fileText(uint32_t(k + 1)), nullptr)) {
            state.SkipWithError("the files cannot be written");
            return;
        }
    }
    // Filling and preparing the plan happens once, before the timed loop, so its cost stays out of
    // the result.
    TFilterFactory plan;
    TSupMediaBatch::FillFilterList(plan, files, {true, 0, 1});
    if (!plan.PrepareAll()) {
        state.SkipWithError("the batch does not prepare");
        return;
    }
    const QString page = home.filePath(QStringLiteral("~FltCheck.htm"));
    int64_t bets = 0;
    for (auto _ : state) {
        TChipStream stream;
        // Nine matches with three outcomes and five with one give 3^9 = 19,683 single bets.
        // Building the stream is part of the measured time.
        stream.AddBet(QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)31013"));
        QString error;
        if (TFltCheckReport::WriteBatchMediaReport(plan, stream, page, &error) != TFltCheckReport::Outcome::Written) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        bets += stream.RecordCount();
    }
    // The kIsRate flag divides the value by the elapsed time, so bets has to be the sum over all
    // iterations.
    state.counters["bets/s"] = benchmark::Counter(double(bets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchMediaCheck)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
