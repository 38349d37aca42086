/*
 * Covers the text files that carry draw records out of and into FL_Issue. Export writes a header
 * and one line per issue, or just the results; import reads such a file, adds the issues not yet
 * present and counts the lines it leaves out by reason in a TDrawImportReport. The tests compare
 * whole files byte by byte and whole tables as text rows. A line that cannot be used is skipped,
 * whereas a row the database refuses undoes the whole import.
 */
#include "data/DrawRecordFile.h"

#include "LotteryDbFixture.h"
#include "engine/base/Gbk.h"

#include <gtest/gtest.h>

namespace {

    class DrawRecordFileTest : public LotteryDbTest
    {
    protected:
        void addFullIssue(const QString& issue,
                          const QString& endTime,
                          const QVariant& result,
                          qint64 sale,
                          qint64 count1,
                          qint64 bonus1,
                          qint64 count2,
                          qint64 bonus2)
        {
            exec(
                QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Sale, Count1, Bonus1, Count2, Bonus2) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {issue, endTime, result, sale, count1, bonus1, count2, bonus2});
        }

        // Every issue as one text per row, in issue order: the eight fields the files carry.
        QStringList issueRows()
        {
            // In SQL, joining with NULL gives NULL, so ifnull keeps an undrawn issue readable.
            // Sale, the counts and the prizes are not guarded, so the rows compared here need
            // values in them. The time is cut off because the files carry just the day.
            return dmLottery().QueryColumnValues(QStringLiteral(
                "SELECT LotIssue || '|' || substr(EndTime, 1, 10) || '|' || ifnull(Result, '') || '|' || "
                "Sale || '|' || Count1 || '|' || Bonus1 || '|' || Count2 || '|' || Bonus2 "
                "FROM FL_Issue ORDER BY LotIssue"));
        }

        // Writes the bytes to records.txt, replacing the previous input, and expects the import to
        // succeed. Skipped lines do not make it fail, so callers look for them in the report.
        QString import(const QByteArray& text, TDrawImportReport& report)
        {
            const QString file = m_test.path(QStringLiteral("records.txt"));
            writeFile(file, text);
            QString error;
            EXPECT_TRUE(TDrawRecordFile::Import(file, report, &error)) << error.toStdString();
            return error;
        }
    };

} // namespace

TEST_F(DrawRecordFileTest, ExportThenImportRestoresEveryFieldAndASecondImportAddsNothing)
{
    // Added before 2024001, so the expected file also proves the order by issue number. Its
    // closing time of 20:00 is not exported.
    addFullIssue(QStringLiteral("2024002"),
                 QStringLiteral("2024-03-03 20:00:00"),
                 QStringLiteral("31031031031031"),
                 30120456,
                 3,
                 5123456,
                 101,
                 45678);
    // A result of 13 characters is legal in these files and has to come back with the same length.
    addFullIssue(QStringLiteral("2024001"),
                 QStringLiteral("2024-03-01 00:00:00"),
                 QStringLiteral("3333333333333"),
                 1,
                 0,
                 0,
                 2,
                 3);
    addFullIssue(QStringLiteral("2024003"), QStringLiteral("2024-03-06 00:00:00"), QVariant(), 0, 0, 0, 0, 0);
    const QStringList before = issueRows();

    const QString file = m_test.path(QStringLiteral("澜途开奖记录.txt"));
    QString error;
    ASSERT_EQ(TDrawRecordFile::Export(file, false, &error), 3) << error.toStdString();
    // The bytes are GBK with CRLF line ends, and two blanks separate the fields. The undrawn issue
    // has four blanks in a row, two on either side of its empty result, which keeps the numbers
    // after it in their places.
    EXPECT_EQ(readFile(file),
              Gbk::encode(u"[澜途]\r\n"
                          u"2024001  2024-03-01  3333333333333  1  0  0  2  3\r\n"
                          u"2024002  2024-03-03  31031031031031  30120456  3  5123456  101  45678\r\n"
                          u"2024003  2024-03-06    0  0  0  0  0\r\n"));

    exec(QStringLiteral("DELETE FROM FL_Issue"));
    TDrawImportReport report;
    import(readFile(file), report);
    EXPECT_EQ(report.Added, 3);
    EXPECT_EQ(report.SkippedTotal(), 0);
    EXPECT_EQ(report.SummaryText(), QStringLiteral("开奖记录导入完毕，本次共成功导入 3 条记录！"));
    // The closing day comes back; the undrawn issue stays undrawn instead of getting the result "0".
    EXPECT_EQ(issueRows(), before);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue WHERE Result = '0'")), 0);

    import(readFile(file), report);
    EXPECT_EQ(report.Added, 0);
    // Issues already in the table are counted as skipped and are not overwritten.
    EXPECT_EQ(report.Skipped[TDrawImportReport::Exists], 3);
    EXPECT_EQ(issueRows(), before);
}

TEST_F(DrawRecordFileTest, ImportTakesShortLinesAndCountsTheLinesItLeavesOut)
{
    TDrawImportReport report;
    import(Gbk::encode(u"2023999  2023-12-30\r\n" // before the header
                       u"[任何名称]\r\n"
                       u"\r\n"
                       u"2024001  2024-03-01\r\n"                   // day only: undrawn, numbers 0
                       u"2024002  2024-03-02  3130  12\r\n"         // partial result, sale only
                       u"202403  2024-03-03\r\n"                    // issue of 6 digits
                       u"2024004\r\n"                               // no day
                       u"2024005  03/05/2024\r\n"                   // not a day
                       u"2024006  2024-03-06  3120\r\n"             // 2 is no outcome
                       u"2024007  2024-03-07    12a\r\n"            // sale not a number
                       u"2024001  2024-03-09  33333333333333\r\n"), // repeated in the file
           report);
    EXPECT_EQ(report.Added, 2);
    // One line for each reason. The header and the blank line count neither as added nor as
    // skipped.
    const std::array<int, TDrawImportReport::ReasonCount> skipped = {1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(report.Skipped, skipped);
    // 2024001 keeps the day of its first line; the repeat with another day and a result changes
    // nothing.
    EXPECT_EQ(issueRows(),
              (QStringList{QStringLiteral("2024001|2024-03-01||0|0|0|0|0"),
                           QStringLiteral("2024002|2024-03-02|3130|12|0|0|0|0")}));
    const QString summary = report.SummaryText();
    EXPECT_TRUE(
        summary.startsWith(QStringLiteral("开奖记录导入完毕，本次共成功导入 2 条记录！\r\n\r\n另有 7 行没有导入：")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("期号不是7位数字 1 行"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("第 1 行：在文件头“[彩票名称]”之前"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("第 6 行：期号不是7位数字"))) << summary.toStdString();
    // More lines were left out than the report keeps as examples, and the closing dots of the
    // summary stand for the rest.
    EXPECT_EQ(report.Examples.size(), TDrawRecordFile::MaxExamples);
    EXPECT_TRUE(summary.endsWith(QStringLiteral("……")));
}

TEST_F(DrawRecordFileTest, AFileWithoutHeaderAddsNothing)
{
    TDrawImportReport report;
    import(Gbk::encode(u"2024001  2024-03-01  31031031031031\r\n2024002  2024-03-02\r\n"), report);
    EXPECT_EQ(report.Added, 0);
    // Without a header line, no line counts as a record, however well formed it is. The import
    // still succeeds, with both lines in the report.
    EXPECT_EQ(report.Skipped[TDrawImportReport::BeforeHeader], 2);
    EXPECT_TRUE(issueRows().isEmpty());
}

TEST_F(DrawRecordFileTest, ARefusedRowLeavesTheDatabaseAsItWas)
{
    addIssue(QStringLiteral("2023001"), QStringLiteral("33333333333333"));
    // The trigger makes the database refuse the second record, after 2024001 has already been
    // inserted.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FL_Issue WHEN NEW.LotIssue = '2024002' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString file = m_test.path(QStringLiteral("records.txt"));
    writeFile(file, Gbk::encode(u"[澜途]\r\n2024001  2024-03-01\r\n2024002  2024-03-02\r\n2024003  2024-03-03\r\n"));
    TDrawImportReport report;
    QString error;
    EXPECT_FALSE(TDrawRecordFile::Import(file, report, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("第 3 行（2024002 期）"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("refused"))) << error.toStdString();
    // The one row is 2023001 from before the import; 2024001 had to be rolled back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM FL_Issue")), 1);

    EXPECT_FALSE(TDrawRecordFile::Import(m_test.path(QStringLiteral("missing.txt")), report, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.txt"))) << error.toStdString();
}

TEST_F(DrawRecordFileTest, NumberExportWritesDrawnResultsOnly)
{
    // The blanks around this result must not reach the file, and it is added first although its
    // issue number sorts after 2024001.
    addIssue(QStringLiteral("2024003"), QStringLiteral(" 11111111111111 "));
    addIssue(QStringLiteral("2024001"), QStringLiteral("33333333333333"));
    addIssue(QStringLiteral("2024002"), QString());
    addIssue(QStringLiteral("2024004"), QStringLiteral(""));
    const QString file = m_test.path(QStringLiteral("numbers.txt"));
    QString error;
    // Four issues, but two have no result, so two lines are written. This form has neither header
    // nor issue numbers.
    EXPECT_EQ(TDrawRecordFile::Export(file, true, &error), 2) << error.toStdString();
    EXPECT_EQ(readFile(file), QByteArray("33333333333333\r\n11111111111111\r\n"));

    // A failed write keeps the old file whole and says why.
    EXPECT_EQ(TDrawRecordFile::Export(m_test.path(QStringLiteral("no/such/folder/x.txt")), true, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}
