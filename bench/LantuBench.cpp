// lantu-bench: measures the hot paths of the program on real data sizes.
//
//   lantu-bench expand "<bet text>" OUT.zsf
//   lantu-bench filter PLAN.zcp IN.zsf OUT.zsf [--threads N] [--draws FILE]
//   lantu-bench suite
//   lantu-bench loop none|cheap|plan6|common15|common4 [--threads N] [--runs R] [--run]
//   lantu-bench tools
//   lantu-bench script
//
// The throw-away folder has no lottery database; kinds that read drawn history take it from the
// --draws file: one drawn issue a line, "issue result".
// It runs on a throw-away program folder, with a prompter that answers No and prints what it was
// asked. Plans name their filters by kind as the program saves them and run through the kind
// registry. Until the chip-hit kinds exist, plans may also use the kinds "benchhits…" defined here:
// each condition line is "<compact chip>|<min>|<max>" and a bet fails a line when its hits on the
// chip are outside min..max.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BenchKinds.h"
#include "BenchPrompter.h"
#include "analysis/NeighbourCheck.h"
#include "analysis/Zc9Func.h"
#include "data/LotteryModule.h"
#include "data/ScriptProcess.h"
#include "data/ScriptRun.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Progress.h"
#include "engine/builder/Chip.h"
#include "engine/builder/EngineStartup.h"
#include "engine/filter/BatchFltFactory.h"
#include "engine/filter/BatchFltRun.h"
#include "engine/filter/ExecuteFilter.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/FilterRun.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/Merger.h"
#include "engine/stream/ResultAdjust.h"
#include "engine/stream/StreamParts.h"
#include "engine/stream/UnDoList.h"
#include "filters/kinds/HisItemFilter.h"
#include "filters/shared/FilterFactory.h"

#include <sys/resource.h>

namespace {

    // A cheap built-in kind: hit ranges on chips, as the chip-hit filters of the program test.
    class BenchHits : public TSupFilter
    {
    public:
        explicit BenchHits(const QString& name)
        {
            Name = name;
        }
        bool Prepare() override
        {
            m_lines.clear();
            for (const QString& c : Conditions) {
                const QStringList parts = c.split(u'|');
                if (parts.size() != 3) {
                    return false;
                }
                TBinChipF chip{};
                TAChipFunc::TextToMasks(QStringView(parts[0]), chip);
                m_lines.push_back({PackedLine::fromMasks(chip), parts[1].toInt(), parts[2].toInt()});
            }
            return !m_lines.empty();
        }
        TFilterErrors Test(const TBetView& bet) const override
        {
            int errors = 0;
            for (const Line& l : m_lines) {
                const int hits = PackedLine::sharedMatches(bet.packed, l.chip);
                if (hits < l.min || hits > l.max) {
                    ++errors;
                    if (IsOverTolerance(errors)) {
                        break;
                    }
                }
            }
            return {errors, 0};
        }

    private:
        struct Line
        {
            uint64_t chip;
            int min;
            int max;
        };
        std::vector<Line> m_lines;
    };

    class BenchFactory : public TFilterFactory
    {
    public:
        TFilter* FindOrCreate(const QString& kindName) override
        {
            const QString key = KindKey(kindName);
            if (key.startsWith(QLatin1StringView("benchhits"))) {
                if (TFilter* f = FindByKey(key)) {
                    return f;
                }
                return Add(std::make_unique<BenchHits>(kindName.trimmed()));
            }
            return TFilterFactory::FindOrCreate(kindName);
        }
    };

    // Answers like the silent one, and says on stderr what it was asked.
    class ConsolePrompter : public SilentPrompter
    {
    public:
        Button message(const Message& msg) override
        {
            std::fprintf(stderr, "%s\n", qPrintable(msg.text));
            return SilentPrompter::message(msg);
        }
    };

    double seconds(const std::function<void()>& f)
    {
        QElapsedTimer clock;
        clock.start();
        f();
        return double(clock.nsecsElapsed()) / 1e9;
    }

    long minorFaults()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    }

    // One timed run with the minor page faults it took (fresh memory the kernel had to map).
    // Keeps a computed value alive, so the optimiser does not drop the work that made it.
    void benchmarkSink(int64_t value)
    {
        static volatile int64_t sink = 0;
        sink = sink + value;
    }

    struct Sample
    {
        double seconds = 1e30;
        long faults = 0;
    };

    Sample measure(const std::function<void()>& f)
    {
        const long before = minorFaults();
        const double s = seconds(f);
        return {s, minorFaults() - before};
    }

    // The fastest of the runs, with its faults; setup runs untimed before each.
    Sample best(int runs, const std::function<void()>& f, const std::function<void()>& setup = {})
    {
        Sample b;
        for (int i = 0; i < runs; ++i) {
            if (setup) {
                setup();
            }
            const Sample s = measure(f);
            if (s.seconds < b.seconds) {
                b = s;
            }
        }
        return b;
    }

    // Resident memory from /proc/self/status (VmRSS, VmHWM), in KiB; 0 when not readable.
    long statusKiB(const char* key)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            return 0;
        }
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(key)) {
                return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
            }
        }
        return 0;
    }

    // Starts a new high-water mark of resident memory; false when the system does not allow it.
    bool resetPeak()
    {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
    }

    // The per-bet loop once over the records, without the run around it; the count kept. The
    // blocks of the result go back to the spare pool, as the program's lists give theirs when
    // they are replaced: the loop writes into mapped memory, as a run does once the program has
    // made a list or two, and is timed without the page faults of fresh memory.
    int64_t loopOnce(const TFilterRun& run, const uint8_t* records, int64_t n)
    {
        TFilterRun::Result r = run.run(records, n, n / 100 + 1, [](int64_t) {
            return true;
        });
        TChipStreamBase::RecycleBlock(std::move(r.kept));
        TChipStreamBase::RecycleBlock(std::move(r.removed));
        return r.keptCount;
    }

    // What the grid holds after a run: the first page's records and the texts of its rows.
    struct FirstPage
    {
        QByteArray lines;
        QStringList texts;
    };

    void fillFirstPage(FirstPage& page)
    {
        const TChipStream* list = CurrentResultStream();
        const int64_t rows = std::min<int64_t>(TChipStream::PageSize, list->RecordCount());
        page.lines =
            QByteArray(reinterpret_cast<const char*>(list->RecordData(0)), qsizetype(rows * TChipStream::LineSize));
        page.texts.clear();
        for (int64_t r = 0; r < rows; ++r) {
            TBinChipF line{};
            std::memcpy(line.data(), page.lines.constData() + r * TChipStream::LineSize, line.size());
            page.texts.append(TAChipFunc::MasksToCompact(line));
        }
    }

    // The filter run of the main window's "过滤": the plan is prepared in the prepare step, the
    // worker filters the current result into kept and removed bets; page, when given, is filled as
    // the window fills its grid.
    bool runFilter(TFilterFactoryBase& plan, int threads, QString* message = nullptr, FirstPage* page = nullptr)
    {
        bool prepared = false;
        TExecuteFilterThread worker({}, {}, [&] {
            return prepared = plan.PrepareAll();
        });
        worker.setFilters(&plan);
        worker.setThreads(threads);
        if (page) {
            worker.setLoadResult([page] {
                fillFirstPage(*page);
            });
        }
        RunThread(worker);
        if (message) {
            *message = RunMessage();
        }
        return prepared;
    }

    TBinChipF parseBet(const QString& text)
    {
        TBinChipF m{};
        TAChipFuncBase::TextToMasks(QStringView(text), m);
        return m;
    }

    int cmdExpand(const QStringList& args)
    {
        if (args.size() != 2) {
            std::fprintf(stderr, "usage: lantu-bench expand \"<bet text>\" OUT.zsf\n");
            return 2;
        }
        TChipStream s;
        const TBinChipF line = parseBet(args[0]);
        // As the program: the spare mapped at start is ready by the time the player's bet is.
        TChipStreamBase::PrepareSpare(TChipStreamBase::AllSingles);
        TChipStreamBase::WaitForSpare();
        s.ReplaceAll(&line, 1, TAChipFunc::BetCount(line));
        const double t = seconds([&] {
            s.ExpandCompounds();
        });
        if (!s.ErrorString().isEmpty() || s.SaveBinary(args[1]) < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(s.ErrorString()));
            return 1;
        }
        std::printf("records: %d\nseconds: %.6f\n", s.RecordCount(), t);
        return 0;
    }

    // "issue result" a line; blank lines are skipped.
    bool readDraws(const QString& fileName, TArrDrawnIssue& draws)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return false;
        }
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QStringList parts = QString::fromUtf8(raw).simplified().split(u' ', Qt::SkipEmptyParts);
            if (parts.size() == 2) {
                draws.push_back({parts[0], parts[1]});
            }
        }
        return true;
    }

    int cmdFilter(QStringList args)
    {
        int threads = 0;
        const qsizetype at = args.indexOf(QStringLiteral("--threads"));
        if (at >= 0 && at + 1 < args.size()) {
            threads = args[at + 1].toInt();
            args.remove(at, 2);
        }
        const qsizetype drawsAt = args.indexOf(QStringLiteral("--draws"));
        if (drawsAt >= 0 && drawsAt + 1 < args.size()) {
            TArrDrawnIssue draws;
            if (!readDraws(args[drawsAt + 1], draws)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(args[drawsAt + 1]));
                return 1;
            }
            AppContext::current().addPart(std::make_unique<BenchDrawSource>(std::move(draws)));
            args.remove(drawsAt, 2);
        }
        if (args.size() != 3) {
            std::fprintf(stderr, "usage: lantu-bench filter PLAN.zcp IN.zsf OUT.zsf [--threads N] [--draws FILE]\n");
            return 2;
        }
        BenchFactory plan;
        QString error;
        if (!plan.LoadFromIni(args[0], &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        TChipStream* current = CurrentResultStream();
        if (!current->LoadBets(args[1])) {
            std::fprintf(stderr, "%s\n", qPrintable(current->ErrorString()));
            return 1;
        }
        const int before = current->TotalBets();
        QString message;
        bool prepared = false;
        const double t = seconds([&] {
            prepared = runFilter(plan, threads, &message);
        });
        if (!prepared) {
            std::fprintf(stderr, "the plan could not be prepared\n");
            return 1;
        }
        if (message.startsWith(QStringLiteral("操作失败"))) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
            return 1;
        }
        if (current->SaveBets(args[2]) < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(current->ErrorString()));
            return 1;
        }
        std::printf("before: %d\nafter: %d\nseconds: %.6f\n", before, current->TotalBets(), t);
        return 0;
    }

    void addBenchFilter(TFilterFactoryBase& plan, const QString& name, const QStringList& lines, bool inGroup)
    {
        TFilter* f = plan.FindOrCreate(name);
        f->Settings = lines.join(QStringLiteral("\r\n"));
        f->InTolGroup = inGroup;
    }

    // The common filter as the main window hands it over: the frame's condition text and the items
    // of the rows that may err.
    void addCommonFilter(TFilterFactoryBase& plan, const QString& conditions, const QString& tolerance)
    {
        TFilter* f = plan.FindOrCreate(QStringLiteral("常用过滤"));
        f->Settings = conditions;
        f->SetToleranceItems(tolerance);
    }

    // The plans of the suite's filter rows.
    struct SuitePlans
    {
        BenchFactory cheap;
        BenchFactory several;
        TFilterFactory common;
        TFilterFactory fourRows;

        SuitePlans()
        {
            addBenchFilter(
                cheap, QStringLiteral("benchhits"), {QStringLiteral("3(31)(30)(01)1(13)0330(31)(10)11|3|11")}, false);
            addBenchFilter(several,
                           QStringLiteral("benchhits1"),
                           {QStringLiteral("3(31)(30)(01)1(13)0330(31)(10)11|3|11")},
                           false);
            addBenchFilter(
                several,
                QStringLiteral("benchhits2"),
                {QStringLiteral("E|0-1"), QStringLiteral("33333333333333|1|10"), QStringLiteral("11111111111111|1|9")},
                true);
            addBenchFilter(several,
                           QStringLiteral("benchhits3"),
                           {QStringLiteral("(30)(10)(31)(30)(10)(31)(30)(10)(31)(30)(10)(31)(30)(10)|4|12")},
                           true);
            addBenchFilter(several,
                           QStringLiteral("benchhits4"),
                           {QStringLiteral("00000000000000|0|7"), QStringLiteral("31031031031031|2|9")},
                           false);
            addBenchFilter(several,
                           QStringLiteral("benchhits5"),
                           {QStringLiteral("(013)(013)(013)(013)(013)(013)3333333333|6|14")},
                           true);
            addBenchFilter(several,
                           QStringLiteral("benchhits6"),
                           {QStringLiteral("1(03)1(03)1(03)1(03)1(03)1(03)1(03)|3|12")},
                           false);
            several.SetTotalTol(true, 0, 2);

            // Every row of the frame at its default range; the six rows of the rarer items may err.
            addCommonFilter(common,
                            QStringLiteral("胜场数:3~9;平场数:2~6;负场数:2~8;连号个数:2~6;断点数:6~11;积分和:9~32;"
                                           "主场连胜:1~5;主场连平:1~3;主场连负:1~4;胜平连号:2~10;邻号间距和:12~26;"
                                           "邻号乘积和:20~60;胜负连号:2~10;平负连号:0~6;号码位积和:80~240;"),
                            QStringLiteral("胜平连号|邻号间距和|邻号乘积和|胜负连号|平负连号|号码位积和|"));
            common.SetTotalTol(true, 0, 2);
            addCommonFilter(fourRows, QStringLiteral("胜场数:3~9;平场数:2~6;积分和:9~32;断点数:6~11;"), QString());
        }
    };

    int cmdSuite()
    {
        const int cores = std::max(1, QThread::idealThreadCount());
        const QString all = QString(14, u'*');
        TBinChipF full{};
        TAChipFunc::CompactToMasks(QStringView(all), full);
        const int64_t n = TAChipFunc::BetCount(full);
        const size_t bytes = size_t(n) * TChipStreamBase::LineSize;

        // The program with no list, to tell what the lists and runs hold.
        const long baseKiB = statusKiB("VmRSS:");
        // What the program does at start: the spare block of the first large list is mapped in the
        // background while the player picks the matches.
        TChipStreamBase::PrepareSpare(n);
        TChipStreamBase::WaitForSpare();
        std::vector<char> src(bytes, 1);
        std::vector<char> dst(bytes);
        const Sample tMemcpy = best(5, [&] {
            std::memcpy(dst.data(), src.data(), bytes);
        });
        // Given back, not just emptied: the peaks below count what stays resident.
        std::vector<char>().swap(src);
        std::vector<char>().swap(dst);

        TChipStream* current = CurrentResultStream();
        const auto loadFull = [&] {
            current->ReplaceAll(&full, 1, n);
            current->ExpandCompounds();
        };
        const auto expand = [&] {
            TChipStream s;
            s.ReplaceAll(&full, 1, n);
            s.ExpandCompounds();
        };
        // The program's first list takes the spare mapped at start; a list beside it is written to
        // fresh memory; later lists reuse the blocks of the lists before them.
        Sample tExpandFirst;
        Sample tExpandFresh;
        {
            TChipStream first;
            TChipStream fresh;
            const auto expandInto = [&](TChipStream& s) {
                s.ReplaceAll(&full, 1, n);
                s.ExpandCompounds();
            };
            tExpandFirst = measure([&] {
                expandInto(first);
            });
            tExpandFresh = measure([&] {
                expandInto(fresh);
            });
        }
        const Sample tExpand = best(3, expand);

        SuitePlans plans;
        BenchFactory& cheap = plans.cheap;
        BenchFactory& several = plans.several;
        TFilterFactory& common = plans.common;
        TFilterFactory& fourRows = plans.fourRows;

        struct Row
        {
            QString name;
            Sample sample;
            // Peak resident memory of the row above the program without a list, in KiB; -1: not measured.
            long peakKiB = -1;
        };
        std::vector<Row> rows = {
            {QStringLiteral("memcpy 67 MB (the 3^14 list)"), tMemcpy},
            {QStringLiteral("expand (013) x 14, the program's first list (spare from start)"), tExpandFirst},
            {QStringLiteral("expand (013) x 14, a list in fresh memory"), tExpandFresh},
            {QStringLiteral("expand (013) x 14"), tExpand}};

        // The snapshot that a command takes before it starts: what the command waits for, what the
        // background write to its file takes in all, and the undo straight after it. The ring has
        // written its last snapshot before each, as after a player's pause between commands.
        loadFull();
        {
            TUnDoList ring;
            ring.Backup();
            const auto settled = [&] {
                ring.Flush();
            };
            rows.push_back({QStringLiteral("undo snapshot of the 3^14 list, on the command's path"),
                            best(
                                3,
                                [&] {
                                    ring.Backup();
                                },
                                settled)});
            rows.push_back({QStringLiteral("undo snapshot of the 3^14 list, its file written"),
                            best(
                                3,
                                [&] {
                                    ring.Backup();
                                    ring.Flush();
                                },
                                settled)});
            rows.push_back({QStringLiteral("undo of the 3^14 list to the snapshot just taken"),
                            best(
                                3,
                                [&] {
                                    ring.Undo();
                                },
                                [&] {
                                    settled();
                                    ring.Backup();
                                })});
        }

        // The result tools run after the filter rows, their rows shown here: the memory a merge
        // frees stays with the allocator for later requests, and would count in the filter runs'
        // peak.
        const size_t toolRowsAt = rows.size();

        FirstPage firstPage;
        FirstPage* const firstPageOf = &firstPage;
        const bool peaks = resetPeak();
        int after = 0;
        // Each run starts after a player's pause, in which the ring wrote the snapshot of the run
        // before: a run straight after another would find that write still holding the old list's
        // block, and map fresh memory for its own.
        const auto loadSettled = [&] {
            loadFull();
            UnDoList().Flush();
        };
        const auto filterRow = [&](const QString& name, TFilterFactoryBase& plan, int threads) {
            resetPeak();
            const Sample b = best(
                3,
                [&] {
                    runFilter(plan, threads);
                },
                loadSettled);
            after = current->TotalBets();
            rows.push_back({QStringLiteral("%1, %2 thread%3 (kept %4)")
                                .arg(name)
                                .arg(threads)
                                .arg(threads > 1 ? "s" : "")
                                .arg(after),
                            b,
                            peaks ? statusKiB("VmHWM:") - baseKiB : -1});
        };
        filterRow(QStringLiteral("filter run, one cheap filter"), cheap, 1);
        filterRow(QStringLiteral("filter run, one cheap filter"), cheap, cores);
        filterRow(QStringLiteral("filter run, plan of 6 filters"), several, 1);
        filterRow(QStringLiteral("filter run, plan of 6 filters"), several, cores);
        filterRow(QStringLiteral("filter run, common filter 15 rows"), common, 1);
        filterRow(QStringLiteral("filter run, common filter 15 rows"), common, cores);
        filterRow(QStringLiteral("filter run, common filter 4 rows"), fourRows, cores);
        // The filter command as the main window runs it, without its widgets: the plan prepared, the
        // undo snapshot, the run, the swap and the first page of the grid's model filled (its
        // records copied and the texts of its rows made), after a player's pause in which the ring
        // wrote its last snapshot.
        const auto commandRow = [&](const QString& name, TFilterFactoryBase& plan, int threads) {
            const Sample b = best(
                3,
                [&] {
                    runFilter(plan, threads, nullptr, firstPageOf);
                },
                [&] {
                    loadFull();
                    UnDoList().Flush();
                });
            rows.push_back({QStringLiteral("%1, %2 thread%3 (kept %4)")
                                .arg(name)
                                .arg(threads)
                                .arg(threads > 1 ? "s" : "")
                                .arg(current->TotalBets()),
                            b});
        };
        commandRow(QStringLiteral("filter command end to end, common filter 15 rows"), common, cores);
        // Ten plans of the common filter, each with slightly other ranges: run one after another
        // through the filter run (each on the list the one before left), and as one batch with the
        // range on (every plan marked, a bet kept when at most three plans remove it), the plans
        // read from their files and prepared within the run as the batch window does.
        {
            QTemporaryDir planDir;
            std::vector<std::unique_ptr<TFilterFactory>> plans;
            TBatchList batchList{true, 0, 3, {}};
            for (int i = 0; i < 10; ++i) {
                auto plan = std::make_unique<TFilterFactory>();
                addCommonFilter(
                    *plan,
                    QStringLiteral("胜场数:%1~9;平场数:2~6;负场数:2~8;连号个数:2~6;断点数:%2~11;积分和:9~32;"
                                   "主场连胜:1~5;主场连平:1~3;主场连负:1~4;胜平连号:2~10;邻号间距和:%3~26;"
                                   "邻号乘积和:20~60;胜负连号:2~10;平负连号:0~6;号码位积和:%4~240;")
                        .arg(2 + i % 3)
                        .arg(5 + i % 2)
                        .arg(11 + i % 4)
                        .arg(70 + 5 * i),
                    QStringLiteral("胜平连号|邻号间距和|邻号乘积和|胜负连号|平负连号|号码位积和|"));
                plan->SetTotalTol(true, 0, 2);
                const QString file = planDir.filePath(QStringLiteral("plan%1.zcp").arg(i));
                plan->SaveToIni(file);
                batchList.Projects.push_back({file, true});
                plans.push_back(std::move(plan));
            }
            const Sample seq = best(
                3,
                [&] {
                    for (const auto& plan : plans) {
                        runFilter(*plan, cores);
                    }
                },
                loadFull);
            rows.push_back({QStringLiteral("ten plans one after another, %1 threads (kept %2)")
                                .arg(cores)
                                .arg(current->TotalBets()),
                            seq});
            const Sample batched = best(
                3,
                [&] {
                    TBatchFltFactory batch(TBatchItems::Plans, [] {
                        return std::make_unique<TFilterFactory>();
                    });
                    batch.SetList(batchList);
                    TBatchFltRun worker(batch);
                    worker.setThreads(cores);
                    RunThread(worker);
                },
                loadFull);
            rows.push_back({QStringLiteral("batch of the ten plans, range 0-3, %1 threads (kept %2)")
                                .arg(cores)
                                .arg(current->TotalBets()),
                            batched});
        }
        // The per-bet loop alone, without the run around it (undo snapshot, streams): how the test
        // of the filters scales by itself. These rows carry no peak: it is the runs'.
        const auto loopRow = [&](const QString& name, TFilterFactoryBase& plan, int threads) {
            plan.PrepareAll();
            loadFull();
            const TFilterRun run(plan, threads);
            int64_t kept = 0;
            const Sample b = best(3, [&] {
                kept = loopOnce(run, current->RecordData(0), n);
            });
            rows.push_back({QStringLiteral("%1, %2 thread%3 (kept %4)")
                                .arg(name)
                                .arg(threads)
                                .arg(threads > 1 ? "s" : "")
                                .arg(kept),
                            b});
        };
        loopRow(QStringLiteral("loop only, common filter 15 rows"), common, 1);
        loopRow(QStringLiteral("loop only, common filter 15 rows"), common, cores);

        loadFull();
        std::vector<Row> toolRows;
        // The result tools: merging three lists of 1,000,000 singles each (every third, fourth and
        // fifth single bet of the 3^14 list, so they overlap), and the outcome distribution of the
        // whole list.
        {
            TChipStream lists[3];
            for (int l = 0; l < 3; ++l) {
                const int64_t step = 3 + l;
                const int64_t count = 1000000;
                QByteArray block = TChipStreamBase::NewBlock(count);
                for (int64_t i = 0; i < count; ++i) {
                    std::memcpy(block.data() + TChipStreamBase::HeaderSize + i * TChipStreamBase::LineSize,
                                current->RecordData((i * step) % n),
                                TChipStreamBase::LineSize);
                }
                lists[l].TakeRecords(std::move(block), count, 0, count);
            }
            int64_t merged = 0;
            toolRows.push_back({QStringLiteral("merge 3 lists of 1,000,000 singles"), best(3, [&] {
                                    TMerger merger;
                                    for (const TChipStream& list : lists) {
                                        merger.AddStream(list);
                                    }
                                    merger.Merge(nullptr);
                                    TChipStream out;
                                    merger.Return(1, 3, out, nullptr);
                                    merged = out.RecordCount();
                                })});
            toolRows.back().name += QStringLiteral(" (%1 distinct)").arg(merged);
            toolRows.push_back({QStringLiteral("outcome distribution of the 3^14 list"), best(3, [&] {
                                    const TOutcomeCounts counts =
                                        TResultAdjust::CountOutcomes(*current, TResultAdjust::All(*current));
                                    benchmarkSink(counts[0][3]);
                                })});
        }

        rows.insert(rows.begin() + qsizetype(toolRowsAt), toolRows.begin(), toolRows.end());

        // One filter of a kind with typical settings: its preparation, and the per-bet loop over the
        // 3^14 singles in million bets per second on one thread and on all.
        struct KindRow
        {
            QString name;
            double prepare;
            double oneThread;
            double allThreads;
            int64_t kept;
        };
        std::vector<KindRow> kindRows;
        AppContext::current().addPart(std::make_unique<BenchDrawSource>(BenchDraws));
        loadFull();
        const auto kindRow = [&](const QString& label, const QString& kind, const QStringList& lines) {
            TFilterFactory plan;
            if (!kind.isEmpty()) {
                addBenchFilter(plan, kind, lines, false);
            }
            const double prepare = seconds([&] {
                plan.PrepareAll();
            });
            KindRow row{label, prepare, 0, 0, 0};
            for (int threads : {1, cores}) {
                const TFilterRun run(plan, threads);
                const double t = best(3, [&] {
                                     row.kept = loopOnce(run, current->RecordData(0), n);
                                 }).seconds;
                (threads == 1 ? row.oneThread : row.allThreads) = double(n) / t / 1e6;
            }
            kindRows.push_back(row);
        };
        kindRow(QStringLiteral("no filter (the loop alone)"), QString(), {});
        for (const BenchKind& k : typicalKinds()) {
            kindRow(k.label, k.kind, k.settingsLines());
        }

        // Faults: minor page faults of the fastest run; peak: resident memory of the row above the
        // program without a list (lists, spare blocks and the run's own memory together).
        std::printf("%-60s %10s %10s %10s %9s\n", "step", "seconds", "x memcpy", "faults", "peak MB");
        long peakAbove = 0;
        for (const Row& r : rows) {
            std::printf("%-60s %10.4f %10.2f %10ld",
                        qPrintable(r.name),
                        r.sample.seconds,
                        r.sample.seconds / tMemcpy.seconds,
                        r.sample.faults);
            if (r.peakKiB >= 0) {
                std::printf(" %9.1f", double(r.peakKiB) / 1024.0);
                peakAbove = std::max(peakAbove, r.peakKiB);
            }
            std::printf("\n");
        }
        std::printf("\n%-44s %10s %14s %14s %10s\n", "kind", "prepare s", "M bets/s 1 t", "M bets/s all", "kept");
        for (const KindRow& r : kindRows) {
            // Chinese names are three bytes a character and two columns wide.
            const QByteArray name = r.name.toUtf8();
            const int pad = 44 - int(r.name.size()) - int(std::count_if(r.name.begin(), r.name.end(), [](QChar c) {
                                return c.unicode() > 0x2E80;
                            }));
            std::printf("%s%*s %10.3f %14.1f %14.1f %10lld\n",
                        name.constData(),
                        std::max(0, pad),
                        "",
                        r.prepare,
                        r.oneThread,
                        r.allThreads,
                        static_cast<long long>(r.kept));
        }
        std::printf("cores: %d\n", cores);
        const double listMB = double(bytes) / (1024.0 * 1024.0);
        if (peaks) {
            const double above = double(peakAbove) / 1024.0 - listMB;
            std::printf(
                "peak memory of the filter runs above the list itself: %.1f MB = %.2f x the list (list %.1f MB)\n",
                above,
                above / listMB,
                listMB);
        } else {
            std::printf("peak memory: not measured (no /proc/self/clear_refs)\n");
        }
        return 0;
    }

    // The per-bet loop of one plan over the 3^14 singles, run after run, for a profiler; with --run
    // the whole filter run of the suite's rows instead of the loop alone:
    // "lantu-bench loop none|cheap|plan6|common15|common4 [--threads N] [--runs R] [--run]".
    int cmdLoop(QStringList args)
    {
        int threads = 1;
        int runs = 10;
        const bool whole = args.removeAll(QStringLiteral("--run")) > 0;
        for (const char* option : {"--threads", "--runs"}) {
            const qsizetype at = args.indexOf(QLatin1StringView(option));
            if (at >= 0 && at + 1 < args.size()) {
                (std::strcmp(option, "--runs") == 0 ? runs : threads) = args[at + 1].toInt();
                args.remove(at, 2);
            }
        }
        SuitePlans plans;
        TFilterFactory none;
        const std::pair<const char*, TFilterFactoryBase*> named[] = {{"none", &none},
                                                                     {"cheap", &plans.cheap},
                                                                     {"plan6", &plans.several},
                                                                     {"common15", &plans.common},
                                                                     {"common4", &plans.fourRows}};
        TFilterFactoryBase* plan = nullptr;
        for (const auto& [name, p] : named) {
            if (args.size() == 1 && args[0] == QLatin1StringView(name)) {
                plan = p;
            }
        }
        if (!plan) {
            std::fprintf(
                stderr, "usage: lantu-bench loop none|cheap|plan6|common15|common4 [--threads N] [--runs R] [--run]\n");
            return 2;
        }
        TBinChipF full{};
        TAChipFunc::CompactToMasks(QStringView(QString(14, u'*')), full);
        const int64_t n = TAChipFunc::BetCount(full);
        TChipStream list;
        list.ReplaceAll(&full, 1, n);
        list.ExpandCompounds();
        int64_t kept = 0;
        Sample b;
        if (whole) {
            // The suite's "filter run" row: the undo snapshot, the run and the swap, on the current
            // result loaded anew before each run, the snapshot before it written.
            TChipStream* current = CurrentResultStream();
            b = best(
                runs,
                [&] {
                    runFilter(*plan, threads);
                },
                [&] {
                    current->ReplaceAll(&full, 1, n);
                    current->ExpandCompounds();
                    UnDoList().Flush();
                });
            kept = current->TotalBets();
        } else {
            plan->PrepareAll();
            const TFilterRun run(*plan, threads);
            b = best(runs, [&] {
                kept = loopOnce(run, list.RecordData(0), n);
            });
        }
        std::printf("kept: %lld\nbest seconds: %.6f\nM bets/s: %.1f\nfaults: %ld\n",
                    static_cast<long long>(kept),
                    b.seconds,
                    double(n) / b.seconds / 1e6,
                    b.faults);
        return 0;
    }

    // The result-list tools with their own windows: the N-bet check on 100,000 single bets and the
    // conversion of 10,000 bets to 9 of 14 matches.
    int cmdTools()
    {
        const int cores = QThread::idealThreadCount();
        std::vector<uint64_t> bets;
        uint64_t seed = 0x9E3779B97F4A7C15ull;
        const uint64_t outcomes[3] = {1, 2, 8};
        // Random bets over 14 matches, ten of them of two outcomes: neighbours and repeats occur.
        for (int i = 0; i < 100000; ++i) {
            uint64_t w = 0;
            for (int k = 0; k < 14; ++k) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                const int choices = k < 10 ? 2 : 3;
                w |= outcomes[(seed >> 33) % uint64_t(choices)] << (4 * k);
            }
            bets.push_back(w);
        }
        QStringList input;
        for (int i = 0; i < 10000; ++i) {
            TBinChipF m{};
            for (int k = 0; k < 14; ++k) {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                m[size_t(k)] = uint8_t(outcomes[(seed >> 33) % 3]);
            }
            input.append(TAChipFunc::MasksToCompact(m));
        }
        TArrArrFlag sets;
        TChip::ListPositionSets(sets, 9, (1 << 14) - 1, 0);

        std::vector<uint8_t> keep;
        std::vector<int32_t> counts;
        TArrBinChipF out;
        struct ToolRow
        {
            const char* name;
            Sample sample;
        };
        const std::vector<int> all = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        const ToolRow rows[] = {
            {"N-bet check, 100000 bets, k = 13 (look-up), all threads",
             best(3,
                  [&] {
                      TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}}, {}, keep, cores);
                  })},
            {"N-bet check, 100000 bets, k = 13 and 12 (look-up), all threads",
             best(3,
                  [&] {
                      TNeighbourCheck::SelectStandard(bets, {{13, 20, 28}, {12, 0, 9999999}}, {}, keep, cores);
                  })},
            {"N-bet check, 100000 bets, k = 1..13 (pair loop), all threads",
             best(1,
                  [&] {
                      TNeighbourCheck::CountAgreements(bets, all, counts, cores);
                  })},
            {"N-bet check, 100000 bets, k = 1..13 (pair loop), one thread",
             best(1,
                  [&] {
                      TNeighbourCheck::CountAgreements(bets, all, counts, 1);
                  })},
            {"N-bet grouped check, 100000 bets, group of 9, all threads",
             best(3,
                  [&] {
                      TNeighbourCheck::CountGroupNeighbours(bets, 0x1FF, counts, cores);
                  })},
            {"N-bet fast check, 100000 bets",
             best(3,
                  [&] {
                      TNeighbourCheck::SelectFast(bets, 9, 28, keep);
                  })},
            {"14 to 9, 10000 bets x 2002 sets, with dedupe, one thread",
             best(3,
                  [&] {
                      TResult14To9::Convert(input, sets, true, out);
                  })},
            {"14 to 9, 10000 bets x 2002 sets, no dedupe, one thread",
             best(3,
                  [&] {
                      TResult14To9::Convert(input, sets, false, out);
                  })},
        };
        std::printf("%-64s %10s\n", "step", "seconds");
        for (const ToolRow& r : rows) {
            std::printf("%-64s %10.4f\n", r.name, r.sample.seconds);
        }
        std::printf("converted bets: %zu\ncores: %d\n", out.size(), cores);
        return 0;
    }

    // A downloaded script run on a lottery database of its own, as an update runs it: its start (the
    // run's process and its connection), its lines of one row each, and its commit.
    int cmdScript()
    {
        QTemporaryDir folder;
        TdmLottery module;
        if (!module.OpenDatabase(TdmLottery::MakeConnectString(folder.filePath(QStringLiteral("lantu.db")), {}))) {
            std::fprintf(stderr, "%s\n", qPrintable(module.LastError()));
            return 1;
        }
        std::printf("%-28s %10s %10s %10s %10s\n", "lines", "begin", "run", "commit", "total");
        for (const int count : {1, 1000, 20000}) {
            QStringList lines;
            for (int i = 0; i < count; ++i) {
                lines.append(QStringLiteral("INSERT INTO FL_MEDIACOMMEND (LOTISSUE, MEDIANAME, COMMEND, FSCOUNT) "
                                            "VALUES ('2026%1', 'M%2', '3', 1)")
                                 .arg(i % 1000, 3, 10, QChar(u'0'))
                                 .arg(i));
            }
            double best[3] = {1e9, 1e9, 1e9};
            for (int round = 0; round < 5; ++round) {
                module.ExecSQL(QStringLiteral("DELETE FROM FL_MediaCommend"));
                QElapsedTimer clock;
                clock.start();
                TScriptRun run(module);
                QString error;
                if (!run.Begin(&error)) {
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    return 1;
                }
                const double begun = double(clock.nsecsElapsed()) / 1e9;
                if (run.Run(lines) != count) {
                    std::fprintf(stderr, "%s\n", qPrintable(run.StopText() + run.LastLineError()));
                    return 1;
                }
                const double ran = double(clock.nsecsElapsed()) / 1e9;
                if (!run.Commit(&error)) {
                    std::fprintf(stderr, "%s\n", qPrintable(error));
                    return 1;
                }
                const double committed = double(clock.nsecsElapsed()) / 1e9;
                best[0] = std::min(best[0], begun);
                best[1] = std::min(best[1], ran - begun);
                best[2] = std::min(best[2], committed - ran);
            }
            std::printf(
                "%-28d %10.4f %10.4f %10.4f %10.4f\n", count, best[0], best[1], best[2], best[0] + best[1] + best[2]);
        }
        return 0;
    }

} // namespace

int main(int argc, char* argv[])
{
    // Scripts run in a process of their own: this program started again.
    TScriptProcess::EnterIfStartedAsOne(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: lantu-bench expand|filter|suite|loop|tools|script ...\n");
        return 2;
    }
    QTemporaryDir home;
    ConsolePrompter prompter;
    AppContext context({home.path(), &prompter});
    InstallEngineParts(context);
    StreamParts().createChipStreams(context);
    const QString command = args.takeFirst();
    if (command == QLatin1StringView("expand")) {
        return cmdExpand(args);
    }
    if (command == QLatin1StringView("filter")) {
        return cmdFilter(args);
    }
    if (command == QLatin1StringView("suite")) {
        return cmdSuite();
    }
    if (command == QLatin1StringView("loop")) {
        return cmdLoop(args);
    }
    if (command == QLatin1StringView("tools")) {
        return cmdTools();
    }
    if (command == QLatin1StringView("script")) {
        return cmdScript();
    }
    std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
    return 2;
}
