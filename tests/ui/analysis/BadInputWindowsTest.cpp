// Files that are no plan, no batch list or no bet file, and conversions too big to hold, given to
// the batch windows and "14场投注结果转换": each is refused with its message and changes nothing.

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <functional>

#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/filter/BatchListFile.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FiltersStartup.h"
#include "ui/analysis/BatchFltForm.h"
#include "ui/analysis/Result14To9Form.h"

#include <gtest/gtest.h>

namespace {

    // The head of a PNG picture: what a picture renamed to a plan, list or bet file holds.
    const QByteArray Picture = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000556000003000806000000"
                                                   "82d6a1c50000000173524742"
                                                   "00aece1ce9");

    // A new fixture, and with it a new program folder, is made for each test, so files one test
    // writes are not there for the next.
    class BadInputWindowsTest : public ::testing::Test
    {
    protected:
        // A missing widget is reported by its name, which a null pointer alone would not show in
        // the failure.
        template <typename T> static T* child(QWidget* w, const char* name)
        {
            T* c = w->findChild<T*>(QString::fromLatin1(name));
            EXPECT_NE(c, nullptr) << name;
            return c;
        }
        // The button's handler runs inside this call, so the answers it will ask for are queued
        // before the click.
        static void click(QWidget* w, const char* name)
        {
            QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
        }
        // Names without their folders, since the temporary folder's path differs from run to run.
        static QStringList entries(QWidget* w)
        {
            QStringList out;
            auto* list = child<QListWidget>(w, "lstFileList");
            for (int i = 0; i < list->count(); ++i) {
                out << QFileInfo(list->item(i)->text()).fileName();
            }
            return out;
        }
        static int rows(QWidget* w, const char* view)
        {
            return child<QTreeView>(w, view)->model()->rowCount();
        }
        // Counts message boxes but not task dialogs. Without a box the result is an empty string,
        // which matches none of the expected texts.
        QString lastMessage()
        {
            const QStringList texts = t.prompter().texts();
            return texts.isEmpty() ? QString() : texts.constLast();
        }
        // The factory writes this plan itself, with one filter set, so the windows accept it and a
        // refusal can only come from the other file.
        QString plan(const QString& name)
        {
            TFilterFactory p;
            p.FindOrCreate(QStringLiteral("常用过滤"))->Settings = QStringLiteral("胜场数:0~9;");
            const QString path = t.path(name);
            EXPECT_TRUE(p.SaveToIni(path));
            return path;
        }
        // A name used again overwrites the file, as bad.txt is in the loop over the bet files.
        QString file(const QString& name, const QByteArray& bytes)
        {
            const QString path = t.path(name);
            writeFile(path, bytes);
            return path;
        }
        // Pictures to look at, when LANTU_GRAB_DIR names a folder.
        static void grab(QWidget& form, const QString& name)
        {
            const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
            if (!dir.isEmpty()) {
                // boundedTo takes the smaller value for each side, so a window of 1500 by 600
                // becomes 1366 by 600. The wait lets the new layout settle before the picture is
                // taken.
                form.resize(form.size().boundedTo(QSize(1366, 768)));
                QTest::qWait(50);
                form.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
            }
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

} // namespace

// Goes through the cases on TfrmBatchFlt, each starting from the same list of one plan, and then
// repeats adding and running on TfrmBatBatFlt, which is given a picture in place of a list.
TEST_F(BadInputWindowsTest, ABatchTakesOnlyPlansAndListsAndSaysWhichFileIsNone)
{
    // With one bet in the result, a batch that ran in spite of the bad file could show as a
    // change; the bytes are compared after each case.
    CurrentResultStream()->AddBet(u"33333333333311");
    const QByteArray before = CurrentResultStream()->Bytes();
    const QString a = plan(QStringLiteral("a.zcp"));
    const QString pictureZcp = file(QStringLiteral("picture.zcp"), Picture);
    // A project of bet settings only: no plan section, nothing a batch could run.
    const QString betsOnly =
        file(QStringLiteral("bets.zcp"), Gbk::encode(QStringLiteral("[投注]\r\n投注方式=普通胆拖\r\n")));
    const QString pictureZcb = file(QStringLiteral("picture.zcb"), Picture);
    // This list is well formed and only its second entry is bad, so loading takes it and the
    // refusal comes when the batch is run or checked.
    ASSERT_TRUE(
        TBatchListFile::Save(t.path(QStringLiteral("p.zcb")), {false, 0, 0, {{a, false}, {pictureZcp, false}}}));

    struct Case
    {
        const char* name;
        // What the user does in the window that holds a.zcp.
        std::function<void(QWidget*)> act;
        QString message;
        // The list the window shows afterwards, and keeps when it closes.
        QStringList entries = {QStringLiteral("a.zcp")};
    };
    // Refusals are expected at three points: when files are added, when a list is read, and when
    // the listed plans are run or checked. The last two cases expect two entries because their
    // list was taken and stays shown after the refusal.
    const Case cases[] = {
        {"a picture added as a plan",
         [&](QWidget* w) {
             t.prompter().answerFiles({pictureZcp});
             click(w, "btnAdd");
         },
         QStringLiteral("以下文件不是过滤方案文件，未添加：\r\n") + pictureZcp},
        {"bet settings without a plan added",
         [&](QWidget* w) {
             // Both refused files are expected in one message, in the order they were chosen.
             t.prompter().answerFiles({betsOnly, pictureZcp});
             click(w, "btnAdd");
         },
         QStringLiteral("以下文件不是过滤方案文件，未添加：\r\n") + betsOnly + QStringLiteral("\r\n") + pictureZcp},
        {"a picture loaded as a list",
         [&](QWidget* w) {
             t.prompter().answerFiles({pictureZcb});
             click(w, "btnLoad");
         },
         QStringLiteral("文件 %1 第 2 行不是文件路径，该文件不是批量方案文件，未读入。").arg(pictureZcb)},
        {"a list naming a picture, run",
         [&](QWidget* w) {
             t.prompter().answerFiles({t.path(QStringLiteral("p.zcb"))});
             click(w, "btnLoad");
             click(w, "btnOK");
         },
         QStringLiteral("该文件不是过滤方案文件，请检查或删除后重试！\r\n") + pictureZcp,
         {QStringLiteral("a.zcp"), QStringLiteral("picture.zcp")}},
        {"a list naming a picture, checked",
         [&](QWidget* w) {
             t.prompter().answerFiles({t.path(QStringLiteral("p.zcb"))});
             click(w, "btnLoad");
             click(w, "btnFltValidate");
         },
         QStringLiteral("该文件不是过滤方案文件，请检查或删除后重试！\r\n") + pictureZcp,
         {QStringLiteral("a.zcp"), QStringLiteral("picture.zcp")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing the window replaces this file, so it is written anew for each case. It must be
        // in place before the form is made, which starts with the list it holds.
        ASSERT_TRUE(TBatchListFile::Save(t.path(QStringLiteral("LastBat.tmp")), {false, 0, 0, {{a, true}}}));
        // The run and the check expect the same text, so a message left from the case before could
        // hide a missing one.
        t.prompter().clear();
        {
            TfrmBatchFlt form;
            form.show();
            c.act(&form);
            EXPECT_EQ(lastMessage(), c.message);
            EXPECT_EQ(entries(&form), c.entries);
            grab(form, QStringLiteral("batchflt-refused"));
            // Leaves the window without accepting it; the list is still expected in LastBat.tmp
            // below.
            form.reject();
        }
        EXPECT_EQ(CurrentResultStream()->Bytes(), before);
        EXPECT_EQ(RemovedBetsStream()->RecordCount(), 0);
        // Closing keeps the list the window showed, never one read from a picture.
        TBatchList kept;
        ASSERT_TRUE(TBatchListFile::Load(t.path(QStringLiteral("LastBat.tmp")), kept));
        QStringList names;
        for (const TFltProjectSet& p : kept.Projects) {
            names << QFileInfo(p.FileName).fileName();
        }
        EXPECT_EQ(names, c.entries);
    }

    // A batch of batches takes lists only: a picture under a list's name is refused by name, added
    // or run.
    TfrmBatBatFlt lists;
    lists.show();
    t.prompter().answerFiles({pictureZcb});
    click(&lists, "btnAdd");
    EXPECT_EQ(lastMessage(), QStringLiteral("以下文件不是批量方案过滤文件，未添加：\r\n") + pictureZcb);
    EXPECT_TRUE(entries(&lists).isEmpty());
    // One level up from p.zcb: the list of lists is well formed and its single entry is a picture,
    // so btnLoad takes it and btnOK refuses.
    ASSERT_TRUE(TBatchListFile::Save(t.path(QStringLiteral("b.zbb")), {false, 0, 0, {{pictureZcb, false}}}));
    t.prompter().answerFiles({t.path(QStringLiteral("b.zbb"))});
    click(&lists, "btnLoad");
    click(&lists, "btnOK");
    EXPECT_EQ(lastMessage(), QStringLiteral("该文件不是批量方案过滤文件，请检查或删除后重试！\r\n") + pictureZcb);
    EXPECT_EQ(CurrentResultStream()->Bytes(), before);
}

// Loads and converts two good bets, then checks that each bad file leaves both tables as they
// were, and at the end that a conversion too big to hold keeps the old output as well.
TEST_F(BadInputWindowsTest, The14ToNInputIsReadAsABetFileAndAnOversizeOutputIsRefusedAtOnce)
{
    BetEntry().selCount = 9;
    TfrmResult14To9 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString good = file(QStringLiteral("good.txt"), "31031031031031\r\n33333333333333\r\n");
    t.prompter().answerFiles({good});
    click(&form, "btnOpen");
    ASSERT_EQ(rows(&form, "lvwResult14"), 2);
    // There are 2002 ways to choose 9 of 14 matches, so two bets become 4004 rows.
    click(&form, "btnConvert");
    ASSERT_EQ(rows(&form, "lvwResult9"), 4004);

    // message is only a part of the expected text. The letters follow a good line, so that case
    // also shows that a file is not taken in part. The nines have the right length but a digit
    // other than 3, 1 and 0, and the comma line is one match short of 14.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"letters",
         "31031031031031\r\nabcdefghijklmnopqrstuvwxyz\r\n",
         QStringLiteral("第 2 行“abcdefghijklmnopqrstuvwxyz”")},
        {"nines", "99999999999999\r\n", QStringLiteral("第 1 行“99999999999999”")},
        {"a heading",
         Gbk::encode(QStringLiteral("第2024001期足彩胜负14场投注结果\r\n31031031031031\r\n")),
         QStringLiteral("第 1 行")},
        {"a comma line of 13 matches", "3,1,0,3,1,0,3,1,0,3,1,0,3\r\n", QStringLiteral("第 1 行")},
        {"a picture", Picture, QStringLiteral("中没有投注，14场投注结果未改变。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.prompter().answerFiles({file(QStringLiteral("bad.txt"), c.bytes)});
        click(&form, "btnOpen");
        EXPECT_TRUE(lastMessage().contains(c.message)) << lastMessage().toStdString();
        EXPECT_EQ(rows(&form, "lvwResult14"), 2);
        // Two rows could also be two other bets, so the second one is read back from the table.
        EXPECT_EQ(child<QTreeView>(&form, "lvwResult14")->model()->index(1, 2).data().toString(),
                  QStringLiteral("33333333333333"));
        EXPECT_EQ(rows(&form, "lvwResult9"), 4004);
    }

    // 100,000 bets over the 3432 sets of 7 of 14 matches would be 343 million bets (4.8 GB): refused
    // before anything is reserved, and the output shown stays.
    QByteArray big;
    // A bet takes 16 bytes here: 14 digits and a line end of two.
    big.reserve(100000 * 16);
    for (int i = 0; i < 100000; ++i) {
        big += "31031031031031\r\n";
    }
    t.prompter().answerFiles({file(QStringLiteral("big.txt"), big)});
    click(&form, "btnOpen");
    ASSERT_EQ(rows(&form, "lvwResult14"), 100000);
    // The 343,200,000 bets this asks for are about 4.5 times the limit the message names.
    BetEntry().selCount = 7;
    // Emptied so that the whole list of texts can be compared below: exactly one box, with no
    // other message before it.
    t.prompter().clear();
    click(&form, "btnConvert");
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("转换后的投注结果超过 76695844 条，无法转换！")});
    EXPECT_EQ(rows(&form, "lvwResult9"), 4004);
    grab(form, QStringLiteral("result14to9-refused"));
}

// Presses each button that opens a file dialog in the two windows and looks at the folder the
// dialog was asked to start in.
TEST_F(BadInputWindowsTest, TheFileDialogsOfTheBatchAnd14ToNWindowsOpenInTheBetFolder)
{
    // A bet folder that does not exist yet, given relative to the program folder.
    LotteryState().DefaultChipDir = QStringLiteral("投注/");
    const QString folder = t.path(QStringLiteral("投注/"));
    // Without this the isDir() check below could pass for a folder that was there all along. Once
    // the first button has created it, the later ones find it in place.
    ASSERT_FALSE(QFileInfo::exists(folder));
    BetEntry().selCount = 9;
    TfrmBatchFlt batch;
    TfrmResult14To9 convert;
    const struct
    {
        QWidget* form;
        const char* button;
    } cases[] = {
        {&batch, "btnAdd"},
        {&batch, "btnLoad"},
        {&batch, "btnSave"},
        {&convert, "btnOpen"},
        {&convert, "btnSave9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        c.form->show();
        // No answer is queued, so the dialogs are cancelled and no file is chosen. Requests add up
        // over the loop; exactly one more means that the last one belongs to this button.
        const qsizetype asked = t.prompter().fileRequests.size();
        click(c.form, c.button);
        ASSERT_EQ(t.prompter().fileRequests.size(), asked + 1);
        // The request must carry the resolved path, although the setting is relative.
        EXPECT_EQ(t.prompter().fileRequests.constLast().folder, folder);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}
