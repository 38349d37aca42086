// Loading and saving the list of every single bet (3^14 = 4,782,969) as a binary ".zsf" and as a
// text ".txt" bet file, beside a plain read and write of the same bytes for scale: a load should
// cost about as much as reading its file.

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <array>

#include "engine/stream/ChipStream.h"

#include <benchmark/benchmark.h>

namespace {

    constexpr int64_t AllSingles = 4782969;

    // The data shared by the benchmarks: the full list in memory and its two saved files. As the
    // first member, dir is destroyed last and takes the files with it.
    struct Files
    {
        QTemporaryDir dir;
        QString zsf;
        QString txt;
        TChipStream all;

        Files()
        {
            // Every single bet in odometer order: outcome 3, 1, 0 at each match.
            static constexpr uint8_t outcome[3] = {8, 2, 1};
            TArrBinChipF lines(AllSingles);
            std::array<int, 14> digit{};
            for (TBinChipF& line : lines) {
                for (int k = 0; k < 14; ++k) {
                    line[k] = outcome[digit[k]];
                }
                // Adds one to the last digit and carries to the left: a digit that reaches 3
                // returns to 0 and the one before it moves on. From digits ending 0, 2 the next
                // line ends 1, 0, that is, outcomes 3, 0 are followed by 1, 3. The test of k comes
                // first, so the carry out of match 0 after the last line stops there.
                for (int k = 13; k >= 0 && ++digit[k] == 3; --k) {
                    digit[k] = 0;
                }
            }
            all.ReplaceAll(lines, AllSingles);
            zsf = dir.filePath(QStringLiteral("all.zsf"));
            txt = dir.filePath(QStringLiteral("all.txt"));
            // One method writes both formats; only the file name differs.
            all.SaveBets(zsf);
            all.SaveBets(txt);
        }
    };

    Files& files()
    {
        // Built on the first call and kept until the program exits. The benchmarks call this
        // before their timed loops, so the costly setup is never measured, and repeated runs reuse
        // it.
        static Files f;
        return f;
    }

    QByteArray readAll(const QString& name)
    {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Call after the loop, when the iteration count is final. Throughput is based on the size of
    // the named file: 10 passes over 1,000 bytes count as 10,000.
    void report(benchmark::State& state, const QString& name)
    {
        const qint64 size = QFile(name).size();
        state.SetBytesProcessed(int64_t(state.iterations()) * size);
        state.counters["records"] = double(AllSingles);
    }

} // namespace

static void BM_ReadFileZsf(benchmark::State& state)
{
    const QString name = files().zsf;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(name));
    }
    report(state, name);
}
BENCHMARK(BM_ReadFileZsf)->Unit(benchmark::kMillisecond);

static void BM_LoadZsf(benchmark::State& state)
{
    const QString name = files().zsf;
    for (auto _ : state) {
        // A new stream in each pass keeps records from an earlier load out of the count; creating
        // and destroying it is timed too.
        TChipStream s;
        if (!s.LoadBets(name) || s.RecordCount() != AllSingles) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(s.Data());
    }
    report(state, name);
}
BENCHMARK(BM_LoadZsf)->Unit(benchmark::kMillisecond);

static void BM_ReadFileTxt(benchmark::State& state)
{
    const QString name = files().txt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAll(name));
    }
    report(state, name);
}
BENCHMARK(BM_ReadFileTxt)->Unit(benchmark::kMillisecond);

static void BM_LoadTxt(benchmark::State& state)
{
    const QString name = files().txt;
    for (auto _ : state) {
        TChipStream s;
        // Each line is one single bet, so the record count and the bet total must both equal 3^14.
        if (!s.LoadBets(name) || s.RecordCount() != AllSingles || s.TotalBets() != AllSingles) {
            state.SkipWithError("load failed");
        }
        benchmark::DoNotOptimize(s.Data());
    }
    report(state, name);
}
BENCHMARK(BM_LoadTxt)->Unit(benchmark::kMillisecond);

static void BM_WriteFileZsf(benchmark::State& state)
{
    // Read before the loop, so only the writing is timed.
    const QByteArray bytes = readAll(files().zsf);
    const QString name = files().dir.filePath(QStringLiteral("raw.zsf"));
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and puts it in place of the target on commit;
        // without the commit, raw.zsf would not appear.
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
    report(state, files().zsf);
}
BENCHMARK(BM_WriteFileZsf)->Unit(benchmark::kMillisecond);

static void BM_SaveZsf(benchmark::State& state)
{
    // A name of its own keeps all.zsf, the input of the load benchmarks, from being overwritten.
    const QString name = files().dir.filePath(QStringLiteral("saved.zsf"));
    for (auto _ : state) {
        // The returned count must match the full list, or the run is reported as an error.
        if (files().all.SaveBets(name) != AllSingles) {
            state.SkipWithError("save failed");
        }
    }
    report(state, files().zsf);
}
BENCHMARK(BM_SaveZsf)->Unit(benchmark::kMillisecond);

static void BM_WriteFileTxt(benchmark::State& state)
{
    const QByteArray bytes = readAll(files().txt);
    const QString name = files().dir.filePath(QStringLiteral("raw.txt"));
    for (auto _ : state) {
        QSaveFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
    // The size comes from the source file, so the raw write and the save below are rated over the
    // same number of bytes.
    report(state, files().txt);
}
BENCHMARK(BM_WriteFileTxt)->Unit(benchmark::kMillisecond);

static void BM_SaveTxt(benchmark::State& state)
{
    const QString name = files().dir.filePath(QStringLiteral("saved.txt"));
    for (auto _ : state) {
        if (files().all.SaveBets(name) != AllSingles) {
            state.SkipWithError("save failed");
        }
    }
    report(state, files().txt);
}
BENCHMARK(BM_SaveTxt)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
