#include "engine/base/ExtIniFile.h"

#include <QTemporaryDir>

#include <thread>
#include <vector>

#include "TestContext.h"
#include "engine/base/Gbk.h"

#include <gtest/gtest.h>

namespace {

    class ExtIniFileTest : public ::testing::Test
    {
    protected:
        QString path(const QString& name = QStringLiteral("test.ini")) const
        {
            return m_dir.filePath(name);
        }
        QString write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const
        {
            writeFile(path(name), bytes);
            return path(name);
        }

        QTemporaryDir m_dir;
    };

} // namespace

TEST_F(ExtIniFileTest, HeadersFoldOnlyAsciiAndKeysMatchExactly)
{
    TExtIniFile ini(write(Gbk::encode(u"[system]\r\nshowchipinfo=1\r\nShowFltInfo=0\r\n[段落]\r\nk=v\r\n")));
    EXPECT_EQ(ini.ReadString("SYSTEM", "ShowFltInfo", "d"), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString("SYSTEM", "ShowChipInfo", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString("SYSTEM", " ShowFltInfo", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString(" SYSTEM", "ShowFltInfo", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString("段落", "k", "d"), QStringLiteral("v"));
}

TEST_F(ExtIniFileTest, OnlyTheFirstOfTwoSectionsCounts)
{
    TExtIniFile ini(write("[A]\r\nx=1\r\n\r\n[a]\r\nx=2\r\ny=3\r\n"));
    EXPECT_EQ(ini.ReadString("A", "x", "d"), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString("a", "y", "d"), QStringLiteral("d"));
    ASSERT_TRUE(ini.WriteString("a", "x", "9"));
    EXPECT_EQ(readFile(path()), QByteArray("[A]\r\nx=9\r\n\r\n[a]\r\nx=2\r\ny=3\r\n"));
}

// A section's body as the reader takes it: after its first header (a line that is exactly the header,
// letters in any case), up to an empty line or a line beginning "[", lines as they are.
TEST_F(ExtIniFileTest, SectionLinesAreTheBodyTheReaderTakes)
{
    const struct
    {
        const char* text;
        QStringList body;
    } cases[] = {
        {"[Security]\r\nK=1\r\n", {"K=1"}},
        {"[security]\r\nK=1\r\n\r\nK=2\r\n", {"K=1"}},
        {"[Security]\r\n [x]\r\nK=2\r\n[Security]\r\nK=1\r\n", {" [x]", "K=2"}},
        {" [Security]\r\nK=1\r\n", {}},
        {"[Other]\r\nK=1\r\n[Security]\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TExtIniFile ini{QString()};
        ASSERT_TRUE(ini.SetText(QString::fromLatin1(c.text)));
        EXPECT_EQ(ini.SectionLines("Security"), c.body);
        EXPECT_EQ(ini.ReadString("Security", "K", "d"), c.body.isEmpty() ? QStringLiteral("d") : c.body.last().mid(2));
    }
}

TEST_F(ExtIniFileTest, BodyEndsAtEmptyLineAndNewKeysGoBeforeIt)
{
    TExtIniFile ini(write("[A]\r\nx=1\r\n\r\ny=2\r\n[B]\r\nz=3\r\n"));
    EXPECT_EQ(ini.ReadString("A", "y", "d"), QStringLiteral("d"));
    ASSERT_TRUE(ini.WriteString("A", "y", "5"));
    EXPECT_EQ(readFile(path()), QByteArray("[A]\r\nx=1\r\ny=5\r\n\r\ny=2\r\n[B]\r\nz=3\r\n"));
    EXPECT_EQ(ini.ReadString("A", "y", "d"), QStringLiteral("5"));

    // Erasing reaches past the body: both key lines and the empty line go, up to the next header.
    ASSERT_TRUE(ini.EraseSection("a"));
    EXPECT_EQ(readFile(path()), QByteArray("[B]\r\nz=3\r\n"));
}

TEST_F(ExtIniFileTest, WritesBuildSectionsWithoutBlankLines)
{
    const QString file = path("new.ini");
    TExtIniFile ini(file);
    ASSERT_TRUE(ini.WriteString("S", "k", "v"));
    EXPECT_EQ(ini.GetLines(), QStringList({"[S]", "k=v"}));
    ASSERT_TRUE(ini.WriteString("T", "a", "1"));
    ASSERT_TRUE(ini.WriteString("S", "k2", "v2"));
    ASSERT_TRUE(ini.WriteBool("T", "b", true));
    ASSERT_TRUE(ini.WriteInteger("T", "c", -12));
    EXPECT_EQ(readFile(file), QByteArray("[S]\r\nk=v\r\nk2=v2\r\n[T]\r\na=1\r\nb=1\r\nc=-12\r\n"));
}

TEST_F(ExtIniFileTest, HeaderAsLastLineTakesTheKey)
{
    TExtIniFile ini(write("[A]\r\nx=1\r\n[B]"));
    ASSERT_TRUE(ini.WriteString("B", "k", "v"));
    EXPECT_EQ(readFile(path()), QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v\r\n"));
}

TEST_F(ExtIniFileTest, ValueReading)
{
    TExtIniFile ini(write("[V]\r\nsp= 1 \r\ntrue=true\r\nempty=\r\nnum=12ab\r\nneg=-7\r\nhex=$1F\r\n"
                          "big=99999999999\r\neq=a=b=c\r\nzero=0\r\n"));
    EXPECT_TRUE(ini.ReadBool("V", "sp", false));
    EXPECT_EQ(ini.LastBoolText(), QStringLiteral("1"));
    EXPECT_TRUE(ini.ReadBool("V", "true", true));
    EXPECT_FALSE(ini.ReadBool("V", "true", false));
    EXPECT_FALSE(ini.ReadBool("V", "zero", true));
    EXPECT_TRUE(ini.ReadBool("V", "missing", true));
    EXPECT_EQ(ini.ReadString("V", "empty", "d"), QString());
    EXPECT_EQ(ini.ReadInteger("V", "empty", 4), 4);
    EXPECT_EQ(ini.ReadInteger("V", "num", 4), 4);
    EXPECT_EQ(ini.ReadInteger("V", "neg", 4), -7);
    EXPECT_EQ(ini.ReadInteger("V", "hex", 4), 31);
    EXPECT_EQ(ini.ReadInteger("V", "big", 4), 4);
    EXPECT_EQ(ini.ReadString("V", "eq", "d"), QStringLiteral("a=b=c"));
    EXPECT_EQ(ini.ReadString("V", "sp", "d"), QStringLiteral(" 1 "));
}

TEST_F(ExtIniFileTest, ReadSectionNeedsTheFileOnDisk)
{
    TExtIniFile fresh(path("never.ini"));
    fresh.SetText("[S]\r\na=1");
    QStringList keys = {"kept"};
    fresh.ReadSection("S", keys);
    EXPECT_EQ(keys, QStringList({"kept"}));

    TExtIniFile ini(write("[S]\r\na=1\r\nnoequals\r\nb=2\r\n\r\nc=3\r\n"));
    ini.ReadSection("s", keys);
    EXPECT_EQ(keys, QStringList({"kept", "a", "", "b"}));
}

TEST_F(ExtIniFileTest, GbkWithAnyLineEndInAndCrLfOut)
{
    const QByteArray content = Gbk::encode(QStringLiteral("[过滤]\r1=胜负\n2=x\r\n"));
    TExtIniFile ini(write(content));
    EXPECT_EQ(ini.ReadString("过滤", "1", "d"), QStringLiteral("胜负"));
    EXPECT_EQ(ini.ReadString("过滤", "2", "d"), QStringLiteral("x"));
    ASSERT_TRUE(ini.WriteString("过滤", "3", "总容错"));
    EXPECT_EQ(readFile(path()), Gbk::encode(QStringLiteral("[过滤]\r\n1=胜负\r\n2=x\r\n3=总容错\r\n")));
    TExtIniFile again(path());
    EXPECT_EQ(again.ReadString("过滤", "3", "d"), QStringLiteral("总容错"));
}

TEST_F(ExtIniFileTest, RefusesTextsThatWouldInjectLines)
{
    const QByteArray before("[S]\r\nk=v\r\n");
    TExtIniFile ini(write(before));
    EXPECT_FALSE(ini.WriteString("S", "k", "v\r\n[Evil]\r\nx=1"));
    EXPECT_FALSE(ini.WriteString("S", "a=b", "v"));
    EXPECT_FALSE(ini.WriteString("S", "a\nb", "v"));
    EXPECT_FALSE(ini.WriteString("S]\r\n[T", "a", "v"));
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readFile(path()), before);
    EXPECT_EQ(ini.GetLines(), QStringList({"[S]", "k=v"}));
}

// A write that reports success reads back from the file, and the keys around it still do; a write
// that could not read back is refused and changes nothing.
TEST_F(ExtIniFileTest, EveryWriteThatSucceedsReadsBack)
{
    const struct
    {
        const char* name;
        QString section;
        QString key;
        QString value;
        bool written;
    } cases[] = {
        {"plain key", "S", "k", "v", true},
        {"key opening a bracket later", "S", "k[1]", "v", true},
        {"key with a blank before the bracket", "S", " [k]", "v", true},
        {"empty key", "S", "", "v", true},
        {"value beginning with a bracket", "S", "k", "[T]", true},
        {"value holding an equals sign", "S", "k", "a=b", true},
        {"section holding brackets", "S]x[", "k", "v", true},
        {"new section beginning with a bracket", "[T", "k", "v", true},
        // The key line would end its section's body and never read back.
        {"key beginning with a bracket", "S", "[k]", "v", false},
        {"key of a bracket alone", "S", "[", "v", false},
        {"key beginning with a bracket in a new section", "N", "[k", "v", false},
        {"key holding an equals sign", "S", "a=b", "v", false},
        {"key holding a line break", "S", "a\r\nb", "v", false},
        {"value holding a line feed", "S", "k", "v\nw", false},
        {"section holding a carriage return", "S\rT", "k", "v", false},
    };
    const QByteArray before("[S]\r\na=1\r\nz=2\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TExtIniFile ini(write(before));
        EXPECT_EQ(ini.WriteString(c.section, c.key, c.value), c.written);
        const TExtIniFile again(path());
        if (c.written) {
            EXPECT_TRUE(ini.errorString().isEmpty());
            EXPECT_EQ(again.ReadString(c.section, c.key, "d"), c.value);
        } else {
            EXPECT_FALSE(ini.errorString().isEmpty());
            EXPECT_EQ(readFile(path()), before);
            EXPECT_EQ(ini.GetLines(), QStringList({"[S]", "a=1", "z=2"}));
        }
        EXPECT_EQ(again.ReadString("S", "a", "d"), QStringLiteral("1"));
        EXPECT_EQ(again.ReadString("S", "z", "d"), QStringLiteral("2"));
    }
}

TEST_F(ExtIniFileTest, TextsGbkCannotHoldAreRefusedAndNamed)
{
    // Saved as "?", they would read back as other texts while the save said it succeeded.
    const QByteArray before = Gbk::encode(u"[S]\r\nk=v\r\n");
    TExtIniFile ini(write(before));
    const struct
    {
        QString section;
        QString key;
        QString value;
        QString named;
    } cases[] = {
        {"S", "k", QStringLiteral("冷门😀"), QStringLiteral("“冷门😀”中的字符“😀”")},
        {"S", QStringLiteral("名ก"), "v", QStringLiteral("“名ก”中的字符“ก”")},
        {QStringLiteral("段ก"), "k", "v", QStringLiteral("“段ก”")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
        EXPECT_TRUE(ini.errorString().contains(c.named)) << ini.errorString().toStdString();
        EXPECT_EQ(readFile(path()), before);
        EXPECT_EQ(ini.ReadString("S", "k", "d"), QStringLiteral("v"));
    }
    EXPECT_FALSE(ini.SetText(QStringLiteral("[S]\r\nk=😀")));
    EXPECT_EQ(ini.GetLines(), QStringList({"[S]", "k=v"}));
    // Characters GBK holds, "€" among them, are written.
    EXPECT_TRUE(ini.WriteString("S", "k", QStringLiteral("胜负€")));
    EXPECT_EQ(TExtIniFile(path()).ReadString("S", "k", "d"), QStringLiteral("胜负€"));

    // A key whose bytes are no GBK is reported by line and left out of the keys.
    TExtIniFile bad(write(QByteArray("[S]\r\na=1\r\n\x81\x30=2\r\nb=3\r\n"), "bad.ini"));
    QStringList keys;
    QList<int> badLines;
    bad.ReadSection("S", keys, &badLines);
    EXPECT_EQ(keys, QStringList({"a", "b"}));
    EXPECT_EQ(badLines, QList<int>{3});
}

TEST_F(ExtIniFileTest, SaveFailureIsReported)
{
    TExtIniFile ini(path("missing-folder/x.ini"));
    EXPECT_FALSE(ini.WriteString("S", "k", "v"));
    EXPECT_FALSE(ini.errorString().isEmpty());
    // The lines keep the change, as the file would have.
    EXPECT_EQ(ini.ReadString("S", "k", "d"), QStringLiteral("v"));
}

TEST_F(ExtIniFileTest, ConcurrentWritersLoseNothing)
{
    TExtIniFile ini(path("shared.ini"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&ini, t] {
            for (int i = 0; i < 40; ++i) {
                ini.WriteInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), i);
                ini.ReadString(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), QString());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    TExtIniFile reread(path("shared.ini"));
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(reread.ReadInteger(QStringLiteral("T%1").arg(t), QStringLiteral("k%1").arg(i), -1), i);
        }
    }
}
