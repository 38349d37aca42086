// lantu-bench: measures the hot paths of the program on real data sizes.
//
//   lantu-bench expand "<bet text>" OUT.zsf
//   lantu-bench filter PLAN.zcp IN.zsf OUT.zsf [--threads N]
//   lantu-bench suite
//
// It runs on a throw-away program folder, with a prompter that answers No and prints what it was
// asked. Plans name their filters by kind as the program saves them and run through the kind
// registry. Until the chip-hit kinds exist, plans may also use the kinds "benchhits…" defined here:
// each condition line is "<compact chip>|<min>|<max>" and a bet fails a line when its hits on the
// chip are outside min..max.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "BenchDraws.h"
#include "BenchPrompter.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Progress.h"
#include "engine/filter/ExecuteFilter.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/FilterRun.h"
#include "engine/filter/SupFilter.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"
#include "filters/CharacterFilter.h"
#include "filters/FilterFactory.h"
#include "filters/HisItemFilter.h"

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

    double best(int runs, const std::function<void()>& f)
    {
        double b = 1e30;
        for (int i = 0; i < runs; ++i) {
            b = std::min(b, seconds(f));
        }
        return b;
    }

    long peakKiB()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // The filter run of the main window's "过滤": the plan is prepared in the prepare step, the
    // worker filters the current result into kept and removed bets.
    bool runFilter(TFilterFactoryBase& plan, int threads, QString* message = nullptr)
    {
        bool prepared = false;
        TExecuteFilterThread worker({}, {}, [&] {
            return prepared = plan.PrepareAll();
        });
        worker.setFilters(&plan);
        worker.setThreads(threads);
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

    int cmdFilter(QStringList args)
    {
        int threads = 0;
        const qsizetype at = args.indexOf(QStringLiteral("--threads"));
        if (at >= 0 && at + 1 < args.size()) {
            threads = args[at + 1].toInt();
            args.remove(at, 2);
        }
        if (args.size() != 3) {
            std::fprintf(stderr, "usage: lantu-bench filter PLAN.zcp IN.zsf OUT.zsf [--threads N]\n");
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

    int cmdSuite()
    {
        const int cores = std::max(1, QThread::idealThreadCount());
        const QString all = QString(14, u'*');
        TBinChipF full{};
        TAChipFunc::CompactToMasks(QStringView(all), full);
        const int64_t n = TAChipFunc::BetCount(full);
        const size_t bytes = size_t(n) * TChipStreamBase::LineSize;

        std::vector<char> src(bytes, 1);
        std::vector<char> dst(bytes);
        const double tMemcpy = best(5, [&] {
            std::memcpy(dst.data(), src.data(), bytes);
        });
        src = {};
        dst = {};

        TChipStream* current = CurrentResultStream();
        const auto loadFull = [&] {
            current->ReplaceAll(&full, 1, n);
            current->ExpandCompounds();
        };
        const double tExpand = best(3, [&] {
            TChipStream s;
            s.ReplaceAll(&full, 1, n);
            s.ExpandCompounds();
        });

        BenchFactory cheap;
        addBenchFilter(
            cheap, QStringLiteral("benchhits"), {QStringLiteral("3(31)(30)(01)1(13)0330(31)(10)11|3|11")}, false);
        BenchFactory several;
        addBenchFilter(
            several, QStringLiteral("benchhits1"), {QStringLiteral("3(31)(30)(01)1(13)0330(31)(10)11|3|11")}, false);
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
        addBenchFilter(
            several, QStringLiteral("benchhits6"), {QStringLiteral("1(03)1(03)1(03)1(03)1(03)1(03)1(03)|3|12")}, false);
        several.SetTotalTol(true, 0, 2);

        // Every row of the frame at its default range; the six rows of the rarer items may err.
        TFilterFactory common;
        addCommonFilter(common,
                        QStringLiteral("胜场数:3~9;平场数:2~6;负场数:2~8;连号个数:2~6;断点数:6~11;积分和:9~32;"
                                       "主场连胜:1~5;主场连平:1~3;主场连负:1~4;胜平连号:2~10;邻号间距和:12~26;"
                                       "邻号乘积和:20~60;胜负连号:2~10;平负连号:0~6;号码位积和:80~240;"),
                        QStringLiteral("胜平连号|邻号间距和|邻号乘积和|胜负连号|平负连号|号码位积和|"));
        common.SetTotalTol(true, 0, 2);
        TFilterFactory fourRows;
        addCommonFilter(fourRows, QStringLiteral("胜场数:3~9;平场数:2~6;积分和:9~32;断点数:6~11;"), QString());

        struct Row
        {
            QString name;
            double seconds;
        };
        std::vector<Row> rows = {{QStringLiteral("memcpy 67 MB (the 3^14 list)"), tMemcpy},
                                 {QStringLiteral("expand (013) x 14"), tExpand}};
        const long idle = peakKiB();
        int after = 0;
        const auto filterRow = [&](const QString& name, TFilterFactoryBase& plan, int threads) {
            double b = 1e30;
            for (int i = 0; i < 3; ++i) {
                loadFull();
                b = std::min(b, seconds([&] {
                                 runFilter(plan, threads);
                             }));
                after = current->TotalBets();
            }
            rows.push_back({QStringLiteral("%1, %2 thread%3 (kept %4)")
                                .arg(name)
                                .arg(threads)
                                .arg(threads > 1 ? "s" : "")
                                .arg(after),
                            b});
        };
        filterRow(QStringLiteral("filter run, one cheap filter"), cheap, 1);
        filterRow(QStringLiteral("filter run, one cheap filter"), cheap, cores);
        filterRow(QStringLiteral("filter run, plan of 6 filters"), several, 1);
        filterRow(QStringLiteral("filter run, plan of 6 filters"), several, cores);
        filterRow(QStringLiteral("filter run, common filter 15 rows"), common, 1);
        filterRow(QStringLiteral("filter run, common filter 15 rows"), common, cores);
        filterRow(QStringLiteral("filter run, common filter 4 rows"), fourRows, cores);
        const long peak = peakKiB();
        // The per-bet loop alone, without the run around it (undo snapshot, streams): how the test
        // of the filters scales by itself. After the peak is taken, which is the runs'.
        const auto loopRow = [&](const QString& name, TFilterFactoryBase& plan, int threads) {
            plan.PrepareAll();
            loadFull();
            const TFilterRun run(plan, threads);
            int64_t kept = 0;
            const double b = best(3, [&] {
                kept = run.run(current->RecordData(0),
                               n,
                               n / 100 + 1,
                               [](int64_t) {
                                   return true;
                               })
                           .keptCount;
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

        // The kinds that compare bets with draws, patterns, digit features and media hits, each with
        // typical settings, one thread: the per-bet cost of the kind itself.
        BenchDrawSource::install();
        BetEntry().issue = QStringLiteral("2024005");
        const QString mediaChips = QStringLiteral(
            "3(31)(30)(01)1(13)0330(31)(10)11\r\n31031031031031\r\n(31)(31)0(31)10(30)(31)31(10)33(31)\r\n"
            "33333333333333\r\n1(03)1(03)1(03)1(03)1(03)1(03)1(03)\r\n(30)(10)(31)(30)(10)(31)(30)(10)(31)(30)(10)(31)("
            "30)(10)"
            "\r\n00000000000000\r\n31(03)0133(01)01#310\r\n(013)(013)(013)(013)(013)(013)3333333333\r\n"
            "3(01)1#0313(13)0#013");
        struct KindRow
        {
            QString kind;
            QString label;
            QString settings;
        };
        const std::vector<KindRow> kindRows = {
            {QStringLiteral("号码遗传过滤"),
             QStringLiteral("inheritance, 3 lines"),
             QStringLiteral("YC0:30113031103130:3~6\r\nJO0:30113031103130:5~10\r\nDX0:30113031103130:5~10")},
            {QStringLiteral("历史指标排除过滤"),
             QStringLiteral("history items, 4 lines"),
             QStringLiteral("G0:胜场数\r\nG0:积分和\r\nG0:断点数\r\nG1:胜场数")},
            {QStringLiteral("历史指标排除过滤"),
             QStringLiteral("history items, 23 lines"),
             THisItemFilter::RoundLines(0, 1, 4, {}).Lines.join(QStringLiteral("\r\n"))},
            {QStringLiteral("特征串过滤"),
             QStringLiteral("patterns, all 2-digit"),
             TCharacterFilter::PatternLines(2, true, 0, 4).join(QStringLiteral("\r\n"))},
            {QStringLiteral("相同指标过滤"),
             QStringLiteral("same items, 2 x 2"),
             QStringLiteral("D|31031031031031:胜场数,积分和\r\nD|30113031103130:平场数,断点数")},
            {QStringLiteral("数字特征过滤"),
             QStringLiteral("digit features, 3 lines"),
             QStringLiteral("D|数字大小特征:10110110010110\r\nD|数字奇偶特征:10111011101110\r\n"
                            "K|数字大小特征:1*************")},
            {QStringLiteral("单注组合特征过滤"),
             QStringLiteral("count relations, 3 parts"),
             QStringLiteral("SUM:奇数;C3C0:大于;C3C1:小于;")},
            {QStringLiteral("平均命中过滤"),
             QStringLiteral("average hits, 10 chips"),
             QStringLiteral("5~9\r\n") + mediaChips},
            {QStringLiteral("命中组合过滤"),
             QStringLiteral("hit combos, 10 chips"),
             QString(mediaChips).replace(QStringLiteral("\r\n"), QStringLiteral("| ")) + QStringLiteral("| :6,7,8")},
        };
        for (const KindRow& k : kindRows) {
            TFilterFactory plan;
            addBenchFilter(plan, k.kind, {k.settings}, false);
            loopRow(QStringLiteral("loop only, ") + k.label, plan, 1);
        }

        std::printf("%-60s %10s %10s\n", "step", "seconds", "x memcpy");
        for (const Row& r : rows) {
            std::printf("%-60s %10.4f %10.2f\n", qPrintable(r.name), r.seconds, r.seconds / tMemcpy);
        }
        std::printf("cores: %d\n", cores);
        std::printf("peak memory of the filter runs above the list itself: %.1f MB (list %.1f MB)\n",
                    double(peak - idle) / 1024.0,
                    double(bytes) / (1024.0 * 1024.0));
        return 0;
    }

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: lantu-bench expand|filter|suite ...\n");
        return 2;
    }
    QTemporaryDir home;
    ConsolePrompter prompter;
    AppContext context({home.path(), &prompter});
    context.createChipStreams();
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
    std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
    return 2;
}
