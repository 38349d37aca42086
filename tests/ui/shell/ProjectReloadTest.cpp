// Projects between two runs of the program: what a project keeps of the filter pane reads back
// unchanged in a main window that starts on it, and a file that is no project changes nothing.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/DllLoadList.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterPane.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "support/LotteryDbFixture.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    using shelltest::InputBet;

    QString evenOdds()
    {
        return QStringLiteral("2.50#3.20#2.80#").repeated(14);
    }

    const QString MediaList = QStringLiteral("体坛周报|3(01)1(03)0313(13)0(01)013,南方体育|33333333333333");
    const QString MediaPair = QStringLiteral("体坛周报|3(01)1(03)0313(13)0(01)013-南方体育|33333333333333");

    // A row's settings as its window writes them. The kinds whose texts hold ";" of their own
    // (the count relations, the media lists, the odds before their lines, the draw distances) are
    // the ones a reload used to change.
    struct RowCase
    {
        int row;
        QString text;
    };

    QList<RowCase> rowCases()
    {
        return {
            {1, QStringLiteral("K|胜场数:YYYYYYYnnnnnnn:1~5\r\nK|胜场数:nnnnnnnYYYYYYY:1~5\r\n")},
            {2, QStringLiteral("K|主场连胜:YYYYYYYYYYYYYY:0~2\r\n")},
            {3, QStringLiteral("K|积分和:YYYYYYYYYYYYYY:8~34\r\n")},
            {4, QStringLiteral("SUM:奇数;C3C0:大于;")},
            {5, QStringLiteral("E|1-2\r\n0000##########:0~2\r\n3333##########:0~1\r\n")},
            {6, QStringLiteral("D|3333**********\r\nD|**********0000\r\n")},
            {7, QStringLiteral("K|最大负间隔:YYYYYYYYYYYYYY:1~5\r\n")},
            {8, QStringLiteral("(013)(013)(013)(013)(013)(01)(013)(013)(013)31013\r\n")},
            {9, QStringLiteral("K|数字大小特征:1*************\r\nD|数字奇偶特征:*0************\r\n")},
            {10, QStringLiteral("D|00:0~0\r\nK|31:1~3\r\n")},
            {11, QStringLiteral("K|3(31)############:1~14\r\nD|3103103103101#:0~2\r\n")},
            {12, QStringLiteral("31031031031013\r\n(13)(13)333333331013\r\n")},
            {13, QStringLiteral("Y|体坛周报|3(01)1(03)0313(13)0(01)013|6-12|5-14|保留\r\n")},
            {14, QStringLiteral("K|断点数:YYYYYYYYYYYYYY:6~12\r\n")},
            {15, QStringLiteral("5~9\r\n31031031031031\r\n33333333333333\r\n")},
            {16, QStringLiteral("JO1:31031031031031:9~12\r\nYC1:3103103103103*:0~13\r\n")},
            {17, QStringLiteral("D0;D1;")},
            {18, evenOdds() + QStringLiteral(",PLH:25.0~45.0,PL1:nnnnnnnnYYYnnnY")},
            {19, MediaList + u';' + MediaPair + QStringLiteral(":-1~2|-4~4\r\n")},
            {20, QStringLiteral("G1:胜场数\r\n")},
            {21, QStringLiteral("D|31031031031031:胜场数,积分和\r\n")},
            {22,
             QStringLiteral("K|10333333333333,31111111111111,03000000000000:"
                            "YYYYYYYYYYYYYY,nnnnnnnnnnnnnn,nnnnnnnnnnnnnn:10~14\r\n")},
            {23, evenOdds() + QStringLiteral(";K|赔率和:YYYYYYYnnnnnnn:17.5~19.6\r\n")},
            {24, MediaList + QStringLiteral(";DC:") + MediaPair + QStringLiteral(":2~9\r\n")},
            {25, QStringLiteral("31031031031031| 33333333333333| 00000000000000| :3,5")},
            {26, QStringLiteral("K|胜平场数差:YYYYYYYYYYYYYY:-3~3\r\n")},
            {27, QStringLiteral("K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2\r\n")},
            {28, evenOdds() + QStringLiteral(";K|赔率和:YYYYYYYnnnnnnn:17.5~19.6\r\n")},
            {29, evenOdds() + QStringLiteral(",PL2:nnYnnnnnnnnnnnn")},
        };
    }

    class ReloadStarted : public shelltest::Started
    {
    public:
        ReloadStarted()
        {
            DllLoadList().Clear();
        }
    };

    using shelltest::child;

    using shelltest::use;

    using shelltest::edit;

    using shelltest::showTabOf;

    void clickCentre(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The row's edit button opens its kind's window; "确 定" closes it without a change. The
    // window's caption, or empty when none opened.
    QString confirmRow(QWidget& form, int row, const QString& picture = QString())
    {
        auto* button = child<QAbstractButton>(form, QStringLiteral("btnSupFlt%1").arg(row));
        showTabOf(form, button);
        QString caption;
        QTimer::singleShot(0, [&caption, picture] {
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            caption = window->windowTitle();
            if (const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR"); !dir.isEmpty() && !picture.isEmpty()) {
                window->resize(window->size().boundedTo(QSize(1366, 768)));
                QApplication::processEvents();
                window->grab().save(dir + u'/' + picture + QStringLiteral(".png"));
            }
            auto* ok = window->findChild<QAbstractButton*>(QStringLiteral("btnOK"));
            ASSERT_NE(ok, nullptr) << qPrintable(caption);
            QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(ok->width() / 2, ok->height() / 2));
            // A window that refuses its own settings would still be open.
            if (QApplication::activeModalWidget() == window) {
                ADD_FAILURE() << qPrintable(caption) << " stays open";
                window->close();
            }
        });
        clickCentre(button);
        return caption;
    }

    // The window's caption names the row's kind (the row may spell it in capitals).
    bool sameKind(const QString& caption, int row)
    {
        return caption.compare(TFilterPane::RowDef(row).KindName, Qt::CaseInsensitive) == 0;
    }

    // Drawn issues before the current one, the same in every run, for the kinds that read them.
    void addDraws()
    {
        const char* results[] = {"33333333333333", "10310310310310", "01301301301301", "31031031031031"};
        int n = 0;
        for (const char* r : results) {
            ++n;
            LotteryDb::addIssue(QStringLiteral("202400%1").arg(n), 45000 + n, QString::fromLatin1(r));
        }
        LotteryDb::addIssue(QStringLiteral("2024005"), 45010);
    }

    // "过滤 >>" with only that row checked, over the 19683 single bets: how many stay.
    int64_t keptByWindow(QWidget& form, int row)
    {
        for (int r = 1; r <= TFilterPane::RowCount; ++r) {
            use(form, r)->setChecked(r == row);
        }
        CurrentResultStream()->ClearBets();
        RemovedBetsStream()->ClearBets();
        CurrentResultStream()->AddBet(InputBet);
        static_cast<TfrmMain&>(form).ShowResultPage(QString(), 1, true);
        clickCentre(child<QPushButton>(form, QStringLiteral("btnFilter")));
        return CurrentResultStream()->TotalBets();
    }

    // Types the bet into the entry through its "数字" button.
    void enterBet(QWidget& form, const QString& bet)
    {
        QTimer::singleShot(0, [bet] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtVal"));
            ASSERT_NE(edit, nullptr);
            edit->setText(bet);
            clickCentre(dialog->findChild<QPushButton*>(QStringLiteral("btnOK")));
        });
        clickCentre(child<QPushButton>(form, QStringLiteral("btnInput310")));
    }

    using shelltest::showAndWait;

} // namespace

// Every row, set in its window and saved in a project, reads back in a main window started on the
// project (as after a restart) with the same text, and "确 定" in its window without a change keeps
// the text and what the row keeps of a bet list.
TEST(ProjectReload, EveryRowKeepsItsTextAndItsCountAfterARestart)
{
    struct Written
    {
        QString text;
        int64_t kept = 0;
    };
    QMap<int, Written> written;
    QByteArray project;
    {
        ReloadStarted t;
        TfrmMain form;
        form.FormCreate(t.startup());
        addDraws();
        showAndWait(form);
        LotteryState().ShowFltInfo = false;
        for (const RowCase& c : rowCases()) {
            SCOPED_TRACE(c.row);
            use(form, c.row)->setChecked(true);
            edit(form, c.row)->setText(c.text);
            // Set through the row's window, as the player sets it.
            EXPECT_TRUE(sameKind(confirmRow(form, c.row), c.row));
            const QString text = edit(form, c.row)->text();
            EXPECT_EQ(text, c.text) << "the row's window writes the row's text in another form";
            written[c.row] = {text, keptByWindow(form, c.row)};
            EXPECT_GT(written[c.row].kept, 0);
            EXPECT_FALSE(t.prompter().texts().join(u'\n').contains(QStringLiteral("设置错误")))
                << qPrintable(t.prompter().texts().join(u'\n'));
            t.prompter().clear();
        }
        for (int r = 1; r <= TFilterPane::RowCount; ++r) {
            use(form, r)->setChecked(true);
        }
        const QString file = t.path(QStringLiteral("rows.zcp"));
        t.prompter().answerFiles({file});
        child<QAction>(form, QStringLiteral("actFileSaveProj"))->trigger();
        ASSERT_EQ(t.prompter().texts().constLast(), QStringLiteral("保存投注方案成功！"));
        project = readFile(file);
        LotteryState().ProjectChanged = false;
    }

    ReloadStarted t;
    const QString file = t.path(QStringLiteral("rows.zcp"));
    writeFile(file, project);
    TfrmMain form;
    form.SetCommandLineProject(file);
    form.FormCreate(t.startup());
    addDraws();
    showAndWait(form);
    LotteryState().ShowFltInfo = false;
    for (const RowCase& c : rowCases()) {
        SCOPED_TRACE(TFilterPane::RowDef(c.row).KindName.toStdString());
        EXPECT_TRUE(use(form, c.row)->isChecked());
        EXPECT_EQ(edit(form, c.row)->text(), written[c.row].text);
    }
    if (const QString dir = qEnvironmentVariable("LANTU_SHOT_DIR"); !dir.isEmpty()) {
        form.resize(1366, 768);
        showTabOf(form, use(form, 4));
        form.grab().save(dir + QStringLiteral("/i64-reloaded-main.png"));
    }
    for (const RowCase& c : rowCases()) {
        SCOPED_TRACE(TFilterPane::RowDef(c.row).KindName.toStdString());
        EXPECT_TRUE(sameKind(confirmRow(form, c.row, QStringLiteral("i64-reloaded-row%1").arg(c.row)), c.row));
        EXPECT_EQ(edit(form, c.row)->text(), written[c.row].text);
        EXPECT_EQ(keptByWindow(form, c.row), written[c.row].kept);
    }
    LotteryState().ProjectChanged = false;
}

// "调出投注方案" on a file that is no project (a picture renamed ".zcp") says it failed and leaves
// the issue, the bet entry, the bet mode and the filter pane as they were.
TEST(ProjectReload, AFileThatIsNoProjectChangesNothing)
{
    ReloadStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString bet = QStringLiteral("3(31)(310)10#########");
    enterBet(form, bet);
    use(form, 6)->setChecked(true);
    edit(form, 6)->setText(QStringLiteral("D|3333**********\r\n"));
    clickCentre(child<QCheckBox>(form, QStringLiteral("chkTotalErr")));
    const BetEntryState before = BetEntry();
    const QString mode = child<QLabel>(form, QStringLiteral("lblChipMod"))->text();
    const QString total = child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText();
    ASSERT_EQ(BetEntry().chipText, bet);

    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const QString file = t.path(QStringLiteral("picture.zcp"));
    writeFile(file, png);

    LotteryState().ProjectChanged = false;
    t.prompter().clear();
    t.prompter().answerFiles({file});
    child<QAction>(form, QStringLiteral("actFileLoadProj"))->trigger();
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("投注方案调出失败，请检查文件是否正确！")});
    EXPECT_EQ(BetEntry().chipText, bet);
    EXPECT_EQ(BetEntry().issue, before.issue);
    EXPECT_EQ(BetEntry().selCount, before.selCount);
    EXPECT_EQ(BetEntry().selMask, before.selMask);
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblChipMod"))->text(), mode);
    EXPECT_TRUE(use(form, 6)->isChecked());
    EXPECT_EQ(edit(form, 6)->text(), QStringLiteral("D|3333**********\r\n"));
    EXPECT_TRUE(child<QCheckBox>(form, QStringLiteral("chkTotalErr"))->isChecked());
    EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxTotalErr2"))->currentText(), total);
    EXPECT_FALSE(LotteryState().ProjectChanged);

    // A project saved from the window still loads.
    const QString saved = t.path(QStringLiteral("saved.zcp"));
    ASSERT_TRUE(form.SaveProject(saved));
    enterBet(form, QStringLiteral("00000000000000"));
    t.prompter().answer(Prompter::No);
    t.prompter().answerFiles({saved});
    child<QAction>(form, QStringLiteral("actFileLoadProj"))->trigger();
    EXPECT_EQ(BetEntry().chipText, bet);
    LotteryState().ProjectChanged = false;
}
