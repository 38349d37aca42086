/*
 * Checks the list of filters that makes up a plan: how it judges a bet, prepares its filters, and
 * is copied, saved to and loaded from a GBK text file. A counting filter shows which filters were
 * asked and in what order judging stops, while the file tests compare list, file text and reloaded
 * list. Preparing comes before judging in a real run, since a filter that failed to prepare is
 * left out of the verdict. Loading and saving are all or nothing: a refused load keeps the old
 * filters and tolerance, and a refused save writes no file. The tests share a context that
 * supplies the folder for plan files and a prompter with scripted answers.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/filter/FilterParts.h"
#include "engine/filter/PlainFilterFactory.h"
#include "engine/filter/SupFilter.h"
#include "engine/filter/UnknownFilter.h"
#include "engine/model/BetView.h"
#include "engine/model/CompactText.h"

#include <gtest/gtest.h>

namespace {

    // Fails a bet whose match `match` has the outcome 0, and counts how often it was asked.
    class FailOn : public TSupFilter
    {
    public:
        // With `prepares` false, Prepare reports failure, which makes PrepareAll ask the user.
        FailOn(const QString& name, int match, bool inGroup, bool prepares = true)
            : m_match(match)
            , m_prepares(prepares)
        {
            Name = name;
            InTolGroup = inGroup;
            Settings = QStringLiteral("条件");
        }

        TFilterErrors Test(const TBetView& bet) const override
        {
            // Counted before the verdict, so a filter that passes the bet counts as asked too.
            ++calls;
            return {bet.digits[m_match] == 0 ? 1 : 0, 0};
        }
        bool Prepare() override
        {
            ++prepared;
            return m_prepares;
        }

        // Mutable because Test is const.
        mutable std::atomic<int> calls{0};
        int prepared = 0;

    private:
        int m_match;
        bool m_prepares;
    };

    // A bet that fails the filters watching the given matches, and no others.
    TBetView betFailing(const std::vector<int>& matches)
    {
        TBinChipD d;
        // Outcome 3 passes every FailOn; only a 0 on the watched match fails it.
        d.fill(3);
        for (int m : matches) {
            d[m] = 0;
        }
        return TBetView::ofDigits(d);
    }

    class FilterFactoryTest : public ::testing::Test
    {
    protected:
        QString planFile(const QString& name = QStringLiteral("plan.zcp")) const
        {
            return t.path(name);
        }

        TestContext t;
    };

} // namespace

TEST_F(FilterFactoryTest, IsRejectedSumsTheGroupAndStopsAtTheDecidingFilter)
{
    struct Case
    {
        const char* what;
        bool on;
        int min, max;
        std::vector<int> failing;
        bool rejected;
        // Calls of Test summed over the three filters, which shows where the judging stopped.
        int asked;
    };
    // A (match 0) is outside the tolerance group, B (match 1) and C (match 2) inside.
    const std::vector<Case> cases = {
        {"0-1, clean bet", true, 0, 1, {}, false, 3},
        {"0-1, B fails: inside the range", true, 0, 1, {1}, false, 3},
        {"0-1, B and C fail: removed after C", true, 0, 1, {1, 2}, true, 3},
        {"0-1, A fails: removed at A", true, 0, 1, {0}, true, 1},
        {"1-2, clean bet: too few errors", true, 1, 2, {}, true, 3},
        {"1-2, B fails", true, 1, 2, {1}, false, 3},
        {"1-2, B and C fail", true, 1, 2, {1, 2}, false, 3},
        {"off, B fails: removed at B", false, 0, 0, {1}, true, 2},
        {"off, clean bet", false, 0, 0, {}, false, 3},
    };
    for (const Case& c : cases) {
        // A new list for each case starts the call counters at zero.
        TPlainFilterFactory list;
        // Add returns the filter it was given, while the list owns it; the cast is valid because
        // the object was made as a FailOn.
        auto* a = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("A", 0, false)));
        auto* b = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("B", 1, true)));
        auto* cc = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("C", 2, true)));
        list.SetTotalTol(c.on, c.min, c.max);
        // Outside the group one failure decides at once. Inside it the errors are summed: with
        // 0-1, B and C failing give 2, above the maximum; with 1-2 the same sum is allowed, while
        // a clean bet's 0 is below the minimum, which shows only after all three were asked. With
        // the tolerance off, B decides alone as the second filter, so two are asked.
        EXPECT_EQ(list.IsRejected(betFailing(c.failing)), c.rejected) << c.what;
        EXPECT_EQ(a->calls + b->calls + cc->calls, c.asked) << c.what;
    }
}

TEST_F(FilterFactoryTest, PrepareAllAsksAboutAFailedFilterAndLeavesItOut)
{
    TPlainFilterFactory list;
    auto* bad = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("坏过滤", 0, false, false)));
    auto* good = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("好过滤", 1, false)));

    t.prompter().answer(Prompter::No);
    EXPECT_FALSE(list.PrepareAll());
    ASSERT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("坏过滤 过滤条件设置错误，忽略并继续吗？"));
    EXPECT_EQ(t.prompter().messages[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(t.prompter().messages[0].buttons, Prompter::Yes | Prompter::No);
    // Answering No ends the preparation at the failing filter; the one after it is not touched.
    EXPECT_EQ(good->prepared, 0);

    t.prompter().clear();
    t.prompter().answer(Prompter::Yes);
    EXPECT_TRUE(list.PrepareAll());
    EXPECT_EQ(t.prompter().messages.size(), 1);
    EXPECT_EQ(good->prepared, 1);
    // Ignoring a failed filter does not take it off the list, so the plan still holds both.
    EXPECT_EQ(list.Count(), 2);
    // The filter the user gave up on does not judge bets in this run.
    EXPECT_FALSE(list.IsRejected(betFailing({0})));
    EXPECT_EQ(bad->calls, 0);
    EXPECT_TRUE(list.IsRejected(betFailing({1})));

    // Once it prepares again it takes part again.
    bad->Settings.clear();
    // This filter watches match 0 as well and does prepare, so the same bet is now rejected; its
    // single call shows that it was asked.
    auto* fixed = static_cast<FailOn*>(list.Add(std::make_unique<FailOn>("修好", 0, false)));
    t.prompter().answer(Prompter::Yes);
    EXPECT_TRUE(list.PrepareAll());
    EXPECT_TRUE(list.IsRejected(betFailing({0})));
    EXPECT_EQ(fixed->calls, 1);
}

TEST_F(FilterFactoryTest, ListOperations)
{
    TPlainFilterFactory list;
    // An index outside the list, negative ones included, gives a null pointer, so callers have to
    // test the result.
    EXPECT_EQ(list.GetItem(0), nullptr);
    TFilter* a = list.Add(std::make_unique<TUnknownFilter>("A"));
    EXPECT_EQ(list.GetItem(0), a);
    EXPECT_EQ(list.GetItem(1), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);

    // The registry's look-up: trimmed, ASCII letters in either case, Chinese as it is.
    TFilter* sp = list.FindOrCreate(QStringLiteral(" SP过滤 "));
    EXPECT_EQ(list.FindOrCreate(QStringLiteral("sp过滤")), sp);
    EXPECT_EQ(list.FindOrCreate(QStringLiteral("a")), a);
    EXPECT_EQ(list.Count(), 2);

    list.SetTotalTol(true, 1, 4);
    list.FreeAll();
    EXPECT_EQ(list.Count(), 0);
    const TTotalTol tol = list.GetTotalTol();
    // Emptying the list resets the range to 0-0 but leaves the switch as it was.
    EXPECT_TRUE(tol.Enabled);
    EXPECT_EQ(tol.Min, 0);
    EXPECT_EQ(tol.Max, 0);
}

TEST_F(FilterFactoryTest, PlanRoundTripKeepsEveryFilterAndWholeGroupNames)
{
    TPlainFilterFactory list;
    TFilter* common = list.FindOrCreate(QStringLiteral("常用过滤"));
    common->Settings = QStringLiteral("胜场数:3~9;平场数:2~6;");
    common->SetToleranceItems(QStringLiteral("胜场数|"));
    // The group flag of this filter is not stored: its name is missing from the saved group line,
    // and it loads as false. Its tolerance items are kept under its own key instead.
    common->InTolGroup = true;
    TFilter* sp = list.FindOrCreate(QStringLiteral("sp过滤"));
    sp->Settings = QStringLiteral("E|1-2\r\n1.50~2.10\r\n");
    // This name contains the whole of the previous filter's name. Only this one is in the group,
    // so a search by substring would wrongly mark the other on loading.
    TFilter* groupSp = list.FindOrCreate(QStringLiteral("分组sp过滤"));
    groupSp->Settings = QStringLiteral("YYYYYYYYYYYYYY|1~3");
    groupSp->InTolGroup = true;
    TFilter* cool = list.FindOrCreate(QStringLiteral("冷门过滤"));
    cool->Settings = QStringLiteral("A\r\nB");
    cool->InTolGroup = true;
    list.SetTotalTol(true, 1, 3);
    ASSERT_TRUE(list.SaveToIni(planFile()));

    TExtIniFile ini(planFile());
    // A line break inside the settings becomes ";" and the character 7, so that each filter fits
    // on one line of the file.
    EXPECT_EQ(ini.ReadString("过滤", "冷门过滤", ""), QStringLiteral("A;") + QChar(7) + "B");
    EXPECT_EQ(ini.ReadString("容错", "常用过滤", ""), QStringLiteral("胜场数|"));
    EXPECT_EQ(ini.ReadString("容错", "高级过滤", ""), QStringLiteral("分组sp过滤|冷门过滤|"));
    // The form is switch, bar, minimum, dash, maximum.
    EXPECT_EQ(ini.ReadString("容错", "总容错", ""), QStringLiteral("Y|1-3"));
    QStringList keys;
    ini.ReadSection("过滤", keys);
    // The keys stand in list order, and loading restores the filters in that order.
    EXPECT_EQ(keys, QStringList({"常用过滤", "sp过滤", "分组sp过滤", "冷门过滤"}));

    TPlainFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(planFile()));
    ASSERT_EQ(loaded.Count(), 4);
    const std::vector<std::pair<QString, bool>> expected = {
        {"常用过滤", false}, {"sp过滤", false}, {"分组sp过滤", true}, {"冷门过滤", true}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.GetItem(i)->Name, expected[size_t(i)].first);
        EXPECT_EQ(loaded.GetItem(i)->InTolGroup, expected[size_t(i)].second) << i;
    }
    // Line breaks come back, and so does the ";" that ends each line of the common filter: every
    // text reads as it was written.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded.GetItem(i)->Settings, list.GetItem(i)->Settings) << i;
    }
    EXPECT_EQ(loaded.GetItem(0)->GetToleranceItems(), QStringLiteral("胜场数|"));
    const TTotalTol tol = loaded.GetTotalTol();
    EXPECT_TRUE(tol.Enabled);
    EXPECT_EQ(tol.Min, 1);
    EXPECT_EQ(tol.Max, 3);

    // Saved again, the plan is the same file.
    ASSERT_TRUE(loaded.SaveToIni(planFile("again.zcp")));
    // Compared as bytes, so order, separators and encoding all have to survive a load and a save.
    EXPECT_EQ(readFile(planFile("again.zcp")), readFile(planFile()));
    EXPECT_TRUE(Gbk::decode(readFile(planFile())).contains(QStringLiteral("[容错]\r\n")));
}

TEST_F(FilterFactoryTest, ACopiedPlanHasFiltersOfItsOwnWithEverySetting)
{
    TPlainFilterFactory plan;
    TFilter* common = plan.FindOrCreate(QStringLiteral("常用过滤"));
    // A ";" inside a line, which a plan file could not carry, comes across as it is.
    common->Settings = QStringLiteral("胜场数:3~9;\r\n平场数:2~6");
    common->SetToleranceItems(QStringLiteral("胜场数|"));
    TFilter* cool = plan.FindOrCreate(QStringLiteral("冷门过滤"));
    cool->Settings = QStringLiteral("E|1-2\r\nA");
    cool->InTolGroup = true;
    cool->CapAtOne = false;
    plan.SetTotalTol(true, 1, 3);

    TPlainFilterFactory copy;
    // The filter already in the target has to go: a copy replaces the list and does not add to it.
    copy.FindOrCreate(QStringLiteral("旧过滤"));
    copy.CopyPlan(plan);
    ASSERT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TFilter* a = plan.GetItem(i);
        const TFilter* b = copy.GetItem(i);
        // Separate objects, so a later change to one plan cannot reach the other.
        EXPECT_NE(a, b);
        EXPECT_EQ(b->Name, a->Name);
        EXPECT_EQ(b->Settings, a->Settings);
        EXPECT_EQ(b->InTolGroup, a->InTolGroup);
        EXPECT_EQ(b->CapAtOne, a->CapAtOne);
        EXPECT_EQ(b->GetToleranceItems(), a->GetToleranceItems());
    }
    const TTotalTol tol = copy.GetTotalTol();
    EXPECT_TRUE(tol.Enabled);
    EXPECT_EQ(tol.Min, 1);
    EXPECT_EQ(tol.Max, 3);

    // Copying a list onto itself leaves it whole.
    copy.CopyPlan(copy);
    EXPECT_EQ(copy.Count(), 2);

    // Two filters of one kind stay two, each with its own settings.
    TFilter* second = plan.Add(std::make_unique<TUnknownFilter>(QStringLiteral("冷门过滤")));
    second->Settings = QStringLiteral("B");
    copy.CopyPlan(plan);
    // A copy that looked filters up by name would fold the two into one and give a count of 2.
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetItem(1)->Settings, QStringLiteral("E|1-2\r\nA"));
    EXPECT_EQ(copy.GetItem(2)->Name, QStringLiteral("冷门过滤"));
    EXPECT_EQ(copy.GetItem(2)->Settings, QStringLiteral("B"));
}

TEST_F(FilterFactoryTest, TotalToleranceSwitchedOff)
{
    TPlainFilterFactory list;
    list.FindOrCreate("冷门过滤")->Settings = "A";
    list.SetTotalTol(false, 1, 2);
    ASSERT_TRUE(list.SaveToIni(planFile()));
    EXPECT_EQ(TExtIniFile(planFile()).ReadString("容错", "总容错", ""), QStringLiteral("N|1-2"));

    // The range comes back with the switch off, ready for when it is ticked again.
    TPlainFilterFactory loaded;
    // Starting with other values shows that loading overwrites the switch and both bounds.
    loaded.SetTotalTol(true, 5, 6);
    ASSERT_TRUE(loaded.LoadFromIni(planFile()));
    const TTotalTol tol = loaded.GetTotalTol();
    EXPECT_FALSE(tol.Enabled);
    EXPECT_EQ(tol.Min, 1);
    EXPECT_EQ(tol.Max, 2);
}

TEST_F(FilterFactoryTest, LoadingLeavesTheListAsItWasWhenThePlanCannotBeRead)
{
    TPlainFilterFactory list;
    list.FindOrCreate("旧过滤")->Settings = "A";
    list.SetTotalTol(true, 0, 2);
    QString error;

    // The error text is filled only through the pointer passed in; other tests call this without
    // one.
    EXPECT_FALSE(list.LoadFromIni(planFile("missing.zcp"), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(list.Count(), 1);

    const QString locked = planFile("locked.zcp");
    writeFile(locked, Gbk::encodeLines({"[过滤]", "冷门过滤=A", ""}));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // An account that may read the file in spite of its permissions, such as root, cannot produce
    // the failure, so the check is skipped there.
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        error.clear();
        EXPECT_FALSE(list.LoadFromIni(locked, &error));
        EXPECT_TRUE(error.contains(locked));
        ASSERT_EQ(list.Count(), 1);
    }

    // A letter for a number, no dash, a leading minus, and a lower-case switch, which counts as
    // on: if it were read as off, its bad range would be accepted.
    for (const char* total : {"Y|a-2", "Y|1", "Y|-1-2", "y|1-x"}) {
        writeFile(planFile(),
                  Gbk::encodeLines({"[过滤]", "冷门过滤=A", "", "[容错]", QStringLiteral("总容错=") + total, ""}));
        error.clear();
        EXPECT_FALSE(list.LoadFromIni(planFile(), &error)) << total;
        EXPECT_TRUE(error.contains(QString::fromUtf8(total))) << total;
        ASSERT_EQ(list.Count(), 1) << total;
        EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("旧过滤"));
        // The old range stays along with the old filters, so a refused plan leaves no mixture of
        // the two.
        EXPECT_EQ(list.GetTotalTol().Max, 2);
    }
    // A switched-off range that cannot be read counts as 0-0.
    writeFile(planFile(), Gbk::encodeLines({"[过滤]", "冷门过滤=A", "", "[容错]", "总容错=N|x", ""}));
    EXPECT_TRUE(list.LoadFromIni(planFile()));
    EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("冷门过滤"));
    EXPECT_EQ(list.GetTotalTol().Max, 0);
}

TEST_F(FilterFactoryTest, PlansBeyondTheBoundsAreRefusedWithTheListKept)
{
    // The reproducer's form: n filter lines of distinct unknown kinds and n lines of one kind.
    const auto manyFilters = [](int n) {
        QStringList lines{"[过滤]"};
        // The distinct names cannot merge, while the lines of the next loop all name one kind.
        for (int i = 0; i < n; ++i) {
            lines.append(QStringLiteral("未知过滤%1=K|胜场数:YYYYYYYYYYYYYY:1~5").arg(i));
        }
        for (int i = 0; i < n; ++i) {
            lines.append(QStringLiteral("常用过滤=K|胜场数:YYYYYYYYYYYYYY:%1~5").arg(i % 5));
        }
        lines << "[容错]"
              << "总容错=N|0-0"
              << "[投注]"
              << "投注复式=31031031031031";
        return Gbk::encodeLines(lines);
    };
    // Two groups of this size give exactly the 256 lines allowed.
    const int half = TFilterFactoryBase::MaxPlanFilters / 2;
    const QString longest(TFilterFactoryBase::MaxSettingsChars, u'3');
    struct Case
    {
        const char* what;
        QByteArray bytes;
        // Empty: the plan loads.
        QString refused;
    };
    const Case cases[] = {
        {"10,000 lines of each", manyFilters(10000), QStringLiteral("有 20000 条过滤条件，超过 256 条的上限")},
        {"as many lines as allowed", manyFilters(half), QString()},
        {"a setting one character too long",
         Gbk::encodeLines({"[过滤]", "冷门过滤=" + longest + "3", ""}),
         QStringLiteral("“冷门过滤”的条件长达 1048577 个字符，超过 1048576 个字符的上限")},
        {"the longest setting", Gbk::encodeLines({"[过滤]", "冷门过滤=" + longest, ""}), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(planFile(), c.bytes);
        TPlainFilterFactory list;
        // This filter marks the old list; after a refusal it has to be the only one left.
        list.FindOrCreate("旧过滤")->Settings = "A";
        QString error;
        if (c.refused.isEmpty()) {
            EXPECT_TRUE(list.LoadFromIni(planFile(), &error)) << error.toStdString();
            // Plans that load have replaced the old list, so the checks below are for refused
            // ones.
            continue;
        }
        EXPECT_FALSE(list.LoadFromIni(planFile(), &error));
        EXPECT_TRUE(error.contains(c.refused)) << error.toStdString();
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("旧过滤"));
    }
    // One line more than allowed.
    QByteArray over = manyFilters(half);
    // Inserted just ahead of the next section, so the extra line still belongs to the filter
    // section and makes 257.
    over.replace(Gbk::encode(u"[容错]"), Gbk::encode(u"再一个过滤=1\r\n[容错]"));
    writeFile(planFile(), over);
    TPlainFilterFactory list;
    QString error;
    EXPECT_FALSE(list.LoadFromIni(planFile(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("有 257 条过滤条件"))) << error.toStdString();
}

TEST_F(FilterFactoryTest, KeysThatMergeLeaveNoHole)
{
    // "Foo" and "FOO" are one kind; the group flag of "Bar" belongs to "Bar", whatever its position.
    writeFile(
        planFile(),
        Gbk::encodeLines({"[过滤]", "Foo=1", "FOO=2", "Bar=3", "", "[容错]", "高级过滤=Bar|", "总容错=Y|0-1", ""}));
    TPlainFilterFactory list;
    ASSERT_TRUE(list.LoadFromIni(planFile()));
    ASSERT_EQ(list.Count(), 2);
    // The first spelling of the name stays, and the value read last wins.
    EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("Foo"));
    EXPECT_EQ(list.GetItem(0)->Settings, QStringLiteral("2"));
    EXPECT_FALSE(list.GetItem(0)->InTolGroup);
    // The third line of the section ends up at index 1, as the merged key leaves no empty place.
    EXPECT_EQ(list.GetItem(1)->Name, QStringLiteral("Bar"));
    EXPECT_TRUE(list.GetItem(1)->InTolGroup);
}

TEST_F(FilterFactoryTest, UnknownKindsRoundTripAndRefuseToRun)
{
    // The hex escape ends at the "y" because that is no hex digit; a letter from a to f there
    // would become part of the escape.
    writeFile(planFile(), Gbk::encodeLines({"[过滤]", "未来过滤=x;\x07y", "", "[容错]", "高级过滤=未来过滤|", ""}));
    TPlainFilterFactory list;
    ASSERT_TRUE(list.LoadFromIni(planFile()));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Name, QStringLiteral("未来过滤"));
    EXPECT_EQ(list.GetItem(0)->Settings, QStringLiteral("x\r\ny"));
    EXPECT_TRUE(list.GetItem(0)->InTolGroup);

    t.prompter().answer(Prompter::No);
    EXPECT_FALSE(list.PrepareAll());
    // A kind without an implementation fails to prepare, so the user is asked just as for a wrong
    // setting.
    EXPECT_EQ(t.prompter().texts(), QStringList{"未来过滤 过滤条件设置错误，忽略并继续吗？"});
    ASSERT_TRUE(list.SaveToIni(planFile("again.zcp")));
    EXPECT_EQ(TExtIniFile(planFile("again.zcp")).ReadString("过滤", "未来过滤", ""), QStringLiteral("x;\x07y"));
}

TEST_F(FilterFactoryTest, LongSettingsGoToAFileOfThisRun)
{
    const QString name = QStringLiteral("冷门过滤");
    const QString inline2000(2000, u'冷');
    // Up to 2000 characters the text comes back unchanged; one more and the result is the path of
    // a file that holds it.
    EXPECT_EQ(TFilterFactoryBase::StoreLongSettings(inline2000, name), inline2000);

    const QString long2001 = QString(2000, u'冷') + u'门';
    const QString file = TFilterFactoryBase::StoreLongSettings(long2001, name);
    ASSERT_NE(file, long2001);
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(t.ctx().runFolder()).absolutePath());
    // The filter's name stands between two groups of 24 hex digits, and only a file of this form
    // in the run folder is taken for stored settings.
    const QRegularExpression pattern(QStringLiteral("^~[0-9a-f]{24}_~冷门过滤-[0-9a-f]{24}\\.mod$"));
    EXPECT_TRUE(pattern.match(QFileInfo(file).fileName()).hasMatch()) << qPrintable(file);
    EXPECT_EQ(TFilterFactoryBase::ResolveSettings(file), long2001);

    // A name with a folder in it stays in the run folder.
    const QString odd = TFilterFactoryBase::StoreLongSettings(long2001, QStringLiteral("../x"));
    EXPECT_EQ(QFileInfo(odd).absolutePath(), QDir(t.ctx().runFolder()).absolutePath());

    // Any other text with ".mod" in it is an ordinary settings text.
    const QString foreign = t.path("other.mod");
    writeFile(foreign, "secret");
    // The first of these names an existing file, yet its content must not be read: the text itself
    // is the result.
    for (const QString& text : {foreign, QStringLiteral("A.mod\r\nB"), QStringLiteral(".mod")}) {
        EXPECT_EQ(TFilterFactoryBase::ResolveSettings(text), text);
    }
    // A long-settings file that has gone gives empty settings.
    QFile::remove(file);
    EXPECT_EQ(TFilterFactoryBase::ResolveSettings(file), QString());
}

TEST_F(FilterFactoryTest, TheContextOwnsTheGlobalList)
{
    FilterFactory().FindOrCreate("冷门过滤");
    EXPECT_EQ(FilterFactory().Count(), 1);
    // The context takes over the new list, and FilterFactory() refers to it from here on; pointers
    // to filters of the former list must not be used any more.
    FilterParts().setFilterFactory(std::make_unique<TPlainFilterFactory>());
    EXPECT_EQ(FilterFactory().Count(), 0);
}

TEST_F(FilterFactoryTest, TextsOutsideGbkAreRefusedOrReported)
{
    // A plan that cannot be saved whole is not saved at all, and the message names the text.
    const struct
    {
        QString name;
        QString settings;
        QString named;
    } cases[] = {
        {QStringLiteral("冷门😀"), QStringLiteral("A"), QStringLiteral("冷门😀")},
        {QStringLiteral("冷门过滤"), QStringLiteral("条件ก"), QStringLiteral("条件ก")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        TPlainFilterFactory list;
        // A filter that could be saved comes first, so a save that wrote line by line would leave
        // a partial file behind.
        list.FindOrCreate(QStringLiteral("sp过滤"))->Settings = QStringLiteral("1");
        list.FindOrCreate(c.name)->Settings = c.settings;
        QString error;
        EXPECT_FALSE(list.SaveToIni(planFile(), &error));
        EXPECT_TRUE(error.contains(c.named)) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(planFile()));
    }

    // A name whose bytes are no GBK is reported with its line and left out; the rest loads.
    QFile::copy(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/plan_bad_gbk_key.zcp"), planFile());
    TPlainFilterFactory list;
    QString error;
    QString warning;
    ASSERT_TRUE(list.LoadFromIni(planFile(), &error, &warning)) << error.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("第 2 行"))) << warning.toStdString();
    TFilter* sp = nullptr;
    for (int i = 0; i < list.Count(); ++i) {
        // A name that was decoded with damage would contain this character.
        EXPECT_FALSE(list.GetItem(i)->Name.contains(QChar(QChar::ReplacementCharacter)));
        if (list.GetItem(i)->Name == QStringLiteral("sp过滤")) {
            sp = list.GetItem(i);
        }
    }
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->Settings, QStringLiteral("second")); // "SP过滤" is the same kind, read later
    EXPECT_TRUE(sp->InTolGroup);
    EXPECT_TRUE(list.GetTotalTol().Enabled);
    EXPECT_EQ(list.GetTotalTol().Max, 2);

    // A plan without such names loads without a warning.
    writeFile(planFile("good.zcp"), Gbk::encodeLines({"[过滤]", "冷门过滤=A", ""}));
    ASSERT_TRUE(list.LoadFromIni(planFile("good.zcp"), &error, &warning));
    // The variable still held the earlier warning, so loading has to clear it when there is
    // nothing to report.
    EXPECT_TRUE(warning.isEmpty());
}

// A plan is saved only when every setting reads back as it was written: what the one-line form
// would turn into another text, and what loading would refuse, is refused by the filter's name with
// nothing written.
TEST_F(FilterFactoryTest, APlanIsSavedOnlyWhenEverySettingReadsBackAsWritten)
{
    // Together with a ";" in front, this character stands for a line break in the file. CR LF
    // followed by it is stored as ";", 7, 7 and reads back correctly, because the first pair is
    // taken as the break. A literal ";" and 7 would come back as CR LF, so that text is refused.
    const QChar bel(7);
    const QString longest(TFilterFactoryBase::MaxSettingsChars, u'3');
    const struct
    {
        const char* what;
        QString settings;
        // Empty: saved, and read back the same.
        QString refused;
    } cases[] = {
        {"lines joined by CR LF", QStringLiteral("E|1-2\r\nA\r\nB"), QString()},
        {"a \";\" that ends each part", QStringLiteral("胜场数:3~9;平场数:2~6;"), QString()},
        {"the character 7 after CR LF", QStringLiteral("A\r\n") + bel + u'B', QString()},
        {"the character 7 after another character", QStringLiteral("A") + bel + u'B', QString()},
        {"the longest setting", longest, QString()},
        {"\";\" and the character 7",
         QStringLiteral("A;") + bel + u'B',
         QStringLiteral("第 2 个字符起的分号（;）加字符 7")},
        {"a lone CR and the character 7",
         QStringLiteral("A\r") + bel + u'B',
         QStringLiteral("第 2 个字符起的回车符加字符 7")},
        {"a lone LF", QStringLiteral("A\nB"), QStringLiteral("第 2 个字符是单独的换行符（LF）")},
        {"one character too many",
         longest + u'3',
         QStringLiteral("设置长达 1048577 个字符，超过方案文件 1048576 个字符的上限")},
        {"a high surrogate at the end", QStringLiteral("条件") + QChar(0xD83D), QStringLiteral("无法以 GBK 编码保存")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the case before may have saved, so the check for a missing file speaks for
        // this case alone.
        QFile::remove(planFile());
        TPlainFilterFactory list;
        list.FindOrCreate(QStringLiteral("sp过滤"))->Settings = QStringLiteral("1");
        list.FindOrCreate(QStringLiteral("冷门过滤"))->Settings = c.settings;
        QString error;
        if (!c.refused.isEmpty()) {
            EXPECT_FALSE(list.SaveToIni(planFile(), &error));
            // The position in the message counts from 1: in "A;" the semicolon is character 2.
            EXPECT_TRUE(error.startsWith(QStringLiteral("过滤条件“冷门过滤”无法保存：")) && error.contains(c.refused))
                << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(planFile()));
            continue;
        }
        ASSERT_TRUE(list.SaveToIni(planFile(), &error)) << error.toStdString();
        TPlainFilterFactory loaded;
        ASSERT_TRUE(loaded.LoadFromIni(planFile(), &error)) << error.toStdString();
        ASSERT_EQ(loaded.Count(), 2);
        // Index 1 is the filter under test, since the one at index 0 was added first.
        EXPECT_EQ(loaded.GetItem(1)->Settings, c.settings);
    }

    // The common filter's tolerance items are bounded as its settings are.
    TPlainFilterFactory list;
    TFilter* common = list.FindOrCreate(QStringLiteral("常用过滤"));
    common->Settings = QStringLiteral("胜场数:3~9;");
    // The longest text plus the bar is 1048577 characters, while the settings themselves are
    // short, so only the tolerance items can cause the refusal.
    common->SetToleranceItems(longest + u'|');
    QString error;
    EXPECT_FALSE(list.SaveToIni(planFile(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("容错设置长达 1048577 个字符"))) << error.toStdString();
    // The last case of the table is a refused one, so no file was left over from the loop; a saved
    // case at its end would break this check.
    EXPECT_FALSE(QFileInfo::exists(planFile()));

    // So is the number of filters.
    TPlainFilterFactory many;
    // Counting up to and including the limit makes 257 filters, and the number in each name keeps
    // FindOrCreate from returning an earlier one.
    for (int i = 0; i <= TFilterFactoryBase::MaxPlanFilters; ++i) {
        many.FindOrCreate(QStringLiteral("未知过滤%1").arg(i))->Settings = QStringLiteral("1");
    }
    EXPECT_FALSE(many.SaveToIni(planFile(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("方案有 257 条过滤条件，超过方案文件 256 条的上限")))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(planFile()));
}
