#include "engine/model/ChipEigenModel.h"
#include "engine/model/CodeCheckModel.h"
#include "engine/model/DsChipModel.h"

#include <gtest/gtest.h>

TEST(CodeCheckModel, MasksCheckOnlyEnabledBoxes)
{
    TCodeCheckModel m;
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("YYYYYYYYYYYYYY"));
    m.EnableByMask(QStringLiteral("YYYnnYYYYYYYYY"));
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("YYYnnYYYYYYYYY"));
    EXPECT_FALSE(m.IsChecked(4));

    m.SetSelMask(QStringLiteral("nYYYY"));
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("nYYnnYYYYYYYYY"));
    m.SetChecked(4, true);
    EXPECT_FALSE(m.IsChecked(4));

    // The first enabled box decides "全".
    m.ToggleAll();
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("YYYnnYYYYYYYYY"));
    m.ToggleAll();
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("nnnnnnnnnnnnnn"));
    m.SetAllChecked(true);
    EXPECT_EQ(m.GetSelMask(), QStringLiteral("YYYnnYYYYYYYYY"));

    // A longer mask is read to its 14th character; only "Y" counts.
    m.EnableByMask(QStringLiteral("yYYYYYYYYYYYYYn"));
    EXPECT_FALSE(m.IsEnabled(1));
    EXPECT_TRUE(m.IsEnabled(14));
}

TEST(DsChipModel, CodeIsTheListTextsAndUnknownCharactersLeaveNoSelection)
{
    TDsChipModel m;
    EXPECT_EQ(m.GetCode(), QString(14, u'*'));
    EXPECT_TRUE(m.SetCode(QStringLiteral("310*1")));
    EXPECT_EQ(m.GetCode(), QStringLiteral("310*1") + QString(9, u'*'));
    m.SetCode(QStringLiteral("32"));
    EXPECT_EQ(m.Index(2), -1);
    EXPECT_EQ(m.GetCode(), QStringLiteral("30*1") + QString(9, u'*'));

    m.EnableByMask(QStringLiteral("nYYYYYYYYYYYYY"));
    m.SetCode(QStringLiteral("00"));
    m.SetAllIndex(3);
    EXPECT_EQ(m.GetCode(), QStringLiteral("3") + QString(13, u'3'));
    EXPECT_EQ(m.Index(1), 3);
    m.SetAllIndex(1);
    EXPECT_EQ(m.GetCode(), QStringLiteral("3") + QString(13, u'0'));
}

TEST(ChipEigenModel, TextReadsTheFirstTwoItemsAsStarAndOne)
{
    TChipEigenModel m;
    EXPECT_EQ(m.Items().size(), 11);
    EXPECT_EQ(m.GetEigenText(), QString(14, u'0'));

    m.SetChoices(QStringLiteral("首选\r\n次选\r\n末选\r\n"));
    EXPECT_EQ(m.Items(), QStringList({QStringLiteral("首选"), QStringLiteral("次选"), QStringLiteral("末选")}));
    EXPECT_EQ(m.GetEigenText(), QString(14, u'*'));

    m.EnableByMask(QStringLiteral("YYYn"));
    m.SetEigenText(QStringLiteral("*10*"));
    EXPECT_EQ(m.GetEigenText(), QStringLiteral("*10*") + QString(10, u'*'));
    EXPECT_EQ(m.Index(3), 2);

    // Item 2 does not exist with two items: no selection, read as "0".
    m.SetChoices(QStringLiteral("a\nb"));
    m.SetEigenText(QStringLiteral("x"));
    EXPECT_EQ(m.Index(1), -1);
    EXPECT_EQ(m.GetEigenText(), QStringLiteral("0") + QString(13, u'*'));
}
