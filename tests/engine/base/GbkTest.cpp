#include "engine/base/Gbk.h"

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
