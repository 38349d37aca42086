/*
 * Checks the filter that counts a bet's hits on each chip of a media list and fails lines by their
 * hit range, with a second range deciding whether a failure is also a super error. A settings text
 * is either the lines themselves or the name of a ".zsm" file, whose text takes the name's place
 * at the preparation. Parsing is strict and fills ShotSets and Conditions, which Test and Debug
 * then walk. The tests cover evaluation, refusals, file reading, storage in plans and ".flt"
 * files, and compare Test with a plain loop on random lists.
 */
#include "filters/kinds/SupMTFilter.h"

#include <QDir>
#include <QFile>

#include "FilterBets.h"
#include "OddsMediaTestUtil.h"
#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/model/LotFunc.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FltSettingsText.h"
#include "filters/shared/SupMediaFile.h"

#include <gtest/gtest.h>

using namespace OddsMediaTest;

namespace {

    const QString ThreesChip = QStringLiteral("33333333333333");

    using SupMTFilter = FilterBets::Prepared<TSupMTFilter>;

    // Builds one line of six fields: selection, a fixed name, chip, hit range, tolerance range and
    // action. The ranges are not checked here, so the tests can pass broken ones on purpose.
    QString
    line(const QString& chip, const char* hits, const char* tolerance, const char* action, const char* sel = "Y")
    {
        // The action is Chinese text and has to be decoded as UTF-8; the other char arguments are
        // plain ASCII, for which Latin-1 is enough.
        return QStringLiteral("%1|媒体|%2|%3|%4|%5")
            .arg(QLatin1StringView(sel), chip, QLatin1StringView(hits), QLatin1StringView(tolerance))
            .arg(QString::fromUtf8(action));
    }

} // namespace

TEST(SupMTFilter, KeepAndDeleteLinesWithTheirTolerance)
{
    struct Case
    {
        const char* what;
        QString settings;
        const char* bet;
        int errors;
        int supErrors;
        int debugSupErrors;
    };
    // 13 hits on all threes. A delete line's failure is a super error too when the count lies
    // inside its tolerance range, as inside its hit range.
    const char* const Thirteen = "33333333333330";
    // Test counts super errors when an S line switches them on, and Debug counts them regardless,
    // so the two columns differ. With 13 hits, keep 8-12 fails; the tolerance range 6-14 contains
    // 13 and gives no super error, 6-12 does not and gives one. For a delete line the sense turns
    // round: 12-14 fails because 13 lies inside, and 0-14 as tolerance range adds a super error
    // for the same reason, while 0-11 adds none.
    const std::vector<Case> cases = {
        {"keep 8-12, 13 hits", line(ThreesChip, "8-12", "6-14", "保留"), Thirteen, 1, 0, 0},
        {"tolerance also failed, super off", line(ThreesChip, "8-12", "6-12", "保留"), Thirteen, 1, 0, 1},
        {"tolerance also failed, super on",
         "E|0-1\r\nS|0-1\r\n" + line(ThreesChip, "8-12", "6-12", "保留"),
         Thirteen,
         1,
         1,
         1},
        {"keep 8-13 holds", line(ThreesChip, "8-13", "6-14", "保留"), Thirteen, 0, 0, 0},
        {"delete inside the range", line(ThreesChip, "12-14", "0-14", "删除"), Thirteen, 1, 0, 1},
        {"delete outside the range", line(ThreesChip, "0-12", "0-14", "删除"), Thirteen, 0, 0, 0},
        {"delete 0-14 fails every bet", line(ThreesChip, "0-14", "0-14", "删除"), "00000000000000", 1, 0, 1},
        {"a delete line counted outside its tolerance range",
         line(ThreesChip, "12-14", "0-11", "删除"),
         Thirteen,
         1,
         0,
         0},
        {"a line marked n is ignored", line(ThreesChip, "0-14", "0-14", "删除", "n"), Thirteen, 0, 0, 0},
        {"a chip without picks never hits", line("##############", "1-14", "0-14", "保留"), Thirteen, 1, 0, 0},
        {"a compound chip", line("(31)(31)(31)(31)##########", "4-4", "0-14", "保留"), "13310000000000", 0, 0, 0},
        {"a long name keeps its action",
         "Y|" + QString(300, u'长') + "|" + ThreesChip + "|0-14|0-14|删除",
         Thirteen,
         1,
         0,
         1},
    };
    for (const Case& c : cases) {
        SupMTFilter p(c.settings);
        // A text whose one line is marked n still prepares: it applies nothing and the bet passes.
        ASSERT_TRUE(p.ok) << c.what;
        const TFilterErrors e = p.f.Test(bet(c.bet));
        EXPECT_EQ(e.Errors, c.errors) << c.what;
        EXPECT_EQ(e.SupErrors, c.supErrors) << c.what;
        const TDebugResult r = p.f.Debug(bet(c.bet), true);
        EXPECT_EQ(r.Errors, c.errors) << c.what;
        EXPECT_EQ(r.SupErrors, c.debugSupErrors) << c.what;
    }
}

TEST(SupMTFilter, ExplainsEveryAppliedLine)
{
    const QString keep = line(ThreesChip, "8-12", "6-12", "保留");
    const QString ignored = line(ThreesChip, "0-14", "0-14", "删除", "n");
    const QString holds = line("11111111111111", "0-5", "0-14", "保留");
    SupMTFilter p(keep + "\r\n" + ignored + "\r\n" + holds);
    ASSERT_TRUE(p.ok);
    // Conditions keeps the applied lines in their order and leaves out the one marked n, so items
    // and conditions have the same index.
    EXPECT_EQ(p.f.Conditions, QStringList({keep, holds}));
    const TDebugResult all = p.f.Debug(bet("33333333333330"), true);
    ASSERT_EQ(all.Items.size(), 2);
    EXPECT_EQ(all.Items[0].Caption, keep);
    EXPECT_EQ(all.Items[0].Value, QStringLiteral("13"));
    // The 13 hits lie outside both 8-12 and 6-12, which gives the verdict 2. The second line has 0
    // hits inside 0-5 and gets 0.
    EXPECT_EQ(all.Items[0].Verdict, 2);
    EXPECT_EQ(all.Items[1].Value, QStringLiteral("0"));
    EXPECT_EQ(all.Items[1].Verdict, 0);
    // Without the flag the line that holds is left out, and the failed one remains.
    EXPECT_EQ(p.f.Debug(bet("33333333333330"), false).Items.size(), 1);
}

// A plan's own text is read by the rules of a ".zsm" file: a line the editor would not write is
// refused with its number among the conditions, as the editor lists them, whether it is applied or
// not; none of it is read another way (a "y" applied, "删除 " kept, "3-100" as 3 to 10, 12-6 as no
// count at all).
TEST(SupMTFilter, MalformedLinesDoNotPrepare)
{
    const QString good = line(ThreesChip, "0-14", "0-14", "保留");
    const struct
    {
        const char* what;
        QString settings;
        // Empty where the text is refused before any line is read.
        QString problem;
    } bad[] = {
        {"nothing", QString(), QString()},
        {"tolerance lines only", "E|0-1\r\nS|0-1", QString()},
        {"five fields", "Y|媒体|" + ThreesChip + "|8-12|6-14", "第 1 行：有 5 项，应为以“|”分隔的 6 项"},
        {"seven fields", "Y|媒体|" + ThreesChip + "|8-12|6-14|保留|x", "第 1 行：有 7 项，应为以“|”分隔的 6 项"},
        {"a range without dash",
         "Y|媒体|" + ThreesChip + "|8|6-14|保留",
         "第 1 行：命中范围“8”应为“最小值-最大值”，各为 0 到 14"},
        {"a range of letters",
         "Y|媒体|" + ThreesChip + "|a-12|6-14|保留",
         "第 1 行：命中范围“a-12”应为“最小值-最大值”，各为 0 到 14"},
        {"three characters after the dash",
         line(ThreesChip, "3-100", "0-14", "保留"),
         "第 1 行：命中范围“3-100”应为“最小值-最大值”，各为 0 到 14"},
        {"a selection field of more", "Yes|媒体|" + ThreesChip + "|8-12|6-14|保留", "第 1 行：选择项“Yes”应为 Y 或 n"},
        {"a lower-case y",
         good + "\r\n" + line(ThreesChip, "0-14", "0-14", "删除", "y"),
         "第 2 行：选择项“y”应为 Y 或 n"},
        {"a blank after the action",
         line(ThreesChip, "0-14", "0-14", "删除 "),
         "第 1 行：操作“删除 ”应为“保留”或“删除”"},
        {"a reversed hit range, counted after the tolerance lines",
         "E|0-1\r\nS|0-1\r\n" + good + "\r\n" + line(ThreesChip, "12-6", "0-14", "保留"),
         "第 2 行：命中范围“12-6”的最小值大于最大值"},
        {"a reversed tolerance range in a line switched off",
         line(ThreesChip, "6-12", "14-0", "保留", "n"),
         "第 1 行：容错范围“14-0”的最小值大于最大值"},
        {"a broken line switched off", "n|broken\r\n\r\n" + good, "第 1 行：有 2 项，应为以“|”分隔的 6 项"},
        {"lines as a .flt file keeps them",
         "E|0-1;" + good + ";" + line(ThreesChip, "12-6", "0-14", "保留"),
         "第 2 行：命中范围“12-6”的最小值大于最大值"},
    };
    for (const auto& c : bad) {
        SupMTFilter p(c.settings);
        EXPECT_FALSE(p.ok) << c.what;
        // A good line before the bad one is dropped as well, as in the case of the lower-case y,
        // so a refused text does not filter by a part of its lines.
        EXPECT_TRUE(p.f.ShotSets.empty()) << c.what;
        EXPECT_EQ(p.f.PrepareProblem(), c.problem) << c.what;
    }
    // Blank lines and lines switched off are not applied.
    SupMTFilter skipped(line(ThreesChip, "0-14", "0-14", "删除", "n") + "\r\n\r\n  \r\n" + good);
    EXPECT_TRUE(skipped.ok);
    EXPECT_EQ(skipped.f.ShotSets.size(), 1u);
    EXPECT_EQ(skipped.f.Conditions, QStringList{good});
}

TEST(SupMTFilter, ASettingsTextNamingAFileIsReplacedByTheFile)
{
    TestContext t;
    // The text has no line break at its end while the file gets one, so the comparison with
    // Settings below also shows that the final break is removed.
    const QString content = "E|0-1\r\n" + line(ThreesChip, "0-12", "0-14", "删除");
    const QString file = t.path("媒体.ZSM");
    writeFile(file, Gbk::encode(content + "\r\n"));

    SupMTFilter fromFile(file);
    ASSERT_TRUE(fromFile.ok);
    EXPECT_EQ(fromFile.f.Settings, content);
    EXPECT_TRUE(fromFile.f.TolEnabled);
    // The delete range is 0-12: 13 hits lie outside it and pass, 11 hits lie inside and count as
    // an error. The tolerance E|0-1 does not hide that error from the count.
    EXPECT_EQ(fromFile.f.Test(bet("33333333333330")).Errors, 0);
    EXPECT_EQ(fromFile.f.Test(bet("33333333333000")).Errors, 1);

    // Relative to the program folder.
    SupMTFilter relative(QStringLiteral("媒体.ZSM"));
    EXPECT_TRUE(relative.ok);

    struct Case
    {
        const char* what;
        QString settings;
    };
    // A folder can carry the extension too, so the name alone does not prove that there is a file
    // to read.
    QDir(t.ctx().programFolder()).mkdir("folder.zsm");
    QFile big(t.path("big.zsm"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Resizing gives the file a length one byte above the cap without writing that much content
    // from memory.
    ASSERT_TRUE(big.resize(TSupMediaFile::MaxFileSize + 1));
    big.close();
    const std::vector<Case> unreadable = {
        {"a missing file", t.path("missing.zsm")},
        {"a folder", t.path("folder.zsm")},
        {"a file above the size cap", t.path("big.zsm")},
    };
    for (const Case& c : unreadable) {
        SupMTFilter p(c.settings);
        EXPECT_FALSE(p.ok) << c.what;
        // The plan keeps the name.
        EXPECT_EQ(p.f.Settings, c.settings) << c.what;
    }

    // The extension has to end the text and needs a name before it. A condition line that merely
    // contains ".zsm" in its name field is therefore still read as a line.
    EXPECT_TRUE(TSupMTFilter::IsFileName(u"/a/b.zsm"));
    EXPECT_FALSE(TSupMTFilter::IsFileName(u".zsm"));
    EXPECT_FALSE(TSupMTFilter::IsFileName(QString(494, u'a') + ".zsm/x"));
    EXPECT_FALSE(TSupMTFilter::IsFileName(u"Y|a.zsm|33333333333333|0-14|0-14|保留"));
}

TEST(SupMTFilter, OnlyASuperMediaFileBecomesTheSettings)
{
    TestContext t;
    const QByteArray conditions = Gbk::encode(line(ThreesChip, "0-12", "0-14", "删除") + "\r\n");
    struct Case
    {
        const char* what;
        const char* name;
        QByteArray content;
        bool read;
    };
    // The name decides first and the content second: x.zsm.bak holds good conditions but is not
    // read, and notes.zsm has the right name but lines of another kind. A tolerance line without
    // conditions is not enough either.
    const std::vector<Case> cases = {
        {"the extension in any letter case", "a.ZsM", conditions, true},
        {"blanks around the name", "  b.zsm ", conditions, true},
        {"the extension inside the name", "x.zsm.bak", conditions, false},
        {"another extension after it", "notes.zsm.txt", conditions, false},
        {"a file of other lines", "notes.zsm", "[SYSTEM]\r\nkey=value\r\n" + conditions, false},
        {"a tolerance line only", "tol.zsm", "E|0-1\r\n", false},
        // Found by fuzz_media: the file's text once stayed in the settings.
        {"an applied line whose range is no number",
         "range.zsm",
         "E|0-1\r\n" + Gbk::encode(line(ThreesChip, "0-3", "0-%4", "删除")) + "\r\n",
         false},
    };
    for (const Case& c : cases) {
        // The file is written under the trimmed name while the settings keep their blanks, so the
        // second case passes only if the filter trims the name itself.
        writeFile(t.path(QString::fromLatin1(c.name).trimmed()), c.content);
        SupMTFilter p(QString::fromLatin1(c.name));
        if (c.read) {
            EXPECT_TRUE(p.ok) << c.what;
            EXPECT_EQ(p.f.ShotSets.size(), 1u) << c.what;
        } else {
            // The plan keeps the name, and nothing of the file became a condition.
            EXPECT_EQ(p.f.Settings, QString::fromLatin1(c.name)) << c.what;
            // An empty ShotSets shows that no line of the file was taken over, not even a good one
            // next to bad ones.
            EXPECT_TRUE(p.f.ShotSets.empty()) << c.what;
        }
    }

    // The reproducer: a plan naming "../../notes.zsm.txt" reads no file, wherever it lies.
    const QString plan = t.path("plan.zcp");
    QFile::copy(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/plan_zsm_setting_reads_any_file.zcp"), plan);
    // The file holds conditions that would prepare under a ".zsm" name, so what keeps them out is
    // the name and not the content.
    writeFile(t.path("notes.zsm.txt"), conditions);
    TFilterFactory list;
    QString error;
    ASSERT_TRUE(list.LoadFromIni(plan, &error, nullptr)) << error.toStdString();
    ASSERT_EQ(list.Count(), 1);
    TFilter* f = list.GetItem(0);
    // The name is compared before and after the preparation: loading the plan must keep it as
    // written, and preparing must not put a file's text in its place.
    EXPECT_EQ(f->Settings, QStringLiteral("../../notes.zsm.txt"));
    f->ParseAndPrepare();
    EXPECT_EQ(f->Settings, QStringLiteral("../../notes.zsm.txt"));
    EXPECT_TRUE(dynamic_cast<TSupMTFilter*>(f)->ShotSets.empty());
}

namespace {

    // A plain loop over the prepared lines, used as the expected result for Test. It takes ranges
    // and tolerances from the filter, so it checks the evaluation and not the parsing.
    TFilterErrors plainErrors(const TSupMTFilter& f, const TBetView& b)
    {
        TFilterErrors e;
        for (const TSupShotNumSet2& s : f.ShotSets) {
            const int h = TLotFunc::Hits(b.masks, s.Chip);
            // Being outside the range fails a keep line and being inside fails a delete line;
            // comparing with Delete covers both. For 13 hits and the range 8-12, outside is true:
            // keep gives true != false and fails, delete gives true != true and passes.
            const bool failed = (h < s.HitMin || h > s.HitMax) != s.Delete;
            if (!failed) {
                continue;
            }
            ++e.Errors;
            // The error that exceeds the tolerance is still counted, but the loop ends before its
            // super error is looked at. Changing the order of these two checks would change
            // SupErrors.
            if (f.IsOverTolerance(e.Errors)) {
                break;
            }
            // Reached by failed lines alone, so a line that holds adds no super error even when
            // its count lies outside the tolerance range.
            if (f.SupTolEnabled && (h < s.ErrMin || h > s.ErrMax) != s.Delete) {
                ++e.SupErrors;
                // The super error above the maximum is counted before the loop ends: with S|0-1
                // the second one stops it and SupErrors is 2.
                if (e.SupErrors > f.SupTolMax) {
                    break;
                }
            }
        }
        return e;
    }

} // namespace

TEST(SupMTFilter, TestAgreesWithThePlainEvaluation)
{
    Bets r(31);
    for (int round = 0; round < 400; ++round) {
        // Long lists whose lines seldom fail, with wide tolerances, so that bets get far down them.
        const bool far = round % 2 == 0;
        QString settings;
        // Long lists get an E line in every round, the short ones in some, so Test also runs
        // without a tolerance.
        if (far || r.pick(2) == 0) {
            settings += QStringLiteral("E|0-%1\r\n").arg(far ? 10 + r.pick(40) : r.pick(6));
        }
        if (r.pick(2) == 0) {
            settings += QStringLiteral("S|0-%1\r\n").arg(far ? 5 + r.pick(20) : r.pick(4));
        }
        const int lines = 1 + r.pick(far ? 300 : 12);
        for (int i = 0; i < lines; ++i) {
            // The numbers are drawn first and ordered by min and max below, because a reversed
            // range would refuse the whole text. In the long lists the upper bound is at least 9,
            // which makes the hit ranges wide.
            const int a = far ? r.pick(6) : r.pick(15);
            const int b = far ? 9 + r.pick(6) : r.pick(15);
            const int c = r.pick(15);
            const int d = r.pick(15);
            settings += QStringLiteral("%1|m%2|%3|%4-%5|%6-%7|%8\r\n")
                            .arg(r.pick(8) == 0 ? "n" : "Y")
                            .arg(i)
                            .arg(TAChipFunc::MasksToCompact(r.chip()))
                            .arg(std::min(a, b))
                            .arg(std::max(a, b))
                            .arg(std::min(c, d))
                            .arg(std::max(c, d))
                            .arg(r.pick(3) == 0 ? QStringLiteral("删除") : QStringLiteral("保留"));
        }
        SupMTFilter p(settings);
        ASSERT_TRUE(p.ok) << qPrintable(settings);
        for (int i = 0; i < 100; ++i) {
            // One bet in ten is built from a chip instead of a single pick per match, so that the
            // hit count is also compared on such bets.
            const TBetView b = i % 10 == 9 ? TBetView::of(r.chip(4)) : r.single(3);
            const TFilterErrors got = p.f.Test(b);
            // Both counts have to agree, also where the walk was cut short: a Test that stopped
            // one line too late could give a higher number.
            const TFilterErrors want = plainErrors(p.f, b);
            ASSERT_EQ(got.Errors, want.Errors) << qPrintable(settings);
            ASSERT_EQ(got.SupErrors, want.SupErrors) << qPrintable(settings);
        }
    }
}

TEST(SupMTFilter, ThePlanKeepsTheLinesAndTheRegistryMakesTheKind)
{
    TestContext t;
    TFilterFactory plan;
    TFilter* f = plan.FindOrCreate(QStringLiteral("超级媒体过滤"));
    // The cast proves that the kind's name alone leads to this class.
    ASSERT_NE(dynamic_cast<TSupMTFilter*>(f), nullptr);
    // Several lines, one of them switched off, have to survive a value in the plan file with their
    // line breaks.
    f->Settings =
        "E|0-1\r\n" + line(ThreesChip, "8-12", "6-14", "保留") + "\r\n" + line(ThreesChip, "0-14", "0-14", "删除", "n");
    const QString file = t.path("plan.zcp");
    ASSERT_TRUE(plan.SaveToIni(file));
    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(file));
    EXPECT_EQ(loaded.GetItem(0)->Settings, f->Settings);
    ASSERT_TRUE(loaded.GetItem(0)->ParseAndPrepare());
    // The bet has 8 hits, the lower end of 8-12, and passes. The switched-off delete line with
    // 0-14 would fail it if loading had applied it.
    EXPECT_EQ(loaded.GetItem(0)->CountErrors(bet("33333333000000")), 0);
}

// The editor's ".flt" value was kept under its caption, which carried the last ".zsm" path: such a
// key is found among a file's keys, the caption shown now first, and read when the kind's name has
// no value; reading leaves the file as it was.
TEST(SupMTFilter, SettingsKeptUnderTheEarlierFltKeyAreFound)
{
    const QString kind = QStringLiteral("超级媒体过滤");
    const QString a = kind + QStringLiteral("(/home/p/a.zsm)");
    const QString b = kind + QStringLiteral("(/home/p/b.zsm)");
    const struct
    {
        const char* what;
        QStringList keys;
        QString caption;
        QString picked;
    } cases[] = {
        {"the only one", {QStringLiteral("胆码过滤"), a}, kind, a},
        {"the first of several", {b, a}, kind, b},
        {"the caption shown now", {a, b}, b, b},
        {"a caption the file lacks", {a}, b, a},
        {"none of that form", {kind, kind + QStringLiteral("()"), kind + QStringLiteral("a.zsm"), QString()}, kind, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TSupMediaFile::EarlierFltKey(c.keys, kind, c.caption), c.picked) << c.what;
    }

    TestContext t;
    const QString flt = t.path("media.flt");
    const QString value = QStringLiteral("Y|A|33333333333333|6-12|5-14|保留;Y|B|11111111111111|3-9|2-11|删除");
    // Another kind's key stands before the earlier key, so the right value cannot be found by
    // taking the first entry.
    const QByteArray bytes =
        Gbk::encode(QStringLiteral("[过滤]\r\n胆码过滤=x\r\n") + a + u'=' + value + QStringLiteral("\r\n"));
    writeFile(flt, bytes);
    // Gets the keys of the file from ReadFile. The caption is the bare kind here, which is not
    // among them, so the first earlier key is picked.
    const auto pick = [&](const QStringList& keys) {
        return TSupMediaFile::EarlierFltKey(keys, kind, kind);
    };
    QString read;
    ASSERT_TRUE(TFltSettingsText::ReadFile(flt, kind, pick, read, nullptr));
    EXPECT_EQ(read, value);
    // Compared as bytes, so a rewrite in another encoding or order would show as well.
    EXPECT_EQ(readFile(flt), bytes);
    // A value under the kind's name wins over an earlier one.
    ASSERT_TRUE(TExtIniFile(flt).WriteString(
        TFltSettingsText::FileSection(), kind, QStringLiteral("Y|C|3#############|0-14|0-14|保留")));
    ASSERT_TRUE(TFltSettingsText::ReadFile(flt, kind, pick, read, nullptr));
    EXPECT_EQ(read, QStringLiteral("Y|C|3#############|0-14|0-14|保留"));
    // Without a pick the earlier key is not read.
    TExtIniFile(flt).WriteString(TFltSettingsText::FileSection(), kind, QString());
    ASSERT_TRUE(TFltSettingsText::ReadFile(flt, kind, read, nullptr));
    // The read succeeds with an empty result: the text left in read by the call before must be
    // cleared, not kept.
    EXPECT_TRUE(read.isEmpty());
}
