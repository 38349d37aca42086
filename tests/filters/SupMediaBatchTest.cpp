// The batch of super-media files: the list as a ".flt" value and the plan it becomes.

#include "filters/shared/SupMediaBatch.h"

#include "TestContext.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "filters/kinds/SupMTFilter.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/SupMediaFile.h"

#include <gtest/gtest.h>

namespace {

    // File k keeps the bets with a "3" at match k + 1.
    QStringList writeThreeFiles(TestContext& t)
    {
        // The chips have one pick each, at matches 1, 2 and 3. With the hit range 1-1 a bet fails
        // file k exactly when it has no 3 there, so the leading characters of a bet tell how many
        // files fail it.
        QStringList files;
        for (int k = 0; k < 3; ++k) {
            QString chip = QStringLiteral("##############");
            chip[k] = u'3';
            const QString file = t.path(QStringLiteral("media%1.zsm").arg(k + 1));
            QString error;
            // An EXPECT is needed here, since the ASSERT macros return without a value and cannot
            // stand in a function that returns one.
            EXPECT_TRUE(TSupMediaFile::Save(file, QStringLiteral("Y|媒体|%1|1-1|0-1|保留\r\n").arg(chip), &error))
                << error.toStdString();
            files.append(file);
        }
        return files;
    }

    bool rejected(const TFilterFactoryBase& plan, const QString& bet)
    {
        // The plan judges a view of masks, so the bet's text is converted first.
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(bet, masks);
        return plan.IsRejected(TBetView::of(masks));
    }

} // namespace

TEST(SupMediaBatch, TheListValueKeepsTheFilesAndTheTotalTolerance)
{
    const QStringList files = {QStringLiteral("/home/a/一.zsm"), QStringLiteral("/home/a/b c.zsm")};
    EXPECT_EQ(TSupMediaBatch::ListValue(files, {}), QStringLiteral("/home/a/一.zsm;/home/a/b c.zsm;"));
    EXPECT_EQ(TSupMediaBatch::ListValue(files, {true, 1, 2}), QStringLiteral("E|1-2;/home/a/一.zsm;/home/a/b c.zsm;"));
    // Without files the tolerance is dropped too, and the value is empty instead of a lone E part.
    EXPECT_EQ(TSupMediaBatch::ListValue({}, {true, 1, 2}), QString());

    const struct
    {
        const char* value;
        QStringList files;
        TTotalTol total;
    } cases[] = {
        {"E|1-2;/a.zsm;/b.zsm;", {"/a.zsm", "/b.zsm"}, {true, 1, 2}},
        {"e|0-3;/a.zsm", {"/a.zsm"}, {true, 0, 3}},
        {"/a.zsm;/b.zsm;", {"/a.zsm", "/b.zsm"}, {}},
        // A tolerance part after the first is a file name like any other.
        {"/a.zsm;E|1-2;", {"/a.zsm", "E|1-2"}, {}},
        // Line breaks, as an older value may hold them, and blanks around the parts.
        {"E|2-5\r\n /a.zsm \r\n\r\n", {"/a.zsm"}, {true, 2, 5}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        QStringList files;
        // Starts with a tolerance no case expects, so a value without an E part has to reset all
        // three fields and cannot pass by leaving them alone.
        TTotalTol total{true, 9, 9};
        TSupMediaBatch::ParseListValue(QString::fromUtf8(c.value), files, total);
        EXPECT_EQ(files, c.files) << c.value;
        EXPECT_EQ(total.Enabled, c.total.Enabled) << c.value;
        EXPECT_EQ(total.Min, c.total.Min) << c.value;
        EXPECT_EQ(total.Max, c.total.Max) << c.value;
    }
    // A path with ";" or a line break would be split into two parts on reading, and one of blanks
    // would be lost; a blank inside a path does no harm.
    EXPECT_TRUE(TSupMediaBatch::CanStore(QStringLiteral("/a b/c.zsm")));
    EXPECT_FALSE(TSupMediaBatch::CanStore(QStringLiteral("/a;b/c.zsm")));
    EXPECT_FALSE(TSupMediaBatch::CanStore(QStringLiteral("/a\nb.zsm")));
    EXPECT_FALSE(TSupMediaBatch::CanStore(QStringLiteral("  ")));
}

TEST(SupMediaBatch, TheTotalToleranceCountsTheFilesThatFailABet)
{
    TestContext t;
    const QStringList files = writeThreeFiles(t);
    TFilterFactory plan;
    // Puts a filter of another kind into the plan beforehand. The count of 3 below shows that
    // filling replaces the list instead of adding to it.
    plan.FindOrCreate(QStringLiteral("常用过滤"));
    TSupMediaBatch::FillFilterList(plan, files, {true, 0, 1});
    ASSERT_EQ(plan.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        const TFilter* f = plan.GetItem(k);
        EXPECT_NE(dynamic_cast<const TSupMTFilter*>(f), nullptr);
        EXPECT_EQ(f->Name, QStringLiteral("超级媒体过滤"));
        EXPECT_EQ(f->Settings, files[k]);
        // The total tolerance counts the failed filters of this group, so each file's filter has
        // to be in it.
        EXPECT_TRUE(f->InTolGroup);
    }
    ASSERT_TRUE(plan.PrepareAll());
    // The files' lines took the place of their names.
    EXPECT_TRUE(plan.GetItem(0)->Settings.startsWith(QStringLiteral("Y|媒体|3#############|")));

    const struct
    {
        const char* bet;
        bool removedAt01;
        bool removedOff;
        bool removedAt12;
    } cases[] = {
        {"33333333333333", false, false, true},
        {"03333333333333", false, true, false},
        {"00333333333333", true, true, false},
        {"00033333333333", true, true, true},
    };
    for (const auto& c : cases) {
        const QString bet = QString::fromLatin1(c.bet);
        // A changed tolerance takes effect at the next check; the filters stay prepared.
        plan.SetTotalTol(true, 0, 1);
        EXPECT_EQ(rejected(plan, bet), c.removedAt01) << c.bet;
        plan.SetTotalTol(true, 1, 2);
        EXPECT_EQ(rejected(plan, bet), c.removedAt12) << c.bet;
    }
    // Filling again makes filters that hold the file names once more, so they need a new
    // preparation before the check.
    TSupMediaBatch::FillFilterList(plan, files, {});
    EXPECT_FALSE(plan.GetTotalTol().Enabled);
    ASSERT_TRUE(plan.PrepareAll());
    for (const auto& c : cases) {
        EXPECT_EQ(rejected(plan, QString::fromLatin1(c.bet)), c.removedOff) << c.bet;
    }
}

TEST(SupMediaBatch, FilesLetGoAtThePreparationLeaveTheList)
{
    TestContext t;
    QStringList files = writeThreeFiles(t);
    // The missing file goes between good ones, so dropping it has to close a gap in the middle of
    // the list.
    files.insert(1, t.path(QStringLiteral("gone.zsm")));
    TFilterFactory plan;
    TSupMediaBatch::FillFilterList(plan, files, {true, 0, 1});
    // The answer is set before the preparation, which asks its question while it runs.
    t.prompter().answer(Prompter::Yes);
    ASSERT_TRUE(plan.PrepareAll());
    // The question names the file that was let go.
    EXPECT_EQ(
        t.prompter().texts(),
        QStringList{QStringLiteral("超级媒体过滤 过滤条件设置错误，忽略并继续吗？\r\n\r\n超级媒体文件“%1”不存在。")
                        .arg(files[1])});
    // Preparation leaves the refused filter in the list; this step takes it out and must keep the
    // total tolerance, as the check of Max shows.
    TSupMediaBatch::DropFailedFilters(plan);
    ASSERT_EQ(plan.Count(), 3);
    EXPECT_EQ(plan.GetTotalTol().Max, 1);

    // A copy, as the check makes one, prepares without a question.
    TFilterFactory copy;
    copy.CopyPlan(plan);
    EXPECT_TRUE(copy.PrepareAll());
    // Still the one question from the first preparation.
    EXPECT_EQ(t.prompter().texts().size(), 1);
    // With the range 0-1 the bet failing two files is removed and the one failing a single file
    // stays, so the copy took over the tolerance along with the filters.
    EXPECT_TRUE(rejected(copy, QStringLiteral("00333333333333")));
    EXPECT_FALSE(rejected(copy, QStringLiteral("03333333333333")));
}
