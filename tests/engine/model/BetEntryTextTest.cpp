/*
 * Checks the text helpers behind bet entry: cleaning a typed code, bracketing groups of outcomes,
 * deciding what a key press does, and converting odds between cells and text with hashes. The
 * helpers are static and are given their whole input, so the order of the cases does not matter.
 * The first two tests keep their inputs as UTF-16 literals, turn them into QString inside the loop
 * and print the input of a failed case.
 */
#include "engine/model/BetEntryText.h"

#include <gtest/gtest.h>

namespace {

    struct TextCase
    {
        const char16_t* input;
        const char16_t* expected;
    };

} // namespace

TEST(BetEntryText, CleanCodeKeepsOnlyBetCharactersAndAtMost14)
{
    // Brackets are dropped too, so 3(01) loses its grouping and becomes 301. The fourth text has
    // 17 characters and is cut to its first 14.
    const TextCase cases[] = {
        {u"  3 1 0 # * ", u"310#*"},
        {u"3a1b2c0", u"310"},
        {u"3(01)", u"301"},
        {u"31031031031031310", u"31031031031031"},
        {u"", u""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TBetEntryText::CleanCode(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
    }
}

TEST(BetEntryText, DigitsToBracketTextBracketsGroupsOfTwoToFour)
{
    // Comma, space, minus and underscore separate groups. An empty group becomes #, also after a
    // trailing comma, so "310," gives (310)#.
    const TextCase cases[] = {
        {u"310,30,0", u"(310)(30)0"},
        {u"310,,3", u"(310)#3"},
        {u"3 1-0_13", u"310(13)"},
        {u"310,", u"(310)#"},
        {u"", u"#"},
        // A compact text is one group: bracketed only at 2 to 4 characters.
        {u"31", u"(31)"},
        {u"3(01)#", u"3(01)#"},
        {u"31031031031031", u"31031031031031"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(TBetEntryText::DigitsToBracketText(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.input).toStdString();
    }
}

TEST(BetEntryText, InputKeysTypeCommasUpToTheLimitThenConfirm)
{
    using Key = TBetEntryText::InputKey;
    // The name counts commas, not outcomes: 13 outcomes joined by 12 commas, one below the limit
    // of 13 passed to InputKeyAction.
    const QString twelve = QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3");
    const QString thirteen = twelve + QStringLiteral(",1");
    struct Case
    {
        QChar key;
        QString text;
        Key expected;
    };
    const Case cases[] = {
        {u'3', QString(), Key::Pass},
        {u'#', QString(), Key::Pass},
        {u'(', QString(), Key::Pass},
        {u'*', QString(), Key::Pass},
        {u'\b', QString(), Key::Pass},
        {QChar(22), QString(), Key::Pass},   // Ctrl+V
        {QChar(1), QString(), Key::Swallow}, // Ctrl+A
        {u'2', QString(), Key::Swallow},
        {u'a', QString(), Key::Swallow},
        {u' ', twelve, Key::Comma},
        {u'-', twelve, Key::Comma},
        {u'_', twelve, Key::Comma},
        {u'\r', twelve, Key::Comma},
        {u',', thirteen, Key::Confirm},
        {u'\r', thirteen, Key::Confirm},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TBetEntryText::InputKeyAction(c.key, c.text, 13), c.expected)
            << int(c.key.unicode()) << " " << c.text.toStdString();
    }
    EXPECT_EQ(TBetEntryText::GetNumOfChar(u',', thirteen), 13);
}

TEST(BetEntryText, OddsTextRoundTripsAndStopsAtTheLastHash)
{
    EXPECT_EQ(TBetEntryText::CellsToOddsText({QStringLiteral(" 1.5 "), QString(), QStringLiteral("2")}),
              QStringLiteral("1.5##2#"));
    EXPECT_EQ(TBetEntryText::OddsTextToCells(QStringLiteral("1.5##2#"), 3),
              QStringList({QStringLiteral("1.5"), QString(), QStringLiteral("2")}));
    // The 3 has no closing hash and is dropped; the result is then padded with empty cells to the
    // requested four.
    EXPECT_EQ(TBetEntryText::OddsTextToCells(QStringLiteral("1#2#3"), 4),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QString(), QString()}));
    EXPECT_EQ(TBetEntryText::OddsTextToCells(QStringLiteral("1#2#3#4#"), 2),
              QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}
