/*
 * Checks the conversions between the forms of a bet on 14 matches: compact text, comma text,
 * digits, outcome masks and the packed 64-bit line. In a mask, outcome n is bit n, so 3 is 8, 1 is
 * 2, 0 is 1, all three together are 11, and an empty position is 0. Most tests compare a
 * conversion with masks written out by hand; others send random lines there and back, or check
 * that text accepted by CheckText is parsed as its items say.
 */
#include "engine/model/AChipFunc.h"

#include <QFile>
#include <QRandomGenerator>

#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"

#include <gtest/gtest.h>

namespace {

    // Positions not listed stay 0. The list may hold at most 14 values, since k is not checked
    // against the size of the array.
    TBinChipF masks(std::initializer_list<int> values)
    {
        TBinChipF m{};
        int k = 0;
        for (int v : values) {
            m[k++] = uint8_t(v);
        }
        return m;
    }

    // The parsers write only the positions they reach, so the zeroed array makes the rest of a
    // short text compare as empty.
    TBinChipF compact(const QString& text)
    {
        TBinChipF m{};
        TAChipFunc::CompactToMasks(QStringView(text), m);
        return m;
    }

    TBinChipF comma(const QString& text)
    {
        TBinChipF m{};
        TAChipFunc::CommaTextToMasks(QStringView(text), m);
        return m;
    }

    const QString kExample = QStringLiteral("3(01)#3(013)1*0#1133(03)");
    // Item by item: "(01)" is 1 + 2 = 3, "#" is 0, "(013)" and "*" are both 11, and "(03)" is 1 +
    // 8 = 9.
    const TBinChipF kExampleMasks = masks({8, 3, 0, 8, 11, 2, 11, 1, 0, 2, 2, 8, 8, 9});

} // namespace

TEST(BetText, CompactExampleParsesAndWritesBack)
{
    EXPECT_EQ(compact(kExample), kExampleMasks);
    // "*" on input comes back as "(013)".
    EXPECT_EQ(TAChipFunc::MasksToCompact(kExampleMasks), QStringLiteral("3(01)#3(013)1(013)0#1133(03)"));
    EXPECT_EQ(TAChipFunc::MasksToCommaText(kExampleMasks), QStringLiteral("3,01,#,3,013,1,013,0,#,1,1,3,3,03"));
    EXPECT_EQ(comma(TAChipFunc::MasksToCommaText(kExampleMasks)), kExampleMasks);
}

TEST(BetText, BetCountSkipsEmptyPositionsButSummaryDoesNot)
{
    // The choices multiply to 2 · 3 · 3 · 2 = 36, with the two empty positions left out.
    EXPECT_EQ(TAChipFunc::BetCount(kExampleMasks), 36);
    // The summary multiplies every position, so one empty position makes it 0 bets. The 18 is the
    // sum of the outcomes chosen in all positions.
    EXPECT_EQ(TAChipFunc::MasksSummary(kExampleMasks), QStringLiteral("选号个数 18，共 0 注"));
    // With every position skipped the product is the empty one, 1.
    EXPECT_EQ(TAChipFunc::BetCount(TBinChipF{}), 1);
    // All three outcomes in 14 matches make 3^14 bets.
    EXPECT_EQ(TAChipFunc::BetCount(TAChipFunc::FillAllMasks()), 4782969);
}

TEST(BetText, TextCountsAndSummaries)
{
    struct Case
    {
        QString text;
        int64_t count;
        QString summary;
    };
    // The text counts multiply the lengths of the items without expanding them, so "*" and "#"
    // count as one each: "3*1(013)" gives 1 · 1 · 1 · 3 = 3. An item of three characters is
    // reported as a triple, one of two as a double.
    const Case cases[] = {
        {QStringLiteral("3*1(013)"), 3, QStringLiteral("1 个三选，0 个双选，共 3 注")},
        {QStringLiteral("3(01)#(13)"), 4, QStringLiteral("0 个三选，2 个双选，共 4 注")},
        {QStringLiteral("3,01,#,013"), 6, QStringLiteral("1 个三选，1 个双选，共 6 注")},
        {QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)(013)"),
         4782969,
         QStringLiteral("14 个三选，0 个双选，共 4782969 注")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TAChipFunc::TextBetCount(c.text), c.count);
        EXPECT_EQ(TAChipFunc::TextSummary(c.text), c.summary);
    }
}

TEST(BetText, CommaParserStopsAtFourteenItems)
{
    // Fifteen items; the last "0" must not be written past the end of the array.
    const TBinChipF m = comma(QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1,0"));
    EXPECT_EQ(m, masks({8, 2, 1, 8, 2, 1, 8, 2, 1, 8, 2, 1, 8, 2}));
    // Blanks and unknown characters are ignored; "#" empties the item; "*" is every outcome.
    EXPECT_EQ(comma(QStringLiteral(" 3 , 1x0 ,#,*")), masks({8, 3, 0, 11}));
}

TEST(BetText, ParsersLeaveUnreachedPositionsAlone)
{
    TBinChipF m;
    // 5 differs from every mask these texts produce, so it marks the positions the parser never
    // wrote.
    m.fill(5);
    TAChipFunc::CompactToMasks(QStringView(u"31"), m);
    EXPECT_EQ(m, masks({8, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
    m.fill(5);
    TAChipFunc::CommaTextToMasks(QStringView(u"3,1"), m);
    EXPECT_EQ(m, masks({8, 2, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
}

TEST(BetText, CompactParserRepeatsLastValueForStrayCharacters)
{
    // A stray character outside a group writes the last single value again; inside a group it adds it.
    EXPECT_EQ(compact(QStringLiteral("3x1")), masks({8, 8, 2}));
    // Before any outcome has been read the repeated value is 0, so the "x" takes up an empty
    // position of its own.
    EXPECT_EQ(compact(QStringLiteral("x3")), masks({0, 8}));
    // The repeated value is the "0" just read inside the group, not the "1" before it, so the
    // group stays 1 and does not become 1 + 2 = 3.
    EXPECT_EQ(compact(QStringLiteral("1(0x)")), masks({2, 1}));
    // Text beyond the 14th item is ignored.
    EXPECT_EQ(compact(QStringLiteral("333333333333331111")), masks({8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
}

TEST(BetText, ByteAndStringParsersAgree)
{
    const QStringList texts = {
        kExample, QStringLiteral("3,01,#,3,013,1,*,0,#,1,1,3,3,03"), QStringLiteral("3x(1y)"), QString()};
    for (const QString& t : texts) {
        TBinChipF fromString{};
        TBinChipF fromBytes{};
        TAChipFuncBase::TextToMasks(QStringView(t), fromString);
        // A QByteArrayView owns nothing, so the bytes need a named variable that lives through the
        // parse.
        const QByteArray bytes = t.toLatin1();
        TAChipFuncBase::TextToMasks(QByteArrayView(bytes), fromBytes);
        EXPECT_EQ(fromString, fromBytes) << t.toStdString();
    }
}

TEST(BetText, RandomLinesRoundTripThroughBothTextForms)
{
    QRandomGenerator rng(20261216);
    for (int i = 0; i < 5000; ++i) {
        TBinChipF m;
        for (auto& b : m) {
            // Keeps only the bits of outcomes 0, 1 and 3, the ones these texts name: a random 15
            // becomes 11, and 4 becomes 0.
            b = uint8_t(rng.bounded(16)) & CurLotDef::AllOutcomesMask;
        }
        EXPECT_EQ(compact(TAChipFunc::MasksToCompact(m)), m);
        EXPECT_EQ(comma(TAChipFunc::MasksToCommaText(m)), m);
        EXPECT_EQ(PackedLine::toMasks(PackedLine::fromMasks(m)), m);
        EXPECT_EQ(TAChipFuncBase::CommaToCompactText(TAChipFunc::MasksToCommaText(m)), TAChipFunc::MasksToCompact(m));
    }
}

TEST(BetText, CompactAndCommaConversions)
{
    EXPECT_EQ(TAChipFuncBase::CompactToCommaText(u"3(01)#"), QStringLiteral("3,01,#"));
    EXPECT_EQ(TAChipFuncBase::CompactToCommaText(u"3"), QStringLiteral("3"));
    EXPECT_EQ(TAChipFuncBase::CompactToCommaText(u"3,1"), QStringLiteral("3,1"));
    // An empty item between commas turns into "#", so the items after it keep their positions.
    EXPECT_EQ(TAChipFuncBase::CommaToCompactText(u"3,01,,#"), QStringLiteral("3(01)##"));
    // Text without a comma counts as compact already and is returned unchanged.
    EXPECT_EQ(TAChipFuncBase::CommaToCompactText(u"301"), QStringLiteral("301"));
    EXPECT_EQ(TAChipFunc::TextToStrArray(u"3(01)#"), QStringList({"3", "01", "#"}));
    // A trailing comma opens no third item.
    EXPECT_EQ(TAChipFunc::TextToLines(u"3,01,"), QStringList({"3", "01"}));
    EXPECT_TRUE(TAChipFunc::TextToLines(u"").isEmpty());
}

TEST(BetText, CheckTextMessages)
{
    struct Case
    {
        QString text;
        int matchCount;
        QString message;
    };
    // An empty message means the text passes. Illegal characters are reported before a wrong
    // number of items: "3,1" is far too short, yet the comma is named. Match and character numbers
    // in the messages start at 1, so in "(01((13)" the second "(" is character 4.
    const Case cases[] = {
        {QStringLiteral("3(01)#3(013)1*0#1133(03)"), 14, QString()},
        {QStringLiteral("3333333333333"), 14, QStringLiteral("3333333333333 包含 13 场比赛结果！")},
        {QStringLiteral("3333333333333"), 13, QString()},
        // Fourteen items pass the count test whatever the match count is.
        {QStringLiteral("33333333333333"), 9, QString()},
        {QStringLiteral("3333333333332"), 14, QStringLiteral("3333333333332 包含非法字符：2")},
        {QStringLiteral("3,1"), 14, QStringLiteral("3,1 包含非法字符：,")},
        {QStringLiteral("()3333333333333"), 14, QStringLiteral("()3333333333333 中第 1 场结果()错误！")},
        {QStringLiteral("(01331)3333333333333"), 14, QStringLiteral("(01331)3333333333333 中第 1 场结果(01331)错误！")},
        {QStringLiteral("33333333333333"), 0, QString()},
        // Groups the parser would read otherwise: left open, opened inside another, closed unopened.
        {QStringLiteral("3333333333333(01"), 14, QStringLiteral("3333333333333(01 中第 14 个字符“(”没有对应的“)”！")},
        {QStringLiteral("(01((13)#############"),
         14,
         QStringLiteral("(01((13)############# 中第 4 个字符“(”出现在括号内！")},
        {QStringLiteral("3333333333333)"), 13, QStringLiteral("3333333333333) 中第 14 个字符“)”没有对应的“(”！")},
        // An empty group at the end is a position its items do not show.
        {QStringLiteral("3333333333333()"), 13, QStringLiteral("3333333333333() 中第 14 场结果()错误！")},
        // More than 14 items never pass, whatever the match count.
        {QStringLiteral("333333333333333"), 15, QStringLiteral("333333333333333 包含 15 场比赛结果！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TAChipFunc::CheckText(c.text, c.matchCount), c.message);
    }

    // The texts of the reproducer files.
    const std::pair<const char*, int> files[] = {
        {"text_unclosed_group.txt", 14}, {"text_nested_group.txt", 14}, {"text_empty_group_last.txt", 13}};
    for (const auto& [name, matchCount] : files) {
        QFile file(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QLatin1StringView(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // A line end at the end of the file would otherwise reach CheckText as one more character
        // and be a reason of its own to reject the text.
        const QString text = QString::fromLatin1(file.readAll()).trimmed();
        EXPECT_FALSE(TAChipFunc::CheckText(text, matchCount).isEmpty()) << name;
    }
}

TEST(BetText, EveryCheckedTextParsesToTheOutcomesOfItsItems)
{
    // Texts near valid ones: items of one character or groups, then a few characters changed,
    // dropped or added.
    static const char alphabet[] = "#*013()";
    // The fixed seed gives the same texts in every run, so a failure can be repeated.
    QRandomGenerator rng(34);
    int accepted = 0;
    for (int i = 0; i < 40000; ++i) {
        QString text;
        // 12 to 15 items, so counts on both sides of the limit of 14 turn up.
        const int items = 12 + int(rng.bounded(4));
        for (int k = 0; k < items; ++k) {
            if (rng.bounded(3) == 0) {
                text += u'(';
                const int n = 1 + int(rng.bounded(4));
                for (int j = 0; j < n; ++j) {
                    text += QLatin1Char("#*013"[rng.bounded(5)]);
                }
                text += u')';
            } else {
                text += QLatin1Char("#*013"[rng.bounded(5)]);
            }
        }
        // Up to two edits. Some texts stay as built, others end up with open, nested or empty
        // groups.
        for (int edits = int(rng.bounded(3)); edits > 0 && !text.isEmpty(); --edits) {
            const qsizetype at = rng.bounded(int(text.size()));
            switch (rng.bounded(3)) {
            case 0:
                // The bound 7 covers the characters of alphabet and leaves out its terminating
                // zero.
                text[at] = QLatin1Char(alphabet[rng.bounded(7)]);
                break;
            case 1:
                text.remove(at, 1);
                break;
            default:
                text.insert(at, QLatin1Char(alphabet[rng.bounded(7)]));
                break;
            }
        }
        // In about a third of the rounds 12 to 15 matches are asked for, which lets some shorter
        // texts pass too.
        const int matchCount = int(rng.bounded(3)) == 0 ? int(12 + rng.bounded(4)) : 14;
        if (!TAChipFunc::CheckText(text, matchCount).isEmpty()) {
            continue;
        }
        ++accepted;
        // The expected masks come from the item split, a different route through the text than
        // CompactToMasks takes.
        const QStringList itemTexts = TAChipFunc::TextToStrArray(text);
        TBinChipF m;
        // 0x55 has bits set that no outcome uses, so an untouched position cannot be mistaken for
        // a parsed one.
        m.fill(0x55);
        TAChipFunc::CompactToMasks(QStringView(text), m);
        for (int k = 0; k < 14; ++k) {
            uint8_t want = 0x55; // a position no item names keeps what it held
            if (k < itemTexts.size()) {
                want = 0;
                for (QChar c : itemTexts[k]) {
                    // The characters of an item are united: "#" adds nothing, "*" adds 11, and
                    // "03" gives 1 | 8 = 9.
                    want |= c == u'*' ? CurLotDef::AllOutcomesMask : c == u'#' ? 0 : CurLotDef::charToMask(c.unicode());
                }
            }
            ASSERT_EQ(m[k], want) << text.toStdString() << " at match " << k + 1;
        }
    }
    // Rejected texts are skipped, so without this the test could pass having compared next to
    // nothing.
    EXPECT_GT(accepted, 5000);
}

TEST(BetText, CountsOfHugeTextsStopAtTheirCap)
{
    // About ten million characters in three groups: the product of their lengths is past 2^63.
    const QString text = u'(' + QString(1 << 20, u'0') + QStringLiteral(")(") + QString(1 << 20, u'1') +
                         QStringLiteral(")(") + QString(8 << 20, u'3') + u')';
    // The lengths multiply to 2^20 · 2^20 · 2^23 = 2^63, one more than int64_t can hold. The first
    // two groups alone reach the cap of 2^40, so the count has to stop there instead of
    // multiplying on.
    const int64_t cap = int64_t(1) << 40;
    EXPECT_EQ(TAChipFunc::TextBetCount(text), cap);
    // Groups this long are neither doubles nor triples, so both of those counts are 0.
    EXPECT_EQ(TAChipFunc::TextSummary(text), QStringLiteral("0 个三选，0 个双选，共 %1 注").arg(cap));
    // An empty item still makes the product 0.
    EXPECT_EQ(TAChipFunc::TextBetCount(QStringLiteral("3,,1")), 0);
}

TEST(BetModel, DigitConversions)
{
    // The digit 9 marks a match without a choice: "#" in each text form and mask 0.
    TBinChipD d = {3, 1, 0, 3, 9, 1, 0, 3, 1, 0, 3, 1, 0, 3};
    EXPECT_EQ(TAChipFunc::DigitsToStr(d), QStringLiteral("3103#103103103"));
    // Outcome 3 counts as big, 0 and 1 as small; in the odd-even form below, 3 and 1 are odd.
    EXPECT_EQ(TAChipFunc::DigitsToBigSmallStr(d), QStringLiteral("1001#001001001"));
    EXPECT_EQ(TAChipFunc::DigitsToOddEvenStr(d), QStringLiteral("1101#101101101"));
    const TBinChipF m = TAChipFunc::DigitsToMasks(d);
    EXPECT_EQ(m, masks({8, 2, 1, 8, 0, 2, 1, 8, 2, 1, 8, 2, 1, 8}));
    EXPECT_EQ(TAChipFunc::MasksToDigits(m), d);
    // Of several outcomes the highest is taken: 3 holds 0 and 1 and gives 1, 11 gives 3. An empty
    // mask gives 9.
    EXPECT_EQ(TAChipFunc::MasksToDigits(masks({3, 11, 0})), (TBinChipD{1, 3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}));

    TBinChipD fromStr;
    fromStr.fill(7);
    TAChipFunc::StrToDigits(u"31x0", fromStr);
    // An unknown character is stored as 0, and the places after the end of the text keep their 7.
    EXPECT_EQ(fromStr, (TBinChipD{3, 1, 0, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));

    // Only the 9s of the reference matter. They blank the matches at both ends, while the 0s leave
    // the digits of d alone.
    const TBinChipD ref = {9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    const TBinChipD kept = TAChipFunc::CopyKeepSkips(d, ref);
    EXPECT_EQ(kept[0], 9);
    EXPECT_EQ(kept[1], 1);
    EXPECT_EQ(kept[13], 9);
}

TEST(BetModel, MaskArithmetic)
{
    const TBinChipF a = masks({11, 3, 0, 8});
    const TBinChipF b = masks({2, 10, 1, 8});
    // Clears the outcomes of b from a: 11 without 2 is 9, and 3 without 10 is 1.
    EXPECT_EQ(TAChipFunc::SubtractMasks(a, b), masks({9, 1, 0, 0}));
    EXPECT_EQ(TAChipFunc::OrMasks(a, b), masks({11, 11, 1, 8}));
    EXPECT_EQ(TAChipFunc::AndMasks(a, b), masks({2, 2, 0, 8}));
    // The flag decides about the third position, which is empty in a but 1 in b: false leaves it
    // empty, true gives 1.
    EXPECT_EQ(TAChipFunc::XorMasks(a, b, false), masks({9, 9, 0, 0}));
    EXPECT_EQ(TAChipFunc::XorMasks(a, b, true), masks({9, 9, 1, 0}));
    EXPECT_EQ(TAChipFunc::MasksUnion(a), 11);
    // Each outcome brings in the other one of its parity: 8 (outcome 3) becomes 2 + 8 = 10, and 3
    // (outcomes 0 and 1) becomes 15. Empty stays empty.
    EXPECT_EQ(TAChipFunc::WidenOddEven(masks({3, 8, 0})), masks({15, 10, 0}));
    // Here the pairs are 0 with 1 and 2 with 3, so 1 becomes 3 and 8 becomes 4 + 8 = 12.
    EXPECT_EQ(TAChipFunc::WidenBigSmall(masks({1, 8, 0})), masks({3, 12, 0}));
    // An empty mask counts as single too, so a caller cannot conclude that an outcome is present.
    for (int mask = 0; mask < 16; ++mask) {
        EXPECT_EQ(TAChipFunc::IsSingleMask(uint8_t(mask)),
                  mask == 0 || mask == 1 || mask == 2 || mask == 4 || mask == 8);
    }
}

TEST(BetModel, FlagsAndBitStrings)
{
    // Flags are numbered from 1 and bits from 0: bits 0 and 13 set flags 1 and 14.
    const TArrFlag f = TAChipFuncBase::IntToFlags(0b10000000000001);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(f[14], 1);
    EXPECT_EQ(f[7], 0);
    // Character i sets bit i, and "1" counts like "Y": 1 + 4 + 8 = 11.
    EXPECT_EQ(TAChipFuncBase::FlagStrToBits(u"YnY1"), 0b1011);
    EXPECT_EQ(TAChipFunc::DigitStrToBits(u"013"), 0b1011);
    // Here the lower-case "y" blanks its match just as "n" does, and the fifth digit, beyond the
    // end of the flags, is kept.
    EXPECT_EQ(TAChipFunc::ApplyMatchMask(u"31013", u"YnYy"), QStringLiteral("3#0#3"));
    EXPECT_EQ(TAChipFunc::BetStrToMasks(u"3102"), masks({8, 2, 1, 0}));
    EXPECT_TRUE(TAChipFunc::IsBetStr(u"31031031031031"));
    // One digit short of 14. The line after has the right length but contains a 2.
    EXPECT_FALSE(TAChipFunc::IsBetStr(u"3103103103103"));
    EXPECT_FALSE(TAChipFunc::IsBetStr(u"31031031031032"));
    // The union of the listed bets, taken only where the flags say "Y" or "y".
    EXPECT_EQ(TAChipFunc::BetListToMasks(u"31,10", u"YY,yn"), masks({10, 2}));
    // Two bets with only one set of flags give an empty result, not a partial one.
    EXPECT_EQ(TAChipFunc::BetListToMasks(u"31,10", u"YY"), TBinChipF{});
    EXPECT_EQ(TAChipFunc::FirstMaskOfText(u"013,1"), 11);
}

TEST(BetModel, ItemHelpers)
{
    // The last argument decides what an empty item or "#" lacks: nothing when false, all three
    // outcomes when true.
    EXPECT_EQ(TAChipFunc::MissingOutcomes({"3", "#", "", "01"}, false), QStringList({"01", "", "", "3"}));
    EXPECT_EQ(TAChipFunc::MissingOutcomes({"#", ""}, true), QStringList({"013", "013"}));
    // First means first as written, so "(130)" gives 1. The rest, "30", goes to OtherChoices,
    // where an item with nothing left becomes "#".
    EXPECT_EQ(TAChipFunc::FirstChoices(u"3(01)(130)"), QStringLiteral("3,0,1"));
    EXPECT_EQ(TAChipFunc::OtherChoices(u"3(01)(130)"), QStringLiteral("#,1,30"));
    TBinChipF same{};
    // Only the first item counts. "01" is 3 and fills all 14 positions; the "3" after it is
    // ignored.
    TAChipFunc::CommaTextToSameMasks(u"01,3", same);
    for (uint8_t b : same) {
        EXPECT_EQ(b, 3);
    }
}

TEST(BetModel, PairTexts)
{
    EXPECT_EQ(TAChipFuncBase::JoinTexts(u" 31 ", u" 10 "), QStringLiteral("31 + 10"));
    EXPECT_EQ(TAChipFuncBase::JoinTexts(u"31", u"  "), QStringLiteral("31"));
    QString a;
    QString b;
    EXPECT_FALSE(TAChipFuncBase::SplitTexts(u"   ", a, b));
    // The split is made at the first "+" only; later ones stay in the second part.
    ASSERT_TRUE(TAChipFuncBase::SplitTexts(u" 31 + 10 + 3", a, b));
    EXPECT_EQ(a, QStringLiteral("31"));
    EXPECT_EQ(b, QStringLiteral("10 + 3"));
    ASSERT_TRUE(TAChipFuncBase::SplitTexts(u"31", a, b));
    EXPECT_EQ(a, QStringLiteral("31"));
    // b still held "10 + 3" from the call before, so a text without "+" has to clear it.
    EXPECT_TRUE(b.isEmpty());
    // The second part is cut to 500 characters.
    ASSERT_TRUE(TAChipFuncBase::SplitTexts(QStringLiteral("1+") + QString(600, u'3'), a, b));
    EXPECT_EQ(b.size(), 500);
}

TEST(PackedLine, CountsSharedMatches)
{
    const TBinChipD bet = {3, 1, 0, 3, 1, 0, 3, 1, 0, 3, 1, 0, 3, 9};
    const uint64_t packedBet = PackedLine::fromDigits(bet);
    EXPECT_EQ(PackedLine::toMasks(packedBet), TAChipFunc::DigitsToMasks(bet));
    // The final 9 packs to an empty position, which is not counted as used.
    EXPECT_EQ(PackedLine::usedMatches(packedBet), 13);
    const uint64_t chip = PackedLine::fromMasks(masks({8, 8, 8, 11, 0, 1, 3}));
    // A match is shared when bet and chip have an outcome in common there: the first (3 in 8), the
    // fourth (3 in 11) and the sixth (0 in 1). Positions empty on either side share nothing.
    EXPECT_EQ(PackedLine::sharedMatches(packedBet, chip), 3);
}
