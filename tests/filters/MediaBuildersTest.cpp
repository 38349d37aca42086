/*
 * Checks the texts and files through which lists of media, each a name with a chip, reach the
 * media filters. Names are cleaned and chips validated first, since both are placed between
 * separators in lists, settings lines and pair lines. From there the tests follow a list into
 * saved files and back, and into lines that carry ranges. Templates then take ranges out of such
 * lines and put them into others that have the same media name or pair of names, leaving the chips
 * alone. Calls that cannot do their work return false or an empty text with a message, and tests
 * that touch files create a `TestContext` before asking for paths.
 */
#include <QDir>

#include "TestContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/SupFilter.h"
#include "filters/shared/MediaListCodec.h"
#include "filters/shared/MediaPairLines.h"
#include "filters/shared/MediaTemplateFile.h"
#include "filters/shared/SupMediaFile.h"

#include <gtest/gtest.h>

// Lets GoogleTest show name and chip when a comparison of lists fails, instead of raw bytes. It
// has to stay outside the unnamed namespace, because GoogleTest finds it by argument-dependent
// lookup in the namespace of `TMediaItem`.
void PrintTo(const TMediaItem& m, std::ostream* os)
{
    *os << qPrintable(m.Name + u'|' + m.Chip);
}

namespace {

    // Both chips have 14 positions, where a bracket group or a "#" counts as one.
    const QString ChipA = QStringLiteral("3(01)1#0313(13)0#013");
    const QString ChipB = QStringLiteral("3310(03)1#01(13)03#1");

    TMediaList fiveMedia()
    {
        TMediaList list;
        for (int i = 1; i <= 5; ++i) {
            // Odd numbers get ChipB and even ones ChipA, so neighbours differ and swapped sides in
            // a pair line would show.
            list.append({QStringLiteral("媒体%1").arg(i), i % 2 == 0 ? ChipA : ChipB});
        }
        return list;
    }

} // namespace

TEST(MediaListCodec, NamesLoseTheCharactersTheFormatsCutAt)
{
    // Outer blanks go, and each separator turns into its own underscore, so the line break of two
    // characters leaves two. A hyphen stays, as the next line shows.
    EXPECT_EQ(TMediaListCodec::CleanName(u" a|b,c;d:e=f\r\ng[h] "), QStringLiteral("a_b_c_d_e_f__g_h_"));
    EXPECT_EQ(TMediaListCodec::CleanName(u"体坛周报-2"), QStringLiteral("体坛周报-2"));
    EXPECT_TRUE(TMediaListCodec::IsValidChip(ChipA));
    // A valid chip is the bet alone: a range behind it, too few positions or an empty text are
    // refused.
    EXPECT_FALSE(TMediaListCodec::IsValidChip(u"3333333333333:-1~1"));
    EXPECT_FALSE(TMediaListCodec::IsValidChip(u"3333"));
    EXPECT_FALSE(TMediaListCodec::IsValidChip(u""));
}

TEST(MediaListCodec, TheMediaListLine)
{
    const TMediaList list = {{"体坛周报", ChipA}, {"足彩310", ChipB}};
    const QString line = TMediaListCodec::ListText(list, u",");
    // With a comma as separator the text is what `ParseListLine` reads, so the list survives the
    // way there and back.
    EXPECT_EQ(line, "体坛周报|" + ChipA + ",足彩310|" + ChipB);
    EXPECT_EQ(TMediaListCodec::ParseListLine(line), list);
    // Items without a bar or with a chip that is no bet are left out; names are cleaned.
    EXPECT_EQ(TMediaListCodec::ParseListLine("no bar,x|1~2,a:b|" + ChipA),
              TMediaList({{QStringLiteral("a_b"), ChipA}}));
    EXPECT_TRUE(TMediaListCodec::ParseListLine(u",").isEmpty());
    EXPECT_TRUE(TMediaListCodec::ParseListLine(u"").isEmpty());
}

TEST(MediaListCodec, MediaBetFilesComeBackLastLineFirst)
{
    TestContext t;
    const QString file = t.path("媒体投注结果.mdc");
    QString error;
    // An empty list is refused before anything is written, so no empty file is left behind.
    EXPECT_FALSE(TMediaListCodec::SaveMdc(file, {}, &error));
    EXPECT_EQ(error, QStringLiteral("对不起，媒体投注为空，保存失败！"));
    EXPECT_FALSE(QFile::exists(file));

    const TMediaList list = {{"体坛周报", ChipA}, {"足彩|310", ChipB}, {"南方体育", ChipA}};
    ASSERT_TRUE(TMediaListCodec::SaveMdc(file, list, &error)) << qPrintable(error);
    // The file is GBK with CRLF between the lines and none after the last. The bar in the second
    // name is replaced on saving, as it would otherwise end the name early.
    EXPECT_EQ(readFile(file), Gbk::encode("体坛周报|" + ChipA + "\r\n足彩_310|" + ChipB + "\r\n南方体育|" + ChipA));
    EXPECT_EQ(TMediaListCodec::LoadFile(file),
              TMediaList({{"南方体育", ChipA}, {"足彩_310", ChipB}, {"体坛周报", ChipA}}));

    // Names and chips of files written elsewhere: comma chips are made compact, others that are
    // no bet are left out.
    const QString other = t.path("other.mdc");
    writeFile(other,
              Gbk::encodeLines({"a=b|3,01,#,3,1,0,3,1,0,3,1,0,3,1", "bad|3333333333333:-14~14|-14~14", "ok|" + ChipA}));
    // The comma chip "3,01,#,3,..." becomes "3(01)#3...", with brackets around the position of two
    // results. The entry "bad" holds ranges after its chip and is dropped, and the rest come back
    // in reverse order.
    EXPECT_EQ(TMediaListCodec::LoadFile(other),
              TMediaList({{"ok", ChipA}, {"a_b", QStringLiteral("3(01)#31031031031")}}));

    const QString zsm = t.path("m.zsm");
    writeFile(
        zsm,
        Gbk::encodeLines({"E|0-1", "Y|体坛周报|" + ChipA + "|8-12|6-14|保留", "n|x;y|" + ChipB + "|0-9|0-14|删除"}));
    // From a settings file just names and chips are taken. The tolerance line "E|0-1" is no medium
    // and is skipped, while a line marked "n" is loaded like one marked "Y".
    EXPECT_EQ(TMediaListCodec::LoadFile(zsm), TMediaList({{"x_y", ChipB}, {"体坛周报", ChipA}}));
    EXPECT_TRUE(TMediaListCodec::LoadFile(t.path("missing.mdc")).isEmpty());
}

TEST(SupMediaFile, SettingsTextsAndLines)
{
    TestContext t;
    const QString file = t.path("媒体.zsm");
    // Mixes a bare line feed with a CRLF on purpose: saving has to turn both into CRLF.
    const QString text = "E|0-1\nY|体坛周报|" + ChipA + "|8-12|6-14|保留\r\nn|足彩310|" + ChipB + "|0-9|0-14|删除";
    QString error;
    ASSERT_TRUE(TSupMediaFile::Save(file, text, &error)) << qPrintable(error);
    EXPECT_EQ(readFile(file),
              Gbk::encode("E|0-1\r\nY|体坛周报|" + ChipA + "|8-12|6-14|保留\r\nn|足彩310|" + ChipB + "|0-9|0-14|删除"));
    QString back;
    ASSERT_TRUE(TSupMediaFile::Load(file, back, &error));
    // The CRLFs are first reduced to line feeds, so that the second step does not double their
    // carriage returns.
    EXPECT_EQ(back, QString(text).replace("\r\n", "\n").replace(u'\n', "\r\n"));
    // A directory in place of the file makes the read fail, which must give false and a message.
    QDir(t.ctx().programFolder()).mkdir("dir.zsm");
    EXPECT_FALSE(TSupMediaFile::Load(t.path("dir.zsm"), back, &error));
    EXPECT_FALSE(error.isEmpty());

    TMediaSetList r;
    ASSERT_TRUE(TSupMediaFile::SplitLine("Y|体坛周报|" + ChipA + "|8-12|6-14|保留", r));
    EXPECT_EQ(r, TMediaSetList({"Y", "体坛周报", ChipA, "8-12", "6-14", "保留"}));
    EXPECT_EQ(TSupMediaFile::JoinLine(r), "Y|体坛周报|" + ChipA + "|8-12|6-14|保留");
    // Five fields are one short of the six that a line needs.
    EXPECT_FALSE(TSupMediaFile::SplitLine(u"Y|a|b|c|d", r));
    // The leading false writes "n" and the closing true writes 删除. The numbers fill the hit range
    // and then the tolerance range, and the name is cleaned on the way.
    EXPECT_EQ(TSupMediaFile::MakeLine(false, u"a|b", ChipA, 6, 12, 5, 14, true), "n|a_b|" + ChipA + "|6-12|5-14|删除");
}

TEST(SupMediaFile, TemplatesCarryRangesByMediaName)
{
    TestContext t;
    // The template file lies in the data folder, which has to exist before the export writes
    // there.
    QDir(t.ctx().programFolder()).mkpath("data");
    TMediaTemplateFile file(t.path("data/ZCMTSet.mtm"), TTemplateKind::SuperMedia);
    // The same name appears twice with different ranges, one line has no name and one is
    // deselected, to show what each of them does to the template.
    const QStringList lines = {"Y|体坛周报|" + ChipA + "|6-12|5-14|保留",
                               "n|足彩310|" + ChipB + "|3-9|0-14|删除",
                               "Y||" + ChipA + "|1-2|0-14|保留",
                               "Y|体坛周报|" + ChipB + "|7-11|5-14|保留"};
    QString error;
    ASSERT_TRUE(TSupMediaFile::ExportTemplate(lines, file, QStringLiteral("常用"), &error)) << qPrintable(error);
    // For a repeated name the later ranges win but the first place is kept, so 7-11 replaces 6-12.
    // The deselected line is stored too, and the one without a name is not.
    EXPECT_EQ(file.Entries(QStringLiteral("常用")),
              QList<TTemplateEntry>({{"体坛周报", 7, 11, 5, 14}, {"足彩310", 3, 9, 0, 14}}));
    // A reversed range (a ".zsm" file made by hand) goes into no template.
    EXPECT_FALSE(
        TSupMediaFile::ExportTemplate({"Y|体坛周报|" + ChipA + "|9-3|5-14|保留"}, file, QStringLiteral("反"), &error));
    EXPECT_EQ(error, QStringLiteral("“体坛周报”的命中或容错范围设置错误。"));
    EXPECT_FALSE(file.Templates().contains(QStringLiteral("反")));

    QStringList target = {"Y|体坛周报|" + ChipB + "|0-14|0-14|保留",
                          "Y|南方体育|" + ChipA + "|0-14|0-14|保留",
                          "Y||" + ChipA + "|0-14|0-14|保留"};
    // Returns the indexes of lines that got nothing: 1 has no entry under its name, and 2 has no
    // name to look up.
    const QList<int> unchanged = TSupMediaFile::ApplyTemplate(target, file, QStringLiteral("常用"));
    EXPECT_EQ(unchanged, QList<int>({1, 2}));
    EXPECT_EQ(target[0], "Y|体坛周报|" + ChipB + "|7-11|5-14|保留");
    // Marks just the lines at the given indexes with "n", so a caller can pass on the result of
    // `ApplyTemplate` directly.
    TSupMediaFile::Deselect(target, unchanged);
    EXPECT_TRUE(target[1].startsWith(u'n'));
    EXPECT_TRUE(target[2].startsWith(u'n'));
    EXPECT_TRUE(target[0].startsWith(u'Y'));

    // A template stores names and ranges only. Imported lines therefore have an empty chip and
    // come back as "Y" and 保留, even 足彩310, which was exported as "n" and 删除.
    EXPECT_EQ(TSupMediaFile::ImportTemplate(file, QStringLiteral("常用")),
              QStringList({"Y|体坛周报||7-11|5-14|保留", "Y|足彩310||3-9|0-14|保留"}));

    // A value that is not two ranges brings nothing into a line.
    TExtIniFile ini(file.FileName());
    // Written straight into the ini file, past the checks of `ExportTemplate`, with the template
    // as section and the medium as key.
    ini.WriteString(QStringLiteral("坏"), QStringLiteral("体坛周报"), QStringLiteral("1-2|删除@_@3-4"));
    QStringList one = {"Y|体坛周报|" + ChipB + "|0-14|0-14|保留"};
    EXPECT_EQ(TSupMediaFile::ApplyTemplate(one, file, QStringLiteral("坏")), QList<int>({0}));
    EXPECT_EQ(one[0], "Y|体坛周报|" + ChipB + "|0-14|0-14|保留");
}

TEST(MediaPairLines, AddAllAndAddInOrder)
{
    const TMediaList media = fiveMedia();
    TPairRanges r;
    r.Min = -2;
    r.Max = 2;
    r.ErrMin = -4;
    r.ErrMax = 4;
    QStringList lines;
    ASSERT_TRUE(TMediaPairLines::AllPairs(TPairKind::Compare, media, r, lines, nullptr));
    // Each medium is paired with those after it: 5 * 4 / 2 = 10 lines, from 1-2 to 4-5, and no
    // pair appears again the other way round.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.first(), "媒体1|" + ChipB + "-媒体2|" + ChipA + ":-2~2|-4~4");
    EXPECT_EQ(lines.last(), "媒体4|" + ChipA + "-媒体5|" + ChipB + ":-2~2|-4~4");

    lines.clear();
    r.Min = 0;
    r.Max = 14;
    r.SameHitKind = 1;
    // Takes neighbours two by two, 1-2 and 3-4, and the fifth is left without a partner. Same-hit
    // lines start with a prefix, "TC:" for kind 1, and carry one range, so the tolerance still set
    // in `r` does not appear.
    ASSERT_TRUE(TMediaPairLines::PairsInOrder(TPairKind::SameHit, media, r, lines, nullptr));
    EXPECT_EQ(lines,
              QStringList({"TC:媒体1|" + ChipB + "-媒体2|" + ChipA + ":0~14",
                           "TC:媒体3|" + ChipB + "-媒体4|" + ChipA + ":0~14"}));

    // A chip that is no bet stops the whole command.
    TMediaList bad = media;
    // The fourth medium is the bad one. Pairs such as 1-2 could still be made, yet no line may be
    // added.
    bad[3].Chip = QStringLiteral("33:1~1");
    QString error;
    lines.clear();
    EXPECT_FALSE(TMediaPairLines::AllPairs(TPairKind::Compare, bad, r, lines, &error));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(error, TMediaPairLines::BadChipsMessage());
    EXPECT_EQ(TMediaPairLines::MakeLine(TPairKind::Compare, {"a|b", ChipA}, {"c", ChipB}, {-1, 1, -3, 3, 0}, nullptr),
              "a_b|" + ChipA + "-c|" + ChipB + ":-1~1|-3~3");

    // A range with its minimum above its maximum makes no line, for one pair or for all.
    const struct
    {
        TPairKind kind;
        TPairRanges ranges;
        const char16_t* error;
    } reversed[] = {
        {TPairKind::Compare, {2, -2, -3, 3, 0}, u"命中场次差范围的最小值（2）大于最大值（-2），请重新设置！"},
        {TPairKind::Compare, {-1, 1, 4, -4, 0}, u"命中场次差容错范围的最小值（4）大于最大值（-4），请重新设置！"},
        {TPairKind::SameHit, {9, 3, 0, 0, 1}, u"保留范围的最小值（9）大于最大值（3），请重新设置！"},
    };
    for (const auto& c : reversed) {
        EXPECT_EQ(TMediaPairLines::MakeLine(c.kind, {"a", ChipA}, {"c", ChipB}, c.ranges, &error), QString());
        EXPECT_EQ(error, QString::fromUtf16(c.error));
        lines.clear();
        EXPECT_FALSE(TMediaPairLines::AllPairs(c.kind, media, c.ranges, lines, &error));
        EXPECT_TRUE(lines.isEmpty());
    }
}

TEST(MediaPairLines, TheConditionTextAndItsParts)
{
    const TMediaList media = {{"体坛周报", ChipA}, {"足彩310", ChipB}};
    const QStringList lines = {"体坛周报|" + ChipA + "-足彩310|" + ChipB + ":-2~2|-4~4"};
    const QString text = TMediaPairLines::ConditionText(media, lines);
    // The media list comes first, up to the semicolon, and then the pair lines, each closed by
    // CRLF.
    EXPECT_EQ(text, "体坛周报|" + ChipA + ",足彩310|" + ChipB + ";" + lines[0] + "\r\n");
    TMediaList m;
    QStringList l;
    TMediaPairLines::ReadConditionText(TSupFilter::EncodeSettings(text), m, l);
    EXPECT_EQ(m, media);
    EXPECT_EQ(l, lines);
    // A plain text is read as well as an encoded one. The empty part before the semicolon must
    // clear `m`, which still holds the media of the call before.
    TMediaPairLines::ReadConditionText(";" + lines[0], m, l);
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(l, lines);

    // Names and chips here hold no colon, so the first one starts the ranges and the cut leaves
    // the bare pair.
    const QString sameHit = "TD:" + lines[0].left(lines[0].indexOf(u':')) + ":3~9";
    // The key is the two names without chips, and a same-hit line loses its prefix too. Both kinds
    // thus get the same key for the same pair, which lets them share templates.
    EXPECT_EQ(TMediaPairLines::TemplateKey(TPairKind::Compare, lines[0]), QStringLiteral("体坛周报|足彩310"));
    EXPECT_EQ(TMediaPairLines::TemplateKey(TPairKind::SameHit, sameHit), QStringLiteral("体坛周报|足彩310"));
    EXPECT_EQ(TMediaPairLines::TemplateKey(TPairKind::Compare, u"no pair"), QString());
    EXPECT_EQ(TMediaPairLines::RangeText(TPairKind::Compare, lines[0]), QStringLiteral("-2~2|-4~4"));
    EXPECT_EQ(TMediaPairLines::RangeText(TPairKind::SameHit, sameHit), QStringLiteral("3~9"));
}

TEST(MediaPairLines, BothKindsShareOneTemplateFile)
{
    TestContext t;
    QDir(t.ctx().programFolder()).mkpath("data");
    TMediaTemplateFile file(t.path("data/ZCCompSet.mtm"), TTemplateKind::MediaCompare);
    const QString ab = "体坛周报|" + ChipA + "-足彩310|" + ChipB;
    const QString cd = "南方体育|" + ChipA + "-体坛周报|" + ChipB;
    QString error;
    ASSERT_TRUE(TMediaPairLines::ExportTemplate(
        TPairKind::Compare, {ab + ":-1~3|-3~5", cd + ":0~2|-2~4"}, file, QStringLiteral("对比"), &error));
    ASSERT_TRUE(TMediaPairLines::ExportTemplate(
        TPairKind::SameHit, {"TC:" + ab + ":2~6"}, file, QStringLiteral("同错"), &error));
    // A same-hit line has no second range, so the entry is filled up with 0 to 14.
    EXPECT_EQ(file.Entries(QStringLiteral("同错")), QList<TTemplateEntry>({{"体坛周报|足彩310", 2, 6, 0, 14}}));

    QStringList compare = {ab + ":-2~2|-4~4", "媒体X|" + ChipA + "-媒体Y|" + ChipB + ":-2~2|-4~4"};
    const QList<int> unchanged =
        TMediaPairLines::ApplyTemplate(TPairKind::Compare, compare, file, QStringLiteral("对比"));
    EXPECT_EQ(unchanged, QList<int>({1}));
    EXPECT_EQ(compare[0], ab + ":-1~3|-3~5");

    // A compare template on a same-hit line gives it its first range.
    QStringList sameHit = {"TD:" + ab + ":0~14"};
    EXPECT_TRUE(TMediaPairLines::ApplyTemplate(TPairKind::SameHit, sameHit, file, QStringLiteral("对比")).isEmpty());
    // Of the stored -1~3 and -3~5 only the first range fits a same-hit line. Its prefix "TD:"
    // stays as it was.
    EXPECT_EQ(sameHit[0], "TD:" + ab + ":-1~3");

    // No line in the template: every line is left, and all can go.
    QStringList none = {"媒体X|" + ChipA + "-媒体Y|" + ChipB + ":-2~2|-4~4",
                        "媒体Y|" + ChipA + "-媒体Z|" + ChipB + ":0~1|0~1"};
    const QList<int> all = TMediaPairLines::ApplyTemplate(TPairKind::Compare, none, file, QStringLiteral("对比"));
    EXPECT_EQ(all.size(), 2);
    // Removing by index has to allow for lines moving up: with 0 and 1 both given, none may be
    // left.
    TMediaPairLines::RemoveLines(none, all);
    EXPECT_TRUE(none.isEmpty());

    EXPECT_FALSE(
        TMediaPairLines::ExportTemplate(TPairKind::Compare, {ab + ":x~y|1~2"}, file, QStringLiteral("坏"), &error));
    // Nor does a reversed range go into a template.
    EXPECT_FALSE(
        TMediaPairLines::ExportTemplate(TPairKind::Compare, {ab + ":2~-2|1~2"}, file, QStringLiteral("坏"), &error));
    // Neither failed export may leave even an empty template of that name.
    EXPECT_FALSE(file.Templates().contains(QStringLiteral("坏")));
}
