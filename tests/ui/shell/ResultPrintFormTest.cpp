/*
 * Drives the result print dialog through its buttons and checks what comes out: slip lines, text
 * files, a workbook, a PDF, stored settings or a message. The fixture fills the bet entry and
 * creates the result list, and a test adds its bets there before it opens the dialog over that
 * list. Files, prompts and opened folders go through the context's prompter, so a test queues its
 * answers before the click that asks for them and reads the recorded requests afterwards. Where a
 * modal window blocks the click, a polling timer set up beforehand acts on it from inside its
 * event loop. Workbooks are unpacked and read as XML, so the checks need no spreadsheet program.
 */
#include "ui/shell/ResultPrintForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "ShellTestUtil.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/SlipPrinter.h"
#include "engine/stream/StreamParts.h"
#include "services/AppPath.h"
#include "services/ArchiveExtractor.h"
#include "services/QmDB.h"
#include "support/TestContext.h"
#include "ui/common/SkinModule.h"
#include "ui/shell/ResultWorkbook.h"

#include <gtest/gtest.h>

namespace {

    // Null when no descendant of that type has the name. Callers use the result at once, so a
    // renamed control crashes the test instead of failing a check.
    template <typename T> T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }

    using shelltest::click;

    // Runs act on the next modal window, polling until one is up.
    void whenModalAppears(std::function<void(QWidget*)> act)
    {
        // Must be called before the click that opens the window: that click returns after the
        // window has closed, and until then the timer fires inside the window's own event loop.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                // Stopped before act runs, since act may spin the event loop again and the same
                // timer would then call it a second time. The timer is inside its own signal here,
                // so its deletion is put off with deleteLater.
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start();
    }

    // Added to the context as a part, it receives what the dialog would send to a slip printer. It
    // keeps the texts of the last call and counts the calls, so a test can tell no printing from
    // printing nothing. Returning true lets the dialog close as accepted.
    struct CapturingPrinter : TSlipPrinter
    {
        bool Print(const QString& lotteryCode, const QString&, const QString& codeLines) override
        {
            code = lotteryCode;
            lines = codeLines;
            ++calls;
            return true;
        }
        QString code;
        QString lines;
        int calls = 0;
    };

    class ResultPrintFormTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The streams have to exist before list() is used, because it dereferences the current
            // result stream.
            StreamParts().createChipStreams(t.ctx());
            BetEntry().issue = QStringLiteral("2024001");
            BetEntry().chipText = QStringLiteral("3(13)############");
            QJsonArray matches;
            // Fourteen matches, one for each position of a bet, with ids 1001 to 1014. Position k
            // of a bet therefore shows up as 1000 + k in a slip line: the second position is 1002.
            for (int k = 1; k <= 14; ++k) {
                matches.append(QJsonObject{{"id", 1000 + k}, {"rq", false}});
            }
            BetEntry().matchList = matches;
        }

        TChipStream& list()
        {
            return *CurrentResultStream();
        }

        // Writes the two flags it is given as 1 or 0, so the file shows which parts the dialog
        // asked for. It replaces the file's content, and whatever the dialog puts in front of the
        // settings has to be added by the dialog itself.
        static TfrmResultPrint::SettingsWriter writer()
        {
            return [](const QString& file, bool bets, bool filters, QString*) {
                writeFile(file,
                          Gbk::encode(QStringLiteral("[投注]\r\nbets=%1\r\nfilters=%2\r\n").arg(bets).arg(filters)));
                return true;
            };
        }

        // Opens a new dialog over the fixture's list, with its settings loaded before it is shown.
        // The dialog lives as long as the returned pointer, and a test may hold two at once.
        std::unique_ptr<TfrmResultPrint> form()
        {
            auto f = std::make_unique<TfrmResultPrint>(list(), writer());
            f->load();
            f->show();
            return f;
        }

        // Made anew with the fixture for each test, so queued answers, recorded messages and
        // settings do not carry over from one test to the next. Inside a test they add up until
        // the prompter is cleared.
        TestContext t;
    };

    TEST_F(ResultPrintFormTest, TheSlipPrinterGetsOneCodeLinePerRecord)
    {
        // The part is in place before the click, and the reference stays usable because the
        // context owns the printer for the whole test.
        auto& printer = t.ctx().addPart(std::make_unique<CapturingPrinter>());
        list().AddBet(u"3(13)############");
        list().AddBet(u"(013)#1##########");
        auto f = form();
        click(f.get(), "btnxprint");
        EXPECT_EQ(printer.calls, 1);
        EXPECT_EQ(printer.code, "bjdc");
        // A position holding # is left out and a group is written with slashes in ascending order.
        // In the second bet (013) becomes 1001=0/1/3, the # drops 1002, and the 1 becomes 1003=1.
        // Both bets fill two positions, and both lines carry 2*1.
        EXPECT_EQ(printer.lines, "SPF|1001=3,1002=1/3|2*1|1\r\nSPF|1001=0/1/3,1003=1|2*1|1\r\n");
        EXPECT_EQ(f->result(), QDialog::Accepted);
    }

    TEST_F(ResultPrintFormTest, AMatchListThatDoesNotFitIsRefused)
    {
        auto& printer = t.ctx().addPart(std::make_unique<CapturingPrinter>());
        list().AddBet(u"33333333333333");
        // One match against a bet that fills fourteen positions. The refusal has to come before
        // the printer is called, and the dialog stays open so that the player can correct the
        // matches.
        BetEntry().matchList = QJsonArray{QJsonObject{{"id", 1}}};
        auto f = form();
        click(f.get(), "btnxprint");
        EXPECT_EQ(printer.calls, 0);
        EXPECT_EQ(t.prompter().texts(), QStringList({"当前对阵信息有误，请重新选择对阵信息。"}));
        EXPECT_TRUE(f->isVisible());

        // No match list at all is refused like one that is too short. The prompter was not
        // cleared, so the second message brings the count to two.
        BetEntry().matchList.reset();
        click(f.get(), "btnxprint");
        EXPECT_EQ(printer.calls, 0);
        EXPECT_EQ(t.prompter().texts().size(), 2);
    }

    TEST_F(ResultPrintFormTest, TheFilePrinterWritesGbkLinesWhereTheUserChose)
    {
        // No capturing printer is added here, so the context's own slip printer runs and asks for
        // a file. The line it writes has the same form as the one handed to the capturing printer.
        list().AddBet(u"3(13)############");
        t.prompter().answerFiles({t.path("slips.txt")});
        auto f = form();
        click(f.get(), "btnxprint");
        EXPECT_EQ(readFile(t.path("slips.txt")), QByteArray("SPF|1001=3,1002=1/3|2*1|1\r\n"));
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_TRUE(t.prompter().messages[0].text.contains("slips.txt"));
        EXPECT_EQ(f->result(), QDialog::Accepted);

        // The save dialog cancelled: nothing written, nothing said, the dialog stays.
        t.prompter().clear();
        // The first dialog was accepted, so a new one is needed to see that it stays open. With no
        // file answer queued after the clear, the file request counts as cancelled.
        auto g = form();
        click(g.get(), "btnxprint");
        EXPECT_EQ(t.prompter().fileRequests.size(), 1);
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        EXPECT_TRUE(g->isVisible());
    }

    TEST_F(ResultPrintFormTest, SeveralFilesSplitTheListAndReplaceNoChoice)
    {
        struct Case
        {
            const char* what;
            bool split;
            bool star;
            QStringList firstLines;
            int parts;
            Prompter::Button openFolder;
        };
        // With two bets a file, both cases give two files. Splitting turns 3##########00(13) into
        // two singles, which with the two added ones makes four records, 2 + 2. Left whole, the
        // list has three records, 2 + 1. With the star box checked, the open positions are written
        // as * instead of #.
        const Case cases[] = {
            {"split and starred", true, true, {"3**********001", "3**********003"}, 2, Prompter::No},
            {"as they are", false, false, {"3##########00(13)", "33333333333333"}, 2, Prompter::Yes},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            list().ClearBets();
            list().AddBet(u"3##########00(13)");
            for (int i = 0; i < 2; ++i) {
                list().AddBet(u"33333333333333");
            }
            // Both cases write to the same folder. Files left from the first would be counted with
            // those of the second.
            QDir(t.path("out")).removeRecursively();
            QDir().mkpath(t.path("out"));
            auto f = form();
            child<QCheckBox>(f.get(), "chkfjfs")->setChecked(c.split);
            child<QCheckBox>(f.get(), "chkjtox")->setChecked(c.star);
            // The three questions of one click are answered from separate queues: bets per file,
            // file name, and whether to open the folder. The number 2 replaces the suggested 100.
            t.prompter().answerInput(QStringLiteral("2"));
            t.prompter().answerFiles({t.path("out/a.txt")});
            t.prompter().answer(c.openFolder);
            click(f.get(), "RzButton2");
            ASSERT_EQ(t.prompter().inputs.size(), 1);
            EXPECT_EQ(t.prompter().inputs[0].prompt, "请输入每个文件注数:");
            EXPECT_EQ(t.prompter().inputs[0].value, "100");
            EXPECT_TRUE(t.prompter().fileRequests[0].fileName.startsWith("lantu_"));
            // The chosen name a.txt is a pattern: the part number goes before the extension, which
            // gives a_00001.txt for the first file.
            const QStringList first =
                Gbk::decode(readFile(t.path("out/a_00001.txt"))).split("\r\n", Qt::SkipEmptyParts);
            EXPECT_EQ(first, c.firstLines);
            EXPECT_EQ(QDir(t.path("out")).entryList(QDir::Files).size(), c.parts);
            // The closing question comes after the files were saved.
            EXPECT_EQ(t.prompter().messages.last().text, "文件保存完毕！是否打开保存目录？");
            // Yes opens the folder of the parts.
            const QList<QUrl> opened =
                c.openFolder == Prompter::Yes ? QList<QUrl>{QUrl::fromLocalFile(t.path("out"))} : QList<QUrl>();
            EXPECT_EQ(t.prompter().openedUrls, opened);
            EXPECT_EQ(f->ListChanged(), c.split);
            // Splitting changes the result list itself and not just the files, which is what
            // ListChanged reports: four records after a split, the original three otherwise.
            EXPECT_EQ(list().RecordCount(), c.split ? 4 : 3);
            t.prompter().clear();
        }
    }

    TEST_F(ResultPrintFormTest, TheSlipPictureComesFromTheProgramStore)
    {
        // No store: no picture.
        EXPECT_TRUE(child<QLabel>(form().get(), "imgTZD")->pixmap().isNull());
        // The temporary dialog above is already gone. Another one is opened after the pictures are
        // installed, because the picture is looked up when a dialog opens.
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        QString error;
        ASSERT_TRUE(QmDB()->InstallShippedPictures(&error)) << error.toStdString();
        EXPECT_FALSE(child<QLabel>(form().get(), "imgTZD")->pixmap().isNull());
    }

    TEST_F(ResultPrintFormTest, SettingsHaveTheirDefaultsAndAreKept)
    {
        {
            auto f = form();
            EXPECT_EQ(child<QComboBox>(f.get(), "cbxFSCol")->currentText(), "2");
            EXPECT_EQ(child<QComboBox>(f.get(), "cbxDSCol")->currentText(), "4");
            EXPECT_EQ(child<QComboBox>(f.get(), "cbxEmptyRowDis")->currentText(), "5");
            EXPECT_EQ(child<QComboBox>(f.get(), "cbxSeparatorChar")->currentText(), "-");
            child<QComboBox>(f.get(), "cbxDSCol")->setCurrentIndex(0);
            // The block ends here so that the first dialog is destroyed before the ini is read.
            // Settings written as late as its destruction are then covered too.
            child<QCheckBox>(f.get(), "cbxSetFilter")->setChecked(false);
        }
        // The ini holds the index of the choice, not its text: index 0 is the entry "1". The
        // fallback -1 differs from 0, so a missing key cannot pass for the stored value.
        EXPECT_EQ(MainIni().ReadInteger("frmResultPrint", "cbxDSCol", -1), 0);
        auto f = form();
        EXPECT_EQ(child<QComboBox>(f.get(), "cbxDSCol")->currentText(), "1");
        EXPECT_FALSE(child<QCheckBox>(f.get(), "cbxSetFilter")->isChecked());
    }

    TEST_F(ResultPrintFormTest, TheSettingsTextAndTheReportAreWrittenAndOpened)
    {
        // The settings text is written into the program folder, so that folder has to be set
        // before the button is clicked.
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        list().AddBet(u"3(13)############");
        auto f = form();
        click(f.get(), "btnPrintSet");
        const QString settings = GetAppPathFile(QStringLiteral("CurChip.txt"));
        const QString text = Gbk::decode(readFile(settings));
        EXPECT_TRUE(text.startsWith(QStringLiteral("[投注结果信息]\r\n彩票名称：澜途\r\n彩票期号：2024001期\r\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("bets=1\r\nfilters=1\r\n")));
        ASSERT_EQ(t.prompter().openedUrls.size(), 1);
        EXPECT_EQ(t.prompter().openedUrls[0].toLocalFile(), settings);

        // Without the information block only the settings are in the file.
        child<QCheckBox>(f.get(), "cbxSetTeam")->setChecked(false);
        child<QCheckBox>(f.get(), "cbxSetChip")->setChecked(false);
        click(f.get(), "btnPrintSet");
        // The whole text is compared, which also shows that the second click replaced the file
        // instead of adding to it. The filter flag stays 1 because its box was not touched.
        EXPECT_EQ(Gbk::decode(readFile(settings)), QStringLiteral("[投注]\r\nbets=0\r\nfilters=1\r\n"));

        // The report goes where the player chooses: the chosen layout, the fixtures beside the
        // bet's items.
        child<QComboBox>(f.get(), "cbxSeparatorChar")->setCurrentText(",");
        const QString chosen = t.path(QStringLiteral("report.txt"));
        t.prompter().answerFiles({chosen});
        click(f.get(), "btnOuputText");
        // Refers into the prompter's own list, so it is used up before a later click can add
        // another request there.
        const Prompter::FileRequest& asked = t.prompter().fileRequests.constLast();
        EXPECT_EQ(asked.mode, Prompter::FileRequest::Save);
        EXPECT_EQ(asked.fileName, QStringLiteral("澜途2024001投注结果"));
        // The bet folder, in the program folder and made for the dialog.
        EXPECT_EQ(asked.folder, t.path(QStringLiteral("User/")));
        EXPECT_TRUE(QFileInfo(asked.folder).isDir());
        // The prompter has not been cleared since the start: two openings of the settings text
        // come first, and the report is the third, at index 2.
        ASSERT_EQ(t.prompter().openedUrls.size(), 3);
        EXPECT_EQ(t.prompter().openedUrls[2].toLocalFile(), chosen);
        const QString report = Gbk::decode(readFile(chosen));
        EXPECT_TRUE(report.contains(QStringLiteral("[本期对阵及用户投注情况]")));
        EXPECT_TRUE(report.contains(QStringLiteral("[投注处理结果]")));
        EXPECT_TRUE(report.contains(QStringLiteral("3(13)############")));

        // A desktop without a program for text files: the player is told where the file is.
        t.prompter().openUrlResult = false;
        t.prompter().answerFiles({chosen});
        // The file of the first time is replaced after the question.
        t.prompter().answer(Prompter::Yes);
        const qsizetype before = t.prompter().messages.size();
        click(f.get(), "btnOuputText");
        // Two messages are added: the question about replacing the existing file, and then the
        // note on where the file is.
        ASSERT_EQ(t.prompter().messages.size(), before + 2);
        EXPECT_TRUE(t.prompter().messages.constLast().text.startsWith(QStringLiteral("文件已保存：\r\n") +
                                                                      QDir::toNativeSeparators(chosen)))
            << t.prompter().messages.constLast().text.toStdString();

        // Cancelled: nothing is written or opened.
        t.prompter().openUrlResult = true;
        // Removed first, so that the file's absence after the click proves nothing was written. No
        // file answer is left in the queue.
        QFile::remove(chosen);
        click(f.get(), "btnOuputText");
        EXPECT_FALSE(QFileInfo::exists(chosen));
    }

    // The sheet's XML read back from the .xlsx, with its shared strings put in place.
    QString sheetCells(TestContext& t, const QString& xlsx, int sheetNo = 1)
    {
        const QString folder = t.path("unzipped");
        QString error;
        // Sheet 1 unpacks the workbook and later sheets read the same folder, so sheet 1 must be
        // asked for first for each file. Clearing the folder keeps sheets of an earlier workbook
        // from being taken for this one's.
        if (sheetNo == 1) {
            QDir(folder).removeRecursively();
            EXPECT_EQ(TArchiveExtractor::Extract(xlsx, folder, QString(), &error), TArchiveExtractor::Ok)
                << error.toStdString();
        }
        const QString sheet =
            QString::fromUtf8(readFile(folder + QStringLiteral("/xl/worksheets/sheet%1.xml").arg(sheetNo)));
        const QString shared = QString::fromUtf8(readFile(folder + "/xl/sharedStrings.xml"));
        // Kept in file order, because a cell refers to a shared string by its position in this
        // list.
        QStringList strings;
        static const QRegularExpression item(QStringLiteral("<t[^>]*>([^<]*)</t>"));
        for (auto it = item.globalMatch(shared); it.hasNext();) {
            strings.append(it.next().captured(1));
        }
        // Cells as "A8=序号;B8=第1位;..." in sheet order.
        QStringList cells;
        // The value is optional, so an empty cell with a closing tag comes out as "B9=". A cell
        // closed in its own tag does not match and is left out.
        static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<v>([^<]*)</v>)?</c>"));
        for (auto it = cell.globalMatch(sheet); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // A cell of type s holds an index: a value of 5 means the sixth shared string. Other
            // cells hold their value directly. An index beyond the list gives an empty text.
            const bool shared = m.captured(2).contains(QStringLiteral("t=\"s\""));
            const QString value = shared ? strings.value(m.captured(3).toInt()) : m.captured(3);
            cells.append(m.captured(1) + u'=' + value);
        }
        return cells.join(u';');
    }

    TEST_F(ResultPrintFormTest, TheWorksheetHoldsTheHeadAndOneRowPerBet)
    {
        list().AddBet(u"31031031031031");
        list().AddBet(u"00000000000000");
        list().AddBet(u"3(01)############");
        auto f = form();
        t.prompter().answerFiles({t.path("result.xlsx")});
        click(f.get(), "btnOutputExcel");
        ASSERT_EQ(t.prompter().openedUrls.size(), 1);
        // Unpacks the workbook as well, so the later reads of the sheet and the styles have to
        // come after it. In the returned text a semicolon follows a cell when another cell comes
        // after it; "A9=1;" therefore cannot match A9=10.
        const QString cells = sheetCells(t, t.path("result.xlsx"));
        EXPECT_TRUE(cells.contains(QStringLiteral("A1=以下投注结果由《澜途》软件提供;"))) << cells.toStdString();
        EXPECT_TRUE(cells.contains(QStringLiteral("A4=彩票期号：澜途 第2024001期，投注复式：3(13)############")));
        EXPECT_TRUE(cells.contains(QStringLiteral("A8=序号;B8=第1位;C8=第2位;")));
        EXPECT_TRUE(cells.contains(QStringLiteral("O8=第14位;")));
        // Singles first, numbered 1 and 2, one character a cell; the compound numbered on.
        EXPECT_TRUE(cells.contains(QStringLiteral("A9=1;B9=3;C9=1;D9=0;")));
        EXPECT_TRUE(cells.contains(QStringLiteral("A10=2;B10=0;")));
        EXPECT_TRUE(cells.contains(QStringLiteral("A11=3;B11=3;C11=01;D11=#;")));
        // Rows 1 to 7 merged across A to O; the head and every second row filled.
        const QString sheet = QString::fromUtf8(readFile(t.path("unzipped/xl/worksheets/sheet1.xml")));
        // Column A holds the number and B to O the fourteen positions, so a head line has to span
        // fifteen columns.
        for (int r = 1; r <= 7; ++r) {
            EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell ref=\"A%1:O%1\"/>").arg(r))) << r;
        }
        const QString styles = QString::fromUtf8(readFile(t.path("unzipped/xl/styles.xml")));
        EXPECT_TRUE(styles.contains(QStringLiteral("FFFFCC99")));
        EXPECT_TRUE(styles.contains(QStringLiteral("FFCCFFFF")));
        // The format "@" is Excel's text format, under which a choice such as 01 keeps its leading
        // zero.
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"@\"")));
    }

    TEST_F(ResultPrintFormTest, ALongListFillsSeveralWorksheetsAndAnOverlongHeadIsRefused)
    {
        TResultWorkbook data;
        data.LotName = QStringLiteral("澜途");
        data.ChipText = QStringLiteral("3(13)############");
        data.Singles = {
            QStringLiteral("31031031031031"), QStringLiteral("00000000000000"), QStringLiteral("11111111111111")};
        data.Compounds = {QStringLiteral("3(01)############"), QStringLiteral("(13)0############")};
        // Five bets at two a sheet fill three sheets, 2 + 2 + 1. Singles come before compounds
        // without a new sheet between them, so sheet 2 holds the third single as number 3 and the
        // first compound as number 4.
        data.BetsPerSheet = 2;
        const QString file = t.path("long.xlsx");
        QString error;
        ASSERT_TRUE(WriteResultWorkbook(file, data, &error)) << error.toStdString();
        // Every bet on a sheet with the head, numbered on across the sheets.
        const QStringList want[] = {
            {"A9=1;B9=3;", "A10=2;B10=0;"},
            {"A9=3;B9=1;", "A10=4;B10=3;C10=01;"},
            {"A9=5;B9=13;C9=0;"},
        };
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const QString cells = sheetCells(t, file, n);
            EXPECT_TRUE(cells.startsWith(QStringLiteral("A1=以下投注结果由《澜途》软件提供;"))) << cells.toStdString();
            EXPECT_TRUE(cells.contains(QStringLiteral("A8=序号;B8=第1位;")));
            for (const QString& part : want[n - 1]) {
                EXPECT_TRUE(cells.contains(part)) << part.toStdString() << " in " << cells.toStdString();
            }
            // Bets start in row 9, so two a sheet end in row 10. An entry in A11 would mean that a
            // sheet took more than its share.
            EXPECT_FALSE(cells.contains(QStringLiteral("A11="))) << cells.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(t.path("unzipped/xl/worksheets/sheet4.xml")));

        // A head line beyond what a cell holds refuses the workbook; the old file stays.
        const QByteArray before = readFile(file);
        // The bet text alone has as many characters as a cell may hold, and the words in front of
        // it in the head line push the line over the limit.
        data.ChipText = QString(WorkbookCellChars, u'3');
        EXPECT_FALSE(WriteResultWorkbook(file, data, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("超过 Excel 单元格 32767 个字符的上限"))) << error.toStdString();
        EXPECT_EQ(readFile(file), before);
        // A refused workbook leaves no partial file beside the old one either.
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    }

    // The number of pages of a PDF file.
    int pdfPages(const QByteArray& pdf)
    {
        // The character after Page must not be an s, which keeps the /Pages nodes of the page tree
        // out of the count. Latin-1 turns each byte into one character, so binary data in the file
        // does not disturb the search.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
        return int(QString::fromLatin1(pdf).count(page));
    }

    TEST_F(ResultPrintFormTest, TheReportIsPrintedThroughQt)
    {
        ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
        struct Case
        {
            const char* what;
            int bets;
            bool manyPages;
        };
        // How many pages 2000 bets take depends on fonts and page size, so the check is for more
        // than one page and not for a number.
        const Case cases[] = {{"one page", 3, false}, {"several pages", 2000, true}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            list().ClearBets();
            for (int i = 0; i < c.bets; ++i) {
                list().AddBet(i % 2 ? u"31031031031031" : u"00000000000000");
            }
            auto f = form();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(t.path("report.pdf"));
            QString error;
            ASSERT_TRUE(f->PrintReport(printer, &error)) << error.toStdString();
            // Read while the printer object still exists, so PrintReport itself must have finished
            // the document before it returned.
            const QByteArray pdf = readFile(t.path("report.pdf"));
            EXPECT_TRUE(pdf.startsWith("%PDF"));
            const int pages = pdfPages(pdf);
            EXPECT_GE(pages, 1);
            EXPECT_EQ(pages > 1, c.manyPages) << pages;
        }

        // A printer that cannot be used says so.
        auto f = form();
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so the output file cannot be opened and printing fails
        // without any real printer.
        printer.setOutputFileName(t.path("no/such/folder/report.pdf"));
        QString error;
        EXPECT_FALSE(f->PrintReport(printer, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("对不起，打印失败！")));
    }

    TEST_F(ResultPrintFormTest, ThePrintButtonAsksForThePrinter)
    {
        list().AddBet(u"31031031031031");
        auto f = form();
        bool asked = false;
        // Set up before the click, which does not return until the print dialog is closed. Closing
        // it counts as a cancel.
        whenModalAppears([&](QWidget* w) {
            asked = qobject_cast<QPrintDialog*>(w) != nullptr;
            w->close();
        });
        click(f.get(), "btnPrintText");
        EXPECT_TRUE(asked);
        // Cancelled: nothing printed, nothing said.
        EXPECT_TRUE(t.prompter().messages.isEmpty());
    }

    TEST_F(ResultPrintFormTest, ExecuteRunsTheDialogOverTheResultList)
    {
        // An empty list: its message and no dialog.
        EXPECT_FALSE(TfrmResultPrint::Execute(writer()));
        EXPECT_EQ(t.prompter().texts(), QStringList({"对不起，投注结果为空，请先进行投注操作！"}));
        t.prompter().clear();

        list().AddBet(u"3##########00(13)");
        QDir().mkpath(t.path("out"));
        // Answers for the export that is clicked inside the running dialog. They have to be queued
        // now, because Execute blocks until the dialog has closed.
        t.prompter().answerInput(QStringLiteral("100"));
        t.prompter().answerFiles({t.path("out/a.txt")});
        t.prompter().answer(Prompter::No);
        QString caption;
        whenModalAppears([&](QWidget* dialog) {
            // Copied while the dialog is up, since the check comes after Execute has returned.
            caption = dialog->windowTitle();
            QTest::mouseClick(child<QPushButton>(dialog, "RzButton2"), Qt::LeftButton);
            // The first click has finished its export when it returns. This one ends the dialog,
            // without which Execute would not come back.
            QTest::mouseClick(child<QPushButton>(dialog, "btnClose"), Qt::LeftButton);
        });
        // "分解复式" split the list: the caller is told to show it anew.
        EXPECT_TRUE(TfrmResultPrint::Execute(writer()));
        EXPECT_EQ(caption, QStringLiteral("投注结果打印"));
        // The test sets no box, so the split comes from the dialog's initial setting. The one
        // compound becomes two singles, and at 100 a file both fit into the first.
        EXPECT_EQ(list().RecordCount(), 2);
        EXPECT_TRUE(QFile::exists(t.path("out/a_00001.txt")));
    }

} // namespace

namespace {

    // The program's look: the frames of the group boxes run above their first row, not through it.
    TEST_F(ResultPrintFormTest, TheBoxFramesRunAboveTheirFirstRow)
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        ASSERT_NE(app, nullptr);
        // The look applies to the whole application, so the style sheet is emptied again at the
        // end to keep it out of later tests.
        TdtmdlSkin().apply(*app);
        list().AddBet(u"31031031031031");
        auto f = form();
        // Children of a page that is not shown count as invisible and would be skipped below, so
        // the page with the boxes is brought to the front first.
        child<QTabWidget>(f.get(), "RzPageControl1")->setCurrentIndex(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        const QList<QGroupBox*> boxes = f->findChildren<QGroupBox*>();
        ASSERT_EQ(boxes.size(), 3);
        for (QGroupBox* box : boxes) {
            SCOPED_TRACE(box->title().toStdString());
            const QImage image = box->grab().toImage();
            // The frame's top line: the first pixel darker than the window near the right edge, away
            // from the title.
            const int x = image.width() - 4;
            // The top right corner lies outside the frame and gives the window's brightness. A
            // pixel counts as the frame when it is more than 12 grey levels darker: with a window
            // of 240, anything below 228.
            const int window = qGray(image.pixel(x, 0));
            int frame = -1;
            for (int y = 0; y < image.height() && frame < 0; ++y) {
                if (qGray(image.pixel(x, y)) < window - 12) {
                    frame = y;
                }
            }
            // Starts at the bottom of the box and moves up to the highest visible child. Hidden
            // children are passed over, since their position says nothing about the first row
            // seen.
            int first = image.height();
            for (const QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                first = w->isVisible() ? std::min(first, w->y()) : first;
            }
            // A frame of -1 means that no line was found. Without this check it would pass the
            // next one, being smaller than any row's position.
            EXPECT_GE(frame, 0);
            EXPECT_LT(frame, first);
        }
        app->setStyleSheet(QString());
    }

} // namespace
