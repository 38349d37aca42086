// The super media editor with a list of 5,000 lines: opening it, sorting, changing the ranges of
// every row at once and saving it as a ".zsm" file, each on the main thread as the user waits.

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeView>

#include "BenchData.h"
#include "BenchPrompter.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/builder/EngineStartup.h"
#include "engine/model/AChipFunc.h"
#include "services/ServicesStartup.h"
#include "ui/filters/FltSupMediaForm.h"

#include <benchmark/benchmark.h>

namespace {

    constexpr int LineCount = 5000;

    // Lines of compound chips of 1 to 6,561 bets, names repeating every 37 lines.
    QString listText()
    {
        QString text;
        uint32_t seed = 12345;
        for (int i = 0; i < LineCount; ++i) {
            const QString chip = randomChipText(seed, 8);
            text += QStringLiteral("Y|媒体%1|%2|6-12|5-14|保留\r\n").arg(i % 37).arg(chip);
        }
        return text;
    }

    const QString& sharedText()
    {
        static const QString text = listText();
        return text;
    }

    void BM_SupMediaOpen(benchmark::State& state)
    {
        for (auto _ : state) {
            TfrmFltSupMedia form;
            form.SetSettingsText(sharedText());
            form.RefreshList(0, true);
            form.show();
            QApplication::processEvents();
            benchmark::DoNotOptimize(form.Conditions().Count());
        }
    }

    // "按注数排序" and "按名称排序" over the list as it was read.
    void BM_SupMediaSort(benchmark::State& state, void (TfrmFltSupMedia::*sort)())
    {
        TfrmFltSupMedia form;
        form.show();
        for (auto _ : state) {
            state.PauseTiming();
            form.SetSettingsText(sharedText());
            form.RefreshList(0, true);
            state.ResumeTiming();
            (form.*sort)();
            QApplication::processEvents();
        }
    }

    // "批量修改" on every row: select all, then one range list changes.
    void BM_SupMediaBatchModify(benchmark::State& state)
    {
        TfrmFltSupMedia form;
        form.SetSettingsText(sharedText());
        form.RefreshList(0, true);
        form.show();
        auto* view = form.findChild<QTreeView*>(QStringLiteral("lvwFilter"));
        auto* max = form.findChild<QComboBox*>(QStringLiteral("cbxZJNumMax"));
        view->selectAll();
        int value = 10;
        for (auto _ : state) {
            value = value == 10 ? 11 : 10;
            max->setCurrentIndex(value);
            QApplication::processEvents();
        }
    }

    void BM_SupMediaSave(benchmark::State& state)
    {
        QTemporaryDir dir;
        TfrmFltSupMedia form;
        form.SetSettingsText(sharedText());
        form.RefreshList(0, true);
        const QString file = dir.filePath(QStringLiteral("list.zsm"));
        for (auto _ : state) {
            benchmark::DoNotOptimize(form.SaveFilterFile(file));
        }
    }

} // namespace

BENCHMARK(BM_SupMediaOpen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SupMediaSort, ByBetCount, &TfrmFltSupMedia::SortByBetCount)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SupMediaSort, ByName, &TfrmFltSupMedia::SortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupMediaBatchModify)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SupMediaSave)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir home;
    SilentPrompter prompter;
    AppContext context({home.path(), &prompter});
    // The parts the program's first start-up steps install.
    InstallEngineParts(context);
    InstallLotteryModule(context);
    InstallServicesParts(context);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
