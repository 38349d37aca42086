/*
 * Pins down the text format of a batch list and its trip to disk and back. Raw GBK bytes are
 * decoded into a list of plans with marks and an optional range, and a list is encoded again in
 * one full form. The file tests then save and load through a temporary folder, where a refused
 * save must keep the old file and a refused load must keep the caller's list. The last test ties
 * both directions together: a list that would read back differently is not written.
 */
#include "engine/filter/BatchListFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

    // "D:\方案\a.zcp" in GBK: 方 B7 BD, 案 B0 B8.
    const QByteArray GbkPlanA("D:\\\xB7\xBD\xB0\xB8\\a.zcp");
    // The text that GbkPlanA has to decode to, and that has to encode back to those bytes.
    // Changing one means changing the other.
    const QString PlanA = QStringLiteral("D:\\方案\\a.zcp");

    // The projects come in by value and are moved on, so the tables can pass brace lists directly.
    TBatchList list(bool on, int min, int max, TArrFltProject projects)
    {
        TBatchList l;
        l.RangeOn = on;
        l.Min = min;
        l.Max = max;
        l.Projects = std::move(projects);
        return l;
    }

    struct DecodeCase
    {
        const char* name;
        QByteArray bytes;
        TBatchList expected;
    };

    TEST(BatchListFile, DecodesEveryEntryFormAndTheRangeLine)
    {
        // Without a range line the expected range is off with 0 and 0. After "@1" come the mark
        // and two image fields, and only mark 1 counts as marked. If one field is absent, as in
        // "@1 1 --- /p/a.zcp", the whole line becomes an unmarked path instead of being dropped.
        const DecodeCase cases[] = {
            {"empty", QByteArray(), list(false, 0, 0, {})},
            {"full form with the range",
             "E|1-2\r\n@1 1 --- --- " + GbkPlanA + "\r\n@1 0 --- --- /p/b.zcp\r\n",
             list(true, 1, 2, {{PlanA, true}, {"/p/b.zcp", false}})},
            {"range letter in lower case",
             "e|0-5\r\n@1 1 --- --- /p/a.zcp\r\n",
             list(true, 0, 5, {{"/p/a.zcp", true}})},
            {"short form",
             "&1 1 /p/a.zcp\r\n&1 0 /p/b.zcp\r\n",
             list(false, 0, 0, {{"/p/a.zcp", true}, {"/p/b.zcp", false}})},
            {"bare paths are unmarked, LF ends too",
             "/p/a.zcp\n" + GbkPlanA + "\n",
             list(false, 0, 0, {{"/p/a.zcp", false}, {PlanA, false}})},
            {"grey mark reads as unmarked", "@1 2 --- --- /p/a.zcp\r\n", list(false, 0, 0, {{"/p/a.zcp", false}})},
            {"image fields with indexes", "@1 1 001 002 /p/a.zcp\r\n", list(false, 0, 0, {{"/p/a.zcp", true}})},
            {"paths are trimmed, blank lines skipped",
             "@1 1 --- ---   /p/a.zcp  \r\n\r\n   \r\n&1 0  /p/b.zcp\r\n",
             list(false, 0, 0, {{"/p/a.zcp", true}, {"/p/b.zcp", false}})},
            {"a range line that does not read is an entry",
             "E|x-2\r\n/p/a.zcp\r\n",
             list(false, 0, 0, {{"E|x-2", false}, {"/p/a.zcp", false}})},
            {"a range line after the first is an entry",
             "/p/a.zcp\r\nE|1-2\r\n",
             list(false, 0, 0, {{"/p/a.zcp", false}, {"E|1-2", false}})},
            {"another letter is no range", "Y|1-2\r\n", list(false, 0, 0, {{"Y|1-2", false}})},
            {"a malformed prefix is part of the path",
             "@1 1 --- /p/a.zcp\r\n&11 /p/b.zcp\r\n",
             list(false, 0, 0, {{"@1 1 --- /p/a.zcp", false}, {"&11 /p/b.zcp", false}})},
            {"a range with no entries", "E|3-3\r\n", list(true, 3, 3, {})},
        };
        for (const DecodeCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(TBatchListFile::Decode(c.bytes), c.expected);
        }
    }

    TEST(BatchListFile, WritesTheFullFormAndReadsItBackByteForByte)
    {
        struct Case
        {
            const char* name;
            TBatchList list;
            QByteArray bytes;
        };
        // The stored range 2..3 of the last case is lost on purpose: with the range off there is
        // no line to carry it.
        const Case cases[] = {
            {"empty, range off", list(false, 0, 0, {}), QByteArray()},
            {"range on",
             list(true, 1, 10000, {{PlanA, true}, {"/p/b.zcp", false}}),
             "E|1-10000\r\n@1 1 --- --- " + GbkPlanA + "\r\n@1 0 --- --- /p/b.zcp\r\n"},
            {"range off writes no range line, even with a stored range",
             list(false, 2, 3, {{"/p/a.zcb", false}}),
             "@1 0 --- --- /p/a.zcb\r\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QByteArray bytes;
            ASSERT_TRUE(TBatchListFile::Encode(c.list, bytes));
            EXPECT_EQ(bytes, c.bytes);
            QByteArray again;
            // Bytes are compared here and not lists, because the list with range off and 2..3
            // decodes to 0..0 and would not equal its source. Its second encoding is still
            // identical.
            ASSERT_TRUE(TBatchListFile::Encode(TBatchListFile::Decode(bytes), again));
            EXPECT_EQ(again, bytes);
        }
        // The short and bare forms come back in the full form, marks kept.
        QByteArray rewritten;
        // The last line has no line end and must still be read as an entry.
        ASSERT_TRUE(TBatchListFile::Encode(TBatchListFile::Decode("&1 1 /p/a.zcp\r\n/p/b.zcp"), rewritten));
        EXPECT_EQ(rewritten, QByteArray("@1 1 --- --- /p/a.zcp\r\n@1 0 --- --- /p/b.zcp\r\n"));
    }

    TEST(BatchListFile, SavesAndLoadsFilesAndLeavesThemAloneOnFailure)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("LastBat.tmp"));
        // Holds a range, a GBK path and both mark values, so losing one of them on the way through
        // the file breaks the comparison below.
        const TBatchList saved = list(true, 0, 2, {{PlanA, true}, {"/p/b.zcp", false}});
        QString error;
        ASSERT_TRUE(TBatchListFile::Save(name, saved, &error)) << error.toStdString();
        TBatchList loaded;
        ASSERT_TRUE(TBatchListFile::Load(name, loaded, &error)) << error.toStdString();
        EXPECT_EQ(loaded, saved);

        // A path GBK cannot hold is refused by name and the old file stays.
        EXPECT_FALSE(
            TBatchListFile::Save(name, list(false, 0, 0, {{QStringLiteral("/p/\U0001F600.zcp"), false}}), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("/p/\U0001F600.zcp")));
        TBatchList kept;
        // The error argument may be left out, which this call relies on.
        ASSERT_TRUE(TBatchListFile::Load(name, kept));
        EXPECT_EQ(kept, saved);

        // A missing file is no empty list: the caller's list stays and the name is given.
        const QString missing = dir.filePath(QStringLiteral("none.zcb"));
        // Starts out filled, so a Load that clears or partly fills its target before failing would
        // be noticed.
        TBatchList untouched = saved;
        EXPECT_FALSE(TBatchListFile::Load(missing, untouched, &error));
        EXPECT_EQ(untouched, saved);
        EXPECT_TRUE(error.contains(missing));

        // Another file under a list's name is no list: refused with the line that is no path.
        const struct
        {
            const char* name;
            QByteArray bytes;
            // Counted from 1. In the second case the first line is a good entry and the control
            // character sits in the one after it, so 2 is expected.
            qsizetype line;
        } foreign[] = {
            {"a picture", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"), 2},
            {"a control character in a path", "@1 1 --- --- /p/a.zcp\r\n/p/\x01b.zcp\r\n", 2},
            {"a GBK lead byte without its second byte", "/p/a.zcp\r\n/p/b\x81\r\n", 2},
        };
        for (const auto& c : foreign) {
            SCOPED_TRACE(c.name);
            qsizetype bad = 0;
            // Filled anew on each pass: the good first line of a foreign file must not reach the
            // caller's list.
            TBatchList read = saved;
            EXPECT_FALSE(TBatchListFile::Read(c.bytes, read, &bad));
            EXPECT_EQ(bad, c.line);
            EXPECT_EQ(read, saved);
            // One name serves all passes, since opening for writing alone truncates what the pass
            // before left.
            const QString file = dir.filePath(QStringLiteral("foreign.zcb"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
            // Closing flushes the buffered bytes; without it Load could see an empty or partial
            // file.
            out.close();
            EXPECT_FALSE(TBatchListFile::Load(file, read, &error));
            // The whole message is compared, so the file name and the line number must agree with
            // what Read reported for the same bytes.
            EXPECT_EQ(
                error,
                QStringLiteral("文件 %1 第 %2 行不是文件路径，该文件不是批量方案文件，未读入。").arg(file).arg(c.line));
        }
        // Blanks around a path and a GBK path read as ever.
        TBatchList read;
        // A tab is a control character, yet at the edge of a line it is trimmed before the path is
        // judged. Inside a path it would get the list refused.
        EXPECT_TRUE(TBatchListFile::Read("\t" + GbkPlanA + "  \r\n", read));
        EXPECT_EQ(read, list(false, 0, 0, {{PlanA, false}}));
    }

    // A list is saved only when it reads back as it is: what the reader would refuse or take for
    // something else is refused by name, and the file saved before stays.
    TEST(BatchListFile, WhatWouldNotReadBackIsRefusedAtSave)
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString name = dir.filePath(QStringLiteral("a.zcb"));
        // Differs from the list in each case below, so a later Load tells whether the old or the
        // new content is in the file.
        const TBatchList before = list(true, 0, 1, {{"/p/old.zcp", true}});
        struct Case
        {
            const char* name;
            TBatchList list;
            // Empty: saved, and read back the same.
            QString refused;
        };
        // What counts is the trip through the text, not whether a range makes sense. 0 and -5 are
        // written and come back, although a maximum below the minimum is refused by
        // TBatchRange::Check. A minimum of -8 puts a dash where a digit is needed. 999999999 just
        // fits the 9 characters read for a maximum, while 1234567890 has 10.
        const Case cases[] = {
            {"the widest range", list(true, 0, 999999999, {{PlanA, true}}), QString()},
            {"a negative maximum", list(true, 0, -5, {{PlanA, true}}), QString()},
            {"a blank inside a GBK path", list(false, 0, 0, {{QStringLiteral("/p/方 案.zcp"), false}}), QString()},
            // "E|-8-1" would be read as the path of an entry.
            {"a negative minimum", list(true, -8, 1, {{PlanA, true}}), QStringLiteral("批量容错范围 -8-1 无法保存")},
            // Only 9 characters of a maximum are read.
            {"a maximum of 10 digits",
             list(true, 0, 1234567890, {{PlanA, true}}),
             QStringLiteral("批量容错范围 0-1234567890 无法保存")},
            // Two entries when read.
            {"a line break inside a path",
             list(false, 0, 0, {{QStringLiteral("/p/a\n/p/b.zcp"), false}}),
             QStringLiteral("文件路径“/p/a\n/p/b.zcp”含有控制字符")},
            // The reader refuses the whole list.
            {"a tab inside a path",
             list(false, 0, 0, {{QStringLiteral("/p/a\tb.zcp"), false}}),
             QStringLiteral("文件路径“/p/a\tb.zcp”含有控制字符")},
            // Trimmed away: another file when read.
            {"a line break at the end of a path",
             list(false, 0, 0, {{QStringLiteral("/p/a.zcp\r"), false}}),
             QStringLiteral("含有控制字符")},
            {"DEL inside a path",
             list(false, 0, 0, {{QStringLiteral("/p/a\x7F.zcp"), false}}),
             QStringLiteral("含有控制字符")},
            // Trimmed when read: another file, or none.
            {"a blank at the end of a path",
             list(false, 0, 0, {{QStringLiteral("/p/a.zcp "), false}}),
             QStringLiteral("文件路径“/p/a.zcp ”的开头或结尾有空格")},
            {"a blank at the start of a path",
             list(false, 0, 0, {{QStringLiteral(" /p/a.zcp"), true}}),
             QStringLiteral("文件路径“ /p/a.zcp”的开头或结尾有空格")},
            {"an ideographic blank at the end of a path",
             list(false, 0, 0, {{PlanA, false}, {QStringLiteral("/p/方案\u3000"), false}}),
             QStringLiteral("的开头或结尾有空格")},
            // Skipped as a blank line.
            {"an empty path",
             list(false, 0, 0, {{PlanA, false}, {QStringLiteral("  "), true}}),
             QStringLiteral("路径为空")},
            // Saved one character short.
            {"a high surrogate at the end of a path",
             list(false, 0, 0, {{QStringLiteral("/p/a") + QChar(0xD83D), false}}),
             QStringLiteral("无法以 GBK 编码保存")},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            QString error;
            // Puts the known list back on each pass; otherwise a case that saves would leave its
            // own list for the next one to find.
            ASSERT_TRUE(TBatchListFile::Save(name, before, &error)) << error.toStdString();
            TBatchList read;
            // Accepted cases end here, after the list has been compared with what was read from
            // the disk.
            if (c.refused.isEmpty()) {
                ASSERT_TRUE(TBatchListFile::Save(name, c.list, &error)) << error.toStdString();
                ASSERT_TRUE(TBatchListFile::Load(name, read, &error)) << error.toStdString();
                EXPECT_EQ(read, c.list);
                continue;
            }
            EXPECT_FALSE(TBatchListFile::Save(name, c.list, &error));
            // The table may hold just part of the message, so a fragment is looked for and the
            // full text is printed on a mismatch.
            EXPECT_TRUE(error.contains(c.refused)) << error.toStdString();
            ASSERT_TRUE(TBatchListFile::Load(name, read, &error)) << error.toStdString();
            // Reading the old list back whole shows that the refusal came without truncating or
            // half writing the file.
            EXPECT_EQ(read, before);
        }
    }

} // namespace
