/*
 * Checks the conversion of a bet list to fewer matches, the menu captions that go with it and the
 * export of chosen matches as text. A record has 14 places, and "#" marks a match that is left
 * out. The conversion replaces a record by one record for each choice of the matches to keep and
 * writes the result into the same list, so the tests compare the list's bytes before and after
 * whenever it is cancelled or refused.
 */
#include "engine/builder/ResultConvert.h"

#include <QFile>
#include <QSet>

#include "CancelAt.h"
#include "TestContext.h"
#include "engine/base/Progress.h"
#include "engine/builder/ResultMenuCaptions.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/ChipStreamTestUtil.h"

#include <gtest/gtest.h>

namespace {

    using C = TResultMenuCaptions;

    // Item k promises n - k of n matches and shows only while that leaves at least one: with 9
    // matches item 8 gives 1 and item 9 is hidden, with 1 match even item 1 is.
    TEST(ResultMenuCaptions, FollowTheNumberOfSelectedMatches)
    {
        // 14 matches: all ten shrink items, "中14保13缩水" down to "中14保4缩水".
        for (int k = 1; k <= C::ShrinkItemCount; ++k) {
            EXPECT_TRUE(C::ShrinkItemVisible(k, 14));
            EXPECT_EQ(C::ShrinkItem(k, 14), QStringLiteral("中14保%1缩水").arg(14 - k));
        }
        EXPECT_EQ(C::ConvertItem(14), QStringLiteral("14场转9场结果"));
        // No selection, 14 and 9 all give the caption for 9 matches, while 12 names its own
        // number.
        EXPECT_EQ(C::ConvertItem(0), QStringLiteral("14场转9场结果"));
        EXPECT_EQ(C::ConvertItem(12), QStringLiteral("14场转12场结果"));
        // The number of bets is twice the number of matches: 28 for 14, 18 for 9.
        EXPECT_EQ(C::ValidateItem(14), QStringLiteral("28注校验选注"));

        // 9 matches: items 1 to 8, "中9保8缩水" down to "中9保1缩水".
        for (int k = 1; k <= C::ShrinkItemCount; ++k) {
            EXPECT_EQ(C::ShrinkItemVisible(k, 9), k <= 8) << k;
        }
        EXPECT_EQ(C::ShrinkItem(1, 9), QStringLiteral("中9保8缩水"));
        EXPECT_EQ(C::ShrinkItem(8, 9), QStringLiteral("中9保1缩水"));
        EXPECT_EQ(C::ConvertItem(9), QStringLiteral("14场转9场结果"));
        EXPECT_EQ(C::ValidateItem(9), QStringLiteral("18注校验选注"));

        EXPECT_EQ(C::DesignShrinkItem(10), QStringLiteral("中14保4缩水"));
        // These captions take no match count: the design item always starts from 14, so item 10
        // gives 14 - 10 = 4, and the free item keeps the letter N.
        EXPECT_EQ(C::FreeShrinkItem(2), QStringLiteral("中N保N-2缩水"));
        EXPECT_EQ(C::AutoConvertItem(8), QStringLiteral("转8场"));
        EXPECT_FALSE(C::ShrinkItemVisible(1, 1));
    }

    int hashes(const QString& text)
    {
        // The number of matches left out; a record converted to 8 matches has 14 - 8 = 6.
        return int(text.count(u'#'));
    }

    TEST(ResultConvert, EightOfOneFullSingleAreAllItsEightMatchSubsets)
    {
        TestContext t{AddEngineStartupSteps};
        TChipStream list;
        ASSERT_EQ(list.AddBet(u"31031031031031"), 1);
        QString error;
        ASSERT_TRUE(TResultConvert::ToMatchCount(list, 8, &error)) << error.toStdString();
        // Choosing 8 of 14 matches gives 3003 ways. The source is a single bet, so each record
        // counts as one bet and none is a compound.
        ASSERT_EQ(list.RecordCount(), 3003);
        EXPECT_EQ(list.TotalBets(), 3003);
        EXPECT_EQ(list.CompoundCount(), 0);
        QStringList lines;
        list.ToStrings(lines, false);
        QSet<QString> distinct;
        for (const QString& line : lines) {
            ASSERT_EQ(line.size(), 14) << line.toStdString();
            EXPECT_EQ(hashes(line), 6) << line.toStdString();
            for (int k = 0; k < 14; ++k) {
                // A place is either left out or keeps the source's outcome; the conversion may not
                // move or change one.
                EXPECT_TRUE(line[k] == u'#' || line[k] == QStringView(u"31031031031031")[k]);
            }
            distinct.insert(line);
        }
        // As the lines all have six "#" and otherwise follow the source, 3003 different ones are
        // the complete set of choices.
        EXPECT_EQ(distinct.size(), 3003);
        // Increasing order of the choice, match 1 the highest bit: the last six matches first.
        EXPECT_EQ(lines.first(), QStringLiteral("######31031031"));
        EXPECT_EQ(lines.last(), QStringLiteral("31031031######"));
    }

    TEST(ResultConvert, RecordsWithFewMatchesStayAndEmptyOnesGo)
    {
        TestContext t{AddEngineStartupSteps};
        TChipStream list;
        ASSERT_GT(list.AddBet(u"3(10)1###########"), 0); // 3 matches: kept as it is
        ASSERT_GT(list.AddBet(u"##############"), -1);   // no match: dropped
        ASSERT_GT(list.AddBet(u"(31)10#########0#"), 0); // 4 matches to 3: four records
        QString error;
        ASSERT_TRUE(TResultConvert::ToMatchCount(list, 3, &error)) << error.toStdString();
        QStringList lines;
        list.ToStrings(lines, false);
        // Brackets come back with the outcomes ascending, so (10) reads (01) and (31) reads (13).
        // The last four lines leave out the first, second, third and fourth selected match of the
        // third record in turn.
        EXPECT_EQ(lines,
                  QStringList({"3(01)1###########",
                               "#10#########0#",
                               "(13)#0#########0#",
                               "(13)1##########0#",
                               "(13)10###########"}));
        // The untouched record has 2 bets. The line that lost its bracket has 1, and the three
        // that kept it have 2 each, which with the first makes four compounds.
        EXPECT_EQ(list.TotalBets(), 2 + 1 + 2 + 2 + 2);
        EXPECT_EQ(list.CompoundCount(), 4);
    }

    TEST(ResultConvert, CancelLeavesTheListAsItWas)
    {
        TestContext t{AddEngineStartupSteps};
        TChipStream list;
        // Enough records for the progress to reach position 300, where the cancel strikes.
        for (int i = 0; i < 600; ++i) {
            ASSERT_EQ(list.AddBet(u"31031031031031"), 1);
        }
        const QByteArray before = list.Bytes();
        t.ctx().setProgressFactory([] {
            return std::make_unique<CancelAt>(300);
        });
        // Filled beforehand to show that a cancel empties the text: this is how a caller tells it
        // from a failure, since both return false.
        QString error = QStringLiteral("x");
        EXPECT_FALSE(TResultConvert::ToMatchCount(list, 8, &error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_EQ(list.Bytes(), before);
    }

    // 100,000 records of 14 matches to 7 would be 343 million records (4.8 GB): refused before anything
    // is reserved, the list as it was.
    TEST(ResultConvert, AResultBeyondWhatAListMayBuildIsRefused)
    {
        TestContext t{AddEngineStartupSteps};
        TChipStream list;
        for (int i = 0; i < 100000; ++i) {
            ASSERT_EQ(list.AddBet(u"31031031031031"), 1);
        }
        // 100,000 times 3432 choices is 343,200,000, above the limit the message names, and -1
        // stands for that. Keeping 13 gives only 14 choices each, or 1,400,000 records.
        EXPECT_EQ(TResultConvert::ConvertedRecordCount(list, 7), -1);
        EXPECT_EQ(TResultConvert::ConvertedRecordCount(list, 13), 1400000);
        const QByteArray before = list.Bytes();
        QString error;
        EXPECT_FALSE(TResultConvert::ToMatchCount(list, 7, &error));
        EXPECT_EQ(error, QStringLiteral("转换后的投注结果超过 76695844 条，无法转换！"));
        EXPECT_EQ(list.Bytes(), before);
    }

    TEST(ResultConvert, MaskKeepsTheChosenMatchesWithOrWithoutFill)
    {
        const QString mask = QStringLiteral("YYYnnnnnnnnnnn");
        // Without fill the places not marked Y vanish; with fill each becomes "#", so the text
        // keeps its 14 places.
        EXPECT_EQ(TResultConvert::MaskText(u"31031031031031", mask, false), QStringLiteral("310"));
        EXPECT_EQ(TResultConvert::MaskText(u"31031031031031", mask, true), QStringLiteral("310###########"));
        // Groups, not characters: a compound keeps its brackets, a missing match gives "#".
        EXPECT_EQ(TResultConvert::MaskText(u"(31)#031031031031", mask, false), QStringLiteral("(31)#0"));
        EXPECT_EQ(TResultConvert::MaskText(u"31031031031031", u"nnnnnnnnnnnnnY", false), QStringLiteral("1"));
        // Places beyond the end of the mask count as not chosen, so an empty mask leaves out all
        // 14.
        EXPECT_EQ(TResultConvert::MaskText(u"31031031031031", u"", true), QString(14, u'#'));
    }

    TEST(ResultConvert, ExportWritesOneMaskedLinePerRecord)
    {
        TestContext t{AddEngineStartupSteps};
        TChipStream list;
        ASSERT_EQ(list.AddBet(u"31031031031031"), 1);
        ASSERT_EQ(list.AddBet(u"00000000000000"), 1);
        const QString file = t.path(QStringLiteral("N-2024001.txt"));
        QString error;
        ASSERT_TRUE(TResultConvert::ExportMatches(list, QStringLiteral("YYYnnnnnnnnnnn"), false, file, &error));
        // Every line ends with CR LF, the last one too.
        EXPECT_EQ(readFile(file), QByteArray("310\r\n000\r\n"));
        ASSERT_TRUE(TResultConvert::ExportMatches(list, QStringLiteral("YYYnnnnnnnnnnn"), true, file, &error));
        // Same file name as before: the second export replaces the first and does not append to
        // it.
        EXPECT_EQ(readFile(file), QByteArray("310###########\r\n000###########\r\n"));
        // The folder does not exist, so the export has to fail with a text.
        EXPECT_FALSE(
            TResultConvert::ExportMatches(list, QStringLiteral("Y"), true, t.path("no/such/dir/x.txt"), &error));
        EXPECT_FALSE(error.isEmpty());
    }

} // namespace
