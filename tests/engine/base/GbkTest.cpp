/*
 * Checks the conversions between Unicode text and the bytes of outside files, which may be UTF-8
 * or GBK. Decoding tries UTF-8 before GBK, and line counting has to agree with line splitting.
 * Encoding has to report each character that GBK lacks, and the last test carries that through to
 * the ini file, where a value that cannot be stored must leave the old one standing.
 */
#include "engine/base/Gbk.h"

#include <QTemporaryDir>

#include "engine/base/ExtIniFile.h"

#include <gtest/gtest.h>

TEST(Gbk, OutsideTextIsUtf8WhenValidElseGbk)
{
    const QString name = QStringLiteral("彩民周刊");
    const QByteArray utf8 = name.toUtf8();
    const QByteArray gbk = Gbk::encode(name);
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QString text;
        bool ok;
    } cases[] = {
        {"utf-8 without a mark", utf8, name, true},
        {"utf-8 with a mark", "\xEF\xBB\xBF" + utf8, name, true},
        {"gbk", gbk, name, true},
        {"ascii", "INSERT", QStringLiteral("INSERT"), true},
        {"neither", QByteArray("\x81\x7F\xC0", 3), QString(), false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check fails if the decoder leaves
        // it untouched.
        bool ok = !c.ok;
        const QString text = Gbk::decodeUtf8OrGbk(c.bytes, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.what;
        }
    }
}

TEST(Gbk, LinesAreCountedAsTheyAreSplit)
{
    // Mixes lone CR, lone LF and CRLF, doubled breaks, and texts with and without a final break;
    // the empty text must agree as well.
    for (const QByteArray& bytes : {QByteArray(),
                                    QByteArray("a"),
                                    QByteArray("a\r\n"),
                                    QByteArray("a\r\rb\nc"),
                                    QByteArray("\n\n\n"),
                                    QByteArray("\r\n\r"),
                                    QByteArray("a\nb\r\nc\rd")}) {
        EXPECT_EQ(Gbk::lineCount(bytes), Gbk::splitLines(bytes).size()) << bytes.toStdString();
    }
}

// Every character GBK cannot hold is "?" and makes ok false, wherever it stands: a high surrogate at
// the end, which a converter keeps back for a low one that never comes, too. A settings file then
// refuses the value rather than saving it one character short.
TEST(Gbk, EveryCharacterItCannotHoldIsReportedAlsoAHighSurrogateAtTheEnd)
{
    // Together the two halves form one emoji, U+1F600.
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const struct
    {
        const char* what;
        QString text;
        QByteArray bytes;
        // -1: every character is GBK.
        qsizetype firstUnencodable;
    } cases[] = {
        {"GBK only", QStringLiteral("方案"), "\xB7\xBD\xB0\xB8", -1},
        {"a pair of surrogates", QStringLiteral("方案") + high + low, "\xB7\xBD\xB0\xB8?", 2},
        {"a high surrogate at the end", QStringLiteral("方案") + high, "\xB7\xBD\xB0\xB8?", 2},
        {"two high surrogates at the end", QStringLiteral("a") + high + high, "a??", 1},
        {"a pair, then a high surrogate at the end", QStringLiteral("a") + high + low + high, "a??", 1},
        {"a high surrogate before a letter", QStringLiteral("a") + high + u'b', "a?b", 1},
        {"a low surrogate alone", QStringLiteral("a") + low, "a?", 1},
        {"only a high surrogate", QString(high), "?", 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("set.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ok = c.firstUnencodable >= 0;
        EXPECT_EQ(Gbk::encode(c.text, &ok), c.bytes);
        EXPECT_EQ(ok, c.firstUnencodable < 0);
        // Leaving out the flag must not change the bytes.
        EXPECT_EQ(Gbk::encode(c.text), c.bytes);
        EXPECT_EQ(Gbk::canEncode(c.text), c.firstUnencodable < 0);
        EXPECT_EQ(Gbk::firstUnencodable(c.text), c.firstUnencodable);
        EXPECT_EQ(Gbk::unencodableMessage(c.text).isEmpty(), c.firstUnencodable < 0);

        TExtIniFile ini(file);
        // Writes a known old value first, because the cases share one file and a refused write can
        // be recognised only by what it leaves behind.
        ASSERT_TRUE(ini.WriteString(QStringLiteral("过滤"), QStringLiteral("冷门过滤"), QStringLiteral("旧")));
        EXPECT_EQ(ini.WriteString(QStringLiteral("过滤"), QStringLiteral("冷门过滤"), c.text), c.firstUnencodable < 0);
        const QString expected = c.firstUnencodable < 0 ? c.text : QStringLiteral("旧");
        // Read through a new object, so the answer comes from the file and not from the writer's
        // memory.
        EXPECT_EQ(TExtIniFile(file).ReadString(QStringLiteral("过滤"), QStringLiteral("冷门过滤"), QString()),
                  expected);
    }
}
