/*
 * Drives filter plug-ins built as sample libraries through the same list class that holds a plan's
 * filters. A fixture copies a library into the program folder, adds it to a list, and later looks
 * up extra entries in the loaded module to read its call log or script its settings window. Most
 * tests follow one path: set Settings, prepare, then count errors for bets with a known number of
 * wins. Others cover private copies of a module, loading from a plan, libraries that are refused,
 * plug-ins that throw and calls from several threads.
 */
#include "engine/filter/DllFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <thread>
#include <vector>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/model/BetView.h"
#include "engine/model/CompactText.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

    // A bet with `wins` wins (outcome 3) at its start, the rest draws.
    TBetView betWithWins(int wins)
    {
        TBinChipD d;
        d.fill(1);
        // There is no bounds check, so the count must not exceed the number of matches; the tests
        // pass 0 to 14.
        for (int k = 0; k < wins; ++k) {
            d[k] = 3;
        }
        return TBetView::ofDigits(d);
    }

    // Plays the main window's part of the context. It answers with fixed values and keeps each
    // request, so a test can see both what the plug-in asked and what it got back.
    class Host : public TDllFilterHost
    {
    public:
        LtFltWindow ParentWindow() const override
        {
            // Any value but zero would do: the sample logs "FltOpen(parent)" when it is handed a
            // window and "FltOpen(none)" otherwise.
            return 42;
        }
        QString PickRange(const QString& itemName, const QString& params, int helpContext) override
        {
            asked.append(QStringLiteral("%1|%2|%3").arg(itemName, params).arg(helpContext));
            return QStringLiteral("3~9");
        }
        QStringList asked;
    };

    // The load list is reached through a global function and would carry paths and counts from one
    // test into the next, so each test starts by clearing it. The context is a member and
    // therefore exists before the constructor body runs.
    class DllFilterTest : public ::testing::Test
    {
    protected:
        DllFilterTest()
        {
            DllLoadList().Clear();
        }

        // Copies a built sample plug-in into the program folder; returns its path relative to it.
        QString install(const QString& library, const QString& folder = QStringLiteral("Com/Flt"))
        {
            const QString relative = folder + u'/' + library + QStringLiteral(".so");
            QDir().mkpath(t.path(folder));
            // QFile::copy does not overwrite, so a file already there would make the copy fail.
            QFile::remove(t.path(relative));
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + library + ".so", t.path(relative)))
                << qPrintable(library);
            return relative;
        }

        // The entry of the module behind the filter, found without loading anything.
        template <typename F> static F sampleEntry(const TDllFilterBase* f, const char* name)
        {
            // With RTLD_NOLOAD a handle comes back only if the module is already in memory, so a
            // filter that failed to load gives null here and is not loaded by the test itself.
            void* module = ::dlopen(QFile::encodeName(f->DllPath).constData(), RTLD_NOW | RTLD_NOLOAD);
            if (!module) {
                return nullptr;
            }
            // The lookup took a reference of its own, which is given back right after. The entry
            // stays callable only as long as the filter keeps its module loaded.
            void* entry = ::dlsym(module, name);
            ::dlclose(module);
            return reinterpret_cast<F>(entry);
        }

        // The calls the plug-in module behind the filter has seen since it was last asked.
        static QString callLog(const TDllFilterBase* f)
        {
            const auto log = sampleEntry<const char* (*)()>(f, "SampleCallLog");
            const auto clear = sampleEntry<void (*)()>(f, "SampleClearLog");
            if (!log || !clear) {
                // Also the answer when the module is there but lacks one of the two log entries.
                return QStringLiteral("(not loaded)");
            }
            // The log is turned into a string of its own before clear() wipes the plug-in's text.
            const QString text = Gbk::decode(QByteArrayView(log()));
            clear();
            return text;
        }

        // Sets in advance how the plug-in's settings window will end, since no user is there to
        // close it. The assertion inside leaves only this helper, so the calling test goes on
        // after a failure.
        static void scriptWindow(const TDllFilterBase* f, bool accept, const char* settings)
        {
            const auto answer = sampleEntry<void (*)(int, const char*)>(f, "SampleSetOpenAnswer");
            ASSERT_NE(answer, nullptr);
            answer(accept ? 1 : 0, settings);
        }

        // Gives null if the item the list returns is not a plug-in filter, which is why the
        // callers check the result first.
        TDllFilterBase* addDll(TFilterFactoryBase& list, const QString& name, const QString& path)
        {
            return dynamic_cast<TDllFilterBase*>(list.AddDll(name, path));
        }

        TestContext t;
    };

} // namespace

// Opening one path twice gives the same module from the system loader, with one set of globals.
// The second filter therefore runs from a copy under another name, and the different answers below
// prove that the settings are separate.
TEST_F(DllFilterTest, OneLibraryForTwoFiltersLoadsTwiceWithStateOfItsOwn)
{
    const QString lib = install("samplefilter");
    TPlainFilterFactory list;
    TDllFilterBase* few = addDll(list, "Few", lib);
    TDllFilterBase* many = addDll(list, "Many", lib);
    ASSERT_TRUE(few && many);
    // The list stores names in lower case; "Few" went in.
    EXPECT_EQ(few->Name, QStringLiteral("few"));
    EXPECT_TRUE(few->IsLoaded());
    EXPECT_TRUE(many->IsLoaded());
    EXPECT_EQ(few->DllPath, t.path(lib));
    EXPECT_EQ(QFileInfo(many->DllPath).absolutePath(), QDir(t.ctx().runFolder()).absolutePath());
    EXPECT_TRUE(QRegularExpression("^~[0-9a-f]{24}_~dll2\\.tmp$").match(QFileInfo(many->DllPath).fileName()).hasMatch())
        << qPrintable(many->DllPath);
    // Both loads are counted, but the library's path is kept once, and the copy's path is not
    // listed.
    EXPECT_EQ(DllLoadList().LoadCount, 2);
    EXPECT_EQ(DllLoadList().Paths, QStringList{t.path(lib)});
    // A filter of that name already in the list is the answer; nothing is loaded.
    EXPECT_EQ(list.AddDll(" FEW ", lib), few);
    EXPECT_EQ(DllLoadList().LoadCount, 2);
    EXPECT_TRUE(t.prompter().messages.isEmpty());

    // The settings read as outcome, then the allowed count: "3:0-5" takes 0 to 5 wins. Eight wins
    // are therefore an error for the first filter and fine for the second, and two wins the other
    // way round.
    few->Settings = "3:0-5";
    many->Settings = "3:6-14";
    ASSERT_TRUE(list.PrepareAll());
    EXPECT_EQ(few->CountErrors(betWithWins(8)), 1);
    EXPECT_EQ(many->CountErrors(betWithWins(8)), 0);
    EXPECT_EQ(few->CountErrors(betWithWins(2)), 0);
    EXPECT_EQ(many->CountErrors(betWithWins(2)), 1);
    // With the total tolerance off a single failing filter rejects the bet; for two wins that is
    // the second one.
    list.SetTotalTol(false, 0, 0);
    EXPECT_TRUE(list.IsRejected(betWithWins(2)));

    // Both modules heard the same calls, each with its own settings.
    EXPECT_EQ(callLog(few),
              QStringLiteral("SetFltStatFunc;SetZc9Selected(YYYYYYYYYYYYYY);SetFilterStr(3:0-5);FltPrepare;"));
    // The callback is handed over first, then the mask, the settings and the preparation. Counting
    // errors leaves no entry, so the calls above do not show.
    EXPECT_EQ(callLog(many),
              QStringLiteral("SetFltStatFunc;SetZc9Selected(YYYYYYYYYYYYYY);SetFilterStr(3:6-14);FltPrepare;"));
}

// A check works on its own list while the shown one stays usable. If both used one module,
// preparing the check would overwrite the settings of the filter on screen.
TEST_F(DllFilterTest, AListWithOwnPluginCopiesNeverSharesAModule)
{
    const QString lib = install("samplefilter");
    TPlainFilterFactory global;
    TDllFilterBase* shown = addDll(global, "sample", lib);
    ASSERT_TRUE(shown && shown->IsLoaded());
    EXPECT_EQ(shown->DllPath, t.path(lib));
    shown->Settings = "3:0-5";
    ASSERT_TRUE(global.PrepareAll());
    // Empties the log, so that an entry found later must come from the check's list.
    callLog(shown);

    // Even with the loader's memory cleared (the original library then looks unused), the check's
    // list loads a copy, and leaves the loader's memory alone.
    DllLoadList().Clear();
    TPlainFilterFactory check;
    // Has to be set before CopyPlan, because the plug-ins are loaded while the plan is copied.
    check.SetOwnPluginCopies(true);
    check.CopyPlan(global);
    auto* own = dynamic_cast<TDllFilterBase*>(check.GetItem(0));
    ASSERT_TRUE(own && own->IsLoaded());
    EXPECT_EQ(own->Name, QStringLiteral("sample"));
    EXPECT_EQ(QFileInfo(own->DllPath).absolutePath(), QDir(t.ctx().runFolder()).absolutePath());
    EXPECT_EQ(DllLoadList().LoadCount, 0);
    EXPECT_TRUE(DllLoadList().Paths.isEmpty());
    EXPECT_EQ(own->Settings, QStringLiteral("3:0-5"));

    // Changed after copying, so the two modules now disagree about a bet of two wins: 0-5 passes
    // it and 6-14 does not.
    own->Settings = "3:6-14";
    ASSERT_TRUE(check.PrepareAll());
    // Each module keeps its own settings: the global filter still passes a bet of two wins.
    EXPECT_EQ(shown->CountErrors(betWithWins(2)), 0);
    EXPECT_EQ(own->CountErrors(betWithWins(2)), 1);
    EXPECT_EQ(callLog(shown), QString());
    EXPECT_EQ(callLog(own),
              QStringLiteral("SetFltStatFunc;SetZc9Selected(YYYYYYYYYYYYYY);SetFilterStr(3:6-14);FltPrepare;"));

    // A second plug-in of the same library in the check's list gets yet another copy.
    TDllFilterBase* second = addDll(check, "other", lib);
    ASSERT_TRUE(second && second->IsLoaded());
    // Copies are kept apart within the list too, not just from the original.
    EXPECT_NE(second->DllPath, own->DllPath);
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}

TEST_F(DllFilterTest, EveryKindGetsTheBetInTheFormItTakes)
{
    // The newer sample exports FltSetBChipF, FltSetBChipD and ZcExecute as well: it answers 100 when
    // the bet it was handed differs from the text, and ZcExecute answers 77.
    for (const char* library : {"samplefilter", "samplefilter_d", "samplefilter_old"}) {
        TPlainFilterFactory list;
        TDllFilterBase* f = addDll(list, library, install(library));
        ASSERT_TRUE(f && f->IsLoaded()) << library;
        f->Settings = "3:4-9";
        ASSERT_TRUE(f->ParseAndPrepare()) << library;
        // Both ends of the range belong to it: 4 and 9 wins give 0, 3 and 10 give 1. The special
        // answers 100 and 77 match neither value, so a wrong form of the bet or a call to the
        // wrong entry shows at once.
        for (int wins = 0; wins <= 14; ++wins) {
            const TBetView bet = betWithWins(wins);
            const int expected = (wins >= 4 && wins <= 9) ? 0 : 1;
            EXPECT_EQ(f->Test(bet).Errors, expected) << library << " " << wins;
        }
        EXPECT_TRUE(f->CallError().isEmpty());
    }
}

TEST_F(DllFilterTest, ExplanationsComeThroughTheCallback)
{
    TPlainFilterFactory list;
    TDllFilterBase* f = addDll(list, "sample", install("samplefilter"));
    f->Settings = "3:0-5";
    ASSERT_TRUE(f->ParseAndPrepare());
    const TDebugResult r = f->DebugWithTolerance(betWithWins(8), true);
    EXPECT_EQ(r.FilterName, QStringLiteral("sample"));
    // Stops the test before Items[0] is touched if the callback delivered nothing.
    ASSERT_EQ(r.Items.size(), 1);
    EXPECT_EQ(r.Items[0].Caption, QStringLiteral("胜场数"));
    EXPECT_EQ(r.Items[0].Value, QStringLiteral("8"));
    EXPECT_EQ(r.Items[0].Verdict, 1);
    EXPECT_EQ(r.Text, QStringLiteral("场数范围：3:0-5"));
    EXPECT_EQ(r.Errors, 1);
    EXPECT_EQ(r.Total, 1);

    // This sample explains itself by text alone, so the list of items stays empty while Text is
    // filled.
    TDllFilterBase* old = addDll(list, "old", install("samplefilter_old"));
    old->Settings = "3:0-5";
    ASSERT_TRUE(old->ParseAndPrepare());
    const TDebugResult o = old->Debug(betWithWins(3), false);
    EXPECT_TRUE(o.Items.isEmpty());
    EXPECT_EQ(o.Text, QStringLiteral("胜场数=3"));
}

TEST_F(DllFilterTest, EditHandsOverFixturesAndMaskThenTakesTheSettingsBack)
{
    TPlainFilterFactory list;
    TDllFilterBase* f = addDll(list, "sample", install("samplefilter"));
    // The log lines below show the first of these two fixtures.
    BetEntry().fixtureText = QStringLiteral("阿森纳 VS 切尔西\r\n主队 VS 客队\r\n");
    // The two lower-case letters must reach the plug-in unchanged, as the log lines below confirm.
    BetEntry().selMask = QStringLiteral("YYYYYYYYYYYYnn");
    f->Settings = "3:0-5";
    // Drops the calls made while loading, leaving only those of the edit.
    callLog(f);

    // A cancelled window: fixtures, mask and settings still go in before it opens, but
    // GetFilterStr is not called and the old settings stay. No host part exists yet, so there is
    // no parent window and the statistics answer is empty.
    scriptWindow(f, false, "");
    EXPECT_FALSE(f->RunEdit());
    EXPECT_EQ(f->Settings, QStringLiteral("3:0-5"));
    EXPECT_EQ(callLog(f),
              QStringLiteral("FltSetTeamVs(阿森纳 VS 切尔西);SetZc9Selected(YYYYYYYYYYYYnn);SetFilterStr(3:0-5);"
                             "FltOpen(none);Stat=;"));

    // With the main window's host part: a parent window, and the assistant answers the plug-in.
    auto& host = t.ctx().addPart(std::make_unique<Host>());
    scriptWindow(f, true, "1:2-4");
    EXPECT_TRUE(f->RunEdit());
    EXPECT_EQ(f->Settings, QStringLiteral("1:2-4"));
    // GetFilterStr comes last and only after an accepted window; that is where "1:2-4" is taken
    // from.
    EXPECT_EQ(callLog(f),
              QStringLiteral("FltSetTeamVs(阿森纳 VS 切尔西);SetZc9Selected(YYYYYYYYYYYYnn);SetFilterStr(3:0-5);"
                             "FltOpen(parent);Stat=3~9;GetFilterStr;"));
    EXPECT_EQ(host.asked, QStringList{"常用过滤|胜场数|0"});

    // A library without a settings window: no edit, settings unchanged.
    TDllFilterBase* d = addDll(list, "digits", install("samplefilter_d"));
    d->Settings = "3:0-5";
    EXPECT_FALSE(d->RunEdit());
    EXPECT_EQ(d->Settings, QStringLiteral("3:0-5"));
}

TEST_F(DllFilterTest, APlanLoadsItsRegisteredPlugins)
{
    const QString lib = install("samplefilter");
    // The fields are joined by "&_&" and the third one is the library's path relative to the
    // program folder. The entry named broken has just two fields.
    MainIni().WriteString("过滤插件", "sample", QStringLiteral("1.0&_&澜途&_&") + lib);
    MainIni().WriteString("过滤插件", "broken", QStringLiteral("1.0&_&澜途"));
    const QString plan = t.path("plan.zcp");
    // The plan spells the name "Sample" while the registration has "sample", so finding the
    // plug-in depends on case being ignored. Being named in the tolerance line is what sets
    // InTolGroup.
    writeFile(plan, Gbk::encodeLines({"[过滤]", "Sample=3:0-5", "broken=x", "", "[容错]", "高级过滤=sample|", ""}));

    TPlainFilterFactory list;
    ASSERT_TRUE(list.LoadFromIni(plan));
    // The entry without a library still takes a place in the list, as a filter of another kind.
    ASSERT_EQ(list.Count(), 2);
    auto* f = dynamic_cast<TDllFilter*>(list.GetItem(0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Name, QStringLiteral("sample"));
    EXPECT_EQ(f->DllPath, t.path(lib));
    EXPECT_EQ(f->Settings, QStringLiteral("3:0-5"));
    EXPECT_TRUE(f->InTolGroup);
    // An entry without a library path is no plug-in.
    EXPECT_EQ(dynamic_cast<TDllFilter*>(list.GetItem(1)), nullptr);
    EXPECT_EQ(list.FindOrCreate("SAMPLE"), f);
}

TEST_F(DllFilterTest, ALibraryThatCannotServeMakesItsFilterFailPreparation)
{
    struct Case
    {
        const char* what;
        QString path;
        QString message;
    };
    writeFile(t.path("Com/Flt/broken.so"), "not a library");
    const QString outside = install("samplefilter", "Other");
    const QString none = install("samplefilter_none");
    QDir().mkpath(t.path("Com/Flt"));
    QFile::link(t.path(outside), t.path("Com/Flt/link.so"));
    const QString refused = QStringLiteral("\r\n过滤插件只能从程序文件夹的 Com/Flt 中装入。");
    // The message names the path after ".." steps are resolved, so climbing out is reported as the
    // file in Other. A link is reported under its own name, though it is judged by where it leads.
    const std::vector<Case> cases = {
        {"not a library", "Com/Flt/broken.so", "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/broken.so")},
        {"missing", "Com/Flt/gone.so", "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/gone.so")},
        {"outside the plug-in folder", outside, "过滤插件没有成功装入!\r\n" + t.path(outside) + refused},
        {"climbing out", "Com/Flt/../../" + outside, "过滤插件没有成功装入!\r\n" + t.path(outside) + refused},
        {"absolute, outside", t.path(outside), "过滤插件没有成功装入!\r\n" + t.path(outside) + refused},
        {"a link leading out", "Com/Flt/link.so", "过滤插件没有成功装入!\r\n" + t.path("Com/Flt/link.so") + refused},
        {"no filter entries", none, "定位应用入口函数失败!\r\n" + t.path(none)},
    };
    for (const Case& c : cases) {
        t.prompter().clear();
        // A fresh list each time: a second "plug" in the same list would return the earlier filter
        // without trying to load.
        TPlainFilterFactory list;
        TDllFilterBase* f = addDll(list, "plug", c.path);
        // A failed load still yields a filter, so the plan keeps its entry and the user is asked
        // about it at preparation.
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_FALSE(f->IsLoaded()) << c.what;
        EXPECT_EQ(t.prompter().texts(), QStringList{c.message}) << c.what << "\n"
                                                                << qPrintable(t.prompter().texts().join("|"));
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information) << c.what;

        f->Settings = "3:0-5";
        // The answer is queued before PrepareAll puts the question. PrepareAll returns true here
        // because the user chose to go on without the filter.
        t.prompter().answer(Prompter::Yes);
        EXPECT_TRUE(list.PrepareAll()) << c.what;
        EXPECT_EQ(t.prompter().texts().last(), QStringLiteral("plug 过滤条件设置错误，忽略并继续吗？")) << c.what;
        EXPECT_FALSE(f->RunEdit()) << c.what;
    }
}

// The settings "throw" make the sample raise when it is executed, not when it is prepared. The
// exception stops at the call: the bet counts as having no errors, and CallError names the entry
// that failed.
TEST_F(DllFilterTest, ARaisingPluginDoesNotTakeTheProgramDown)
{
    TPlainFilterFactory list;
    TDllFilterBase* f = addDll(list, "sample", install("samplefilter"));
    f->Settings = "throw";
    ASSERT_TRUE(f->ParseAndPrepare());
    EXPECT_EQ(f->Test(betWithWins(3)).Errors, 0);
    EXPECT_TRUE(f->CallError().startsWith(QStringLiteral("FltExecute"))) << qPrintable(f->CallError());
    const TDebugResult r = f->Debug(betWithWins(3), true);
    EXPECT_TRUE(r.Items.isEmpty());
    EXPECT_EQ(r.Errors, 0);
}

TEST_F(DllFilterTest, WorkerThreadsTakeTurnsAtAPlugin)
{
    TPlainFilterFactory list;
    TDllFilterBase* f = addDll(list, "sample", install("samplefilter"));
    f->Settings = "3:5-9";
    ASSERT_TRUE(list.PrepareAll());
    list.SetTotalTol(false, 0, 0);

    // Each thread tests its own bets; the plug-in sees bet and text of one thread at a time.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        // The thread number is captured by value, because the loop changes w while earlier threads
        // are already running.
        workers.emplace_back([&list, &wrong, w] {
            for (int i = 0; i < 3000; ++i) {
                // Threads start at different win counts and run through 0 to 14, so neighbouring
                // calls seldom carry the same bet. At i = 0 the four threads test 0, 1, 2 and 3
                // wins; a mix-up between them gives a wrong verdict.
                const int wins = (i + w) % 15;
                if (list.IsRejected(betWithWins(wins)) != (wins < 5 || wins > 9)) {
                    // Each thread writes its own slot, so no lock is needed; the slots are read
                    // after all threads have been joined.
                    ++wrong[size_t(w)];
                }
            }
        });
    }
    for (std::thread& th : workers) {
        th.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_TRUE(f->CallError().isEmpty());
}

TEST_F(DllFilterTest, TheStatisticsCallbackAnswersEmptyWithoutTheAssistant)
{
    // No host part is in the context yet. The plug-in must get an empty string and not a null
    // pointer.
    const char* first = DllFltStat("胜场数", "", 0);
    EXPECT_STREQ(first, "");
    auto& host = t.ctx().addPart(std::make_unique<Host>());
    // The callback takes GBK text, and this array has to outlive the pointer passed from it.
    const QByteArray item = Gbk::encode(QStringLiteral("胜场数"));
    EXPECT_STREQ(DllFltStat(item.constData(), "p", 7), "3~9");
    EXPECT_EQ(host.asked, QStringList{"胜场数|p|7"});
}
