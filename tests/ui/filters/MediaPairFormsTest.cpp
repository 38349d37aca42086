// "超级媒体对比过滤" and "媒体同对同错过滤" opened from their filters: the media list, lines built
// from pairs of media, the media file round trip and the assistant's range.

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTreeWidget>

#include "KindEditorFixture.h"
#include "filters/shared/MediaListCodec.h"
#include "ui/common/MtChipEditForm.h"
#include "ui/filters/FltMtSameHitForm.h"
#include "ui/filters/FltSupMCompForm.h"

using namespace formtest;

namespace {

    // Five media names, each with a bet on 14 matches; several choices for one match stand in
    // brackets. The order matters: neighbours are paired in it, the fifth stays without a partner,
    // and the file test expects its reverse. A new list is built on each call, so a test may
    // change its copy.
    TMediaList fiveMedia()
    {
        return {{QStringLiteral("体坛周报"), QStringLiteral("3(01)1(03)0313(13)0(01)013")},
                {QStringLiteral("足彩310"), QStringLiteral("3310(03)1001(13)0311")},
                {QStringLiteral("南方体育"), QStringLiteral("33333333333333")},
                {QStringLiteral("球报球经"), QStringLiteral("(31)1111111111111")},
                {QStringLiteral("体坛导报"), QStringLiteral("00000000000000")}};
    }

    // Tests of the two windows that compare media in pairs. Some open a window through its filter,
    // where RunEdit tells whether the settings were taken; others create it directly on
    // m_mainWindow and fill it with SetMedia or SetConditionText.
    class MediaPairFormsTest : public KindEditorTest
    {
    protected:
        static QListView* lines(QWidget* form)
        {
            return child<QListView>(form, QStringLiteral("lstFilter"));
        }
    };

} // namespace

TEST_F(MediaPairFormsTest, APairChosenInTheWindowFiltersAsTheSameSettingsFromAPlan)
{
    TFilter* f = FilterFactory().FindOrCreate(QStringLiteral("超级媒体对比过滤"));
    ASSERT_NE(f, nullptr);
    // This block is registered here but runs inside RunEdit() further down, which opens the window
    // and returns once it is closed. The checks after RunEdit() thus see the settings the window
    // left behind.
    whenModal<TfrmFltSupMComp>([this](TfrmFltSupMComp* form) {
        EXPECT_EQ(form->HelpContext(), 473);
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMin"))->currentText(), QStringLiteral("-2"));
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxErrMax"))->currentText(), QStringLiteral("4"));
        // Without two media no line is made.
        click(form, QStringLiteral("btnAdd"));
        EXPECT_EQ(messages().size(), 1);
        m_test.prompter().clear();
        form->SetMedia(fiveMedia());
        choose(child<QComboBox>(form, QStringLiteral("cbxMTName1")), QStringLiteral("体坛周报"));
        choose(child<QComboBox>(form, QStringLiteral("cbxMTName2")), QStringLiteral("南方体育"));
        // Choosing a name fills the edit beside it with that media's bet, which is where the bet
        // text in the line comes from.
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtMedia2"))->text(), QStringLiteral("33333333333333"));
        // A bound chosen by hand leaves the tolerance alone: the line below has -1~2 but still the
        // initial -4~4.
        choose(child<QComboBox>(form, QStringLiteral("cbxMin")), QStringLiteral("-1"));
        click(form, QStringLiteral("btnAdd"));
        ASSERT_EQ(form->Conditions().Count(), 1);
        EXPECT_EQ(form->Conditions().At(0),
                  QStringLiteral("体坛周报|3(01)1(03)0313(13)0(01)013-南方体育|33333333333333:-1~2|-4~4"));

        // The assistant's range sets the tolerance two places wider, clamped to the lists.
        auto& assistant = installAssistant(QStringLiteral("-1~3"));
        click(form, QStringLiteral("btnHisFlt"));
        // The question holds the filter's name, both media names and the help number, joined by
        // bars. The bets are not part of it.
        EXPECT_EQ(assistant.asked.value(0), QStringLiteral("超级媒体对比过滤|体坛周报|南方体育|473"));
        // From -1~3, two places wider gives -1 - 2 = -3 and 3 + 2 = 5.
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxErrMin"))->currentText(), QStringLiteral("-3"));
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxErrMax"))->currentText(), QStringLiteral("5"));
        assistant.answer = QStringLiteral("-14~14");
        click(form, QStringLiteral("btnHisFlt"));
        // Here -14 - 2 = -16 and 14 + 2 = 16 lie outside the lists, so the bounds stop at -14 and
        // 14.
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxErrMin"))->currentText(), QStringLiteral("-14"));
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxErrMax"))->currentText(), QStringLiteral("14"));

        // A row clicked shows its pair again.
        choose(child<QComboBox>(form, QStringLiteral("cbxMTName2")), QStringLiteral("体坛导报"));
        // The row may still be selected from adding it; with the selection cleared, the click
        // selects it anew and refills the controls that were changed above.
        lines(form)->clearSelection();
        clickRow(lines(form), 0);
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMTName2"))->currentText(), QStringLiteral("南方体育"));
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMin"))->currentText(), QStringLiteral("-1"));
        grab(form, QStringLiteral("FltSupMComp"));
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    // The settings begin with the whole media list, names and bets separated by bars and media by
    // commas. Media that no line uses are stored too, so the reopened window can show all five.
    EXPECT_TRUE(f->Settings.startsWith(QStringLiteral("体坛周报|3(01)1(03)0313(13)0(01)013,足彩310|")));
    // kept() gives -1 when the plan cannot be prepared, so a count above 0 also proves that the
    // settings were readable. The second plan has an empty media list before its semicolon and
    // keeps as many bets: the lines carry the bets they need.
    const int n = kept(QStringLiteral("超级媒体对比过滤"), f->Settings);
    EXPECT_GT(n, 0);
    EXPECT_EQ(n,
              kept(QStringLiteral("超级媒体对比过滤"),
                   QStringLiteral(";体坛周报|3(01)1(03)0313(13)0(01)013-南方体育|33333333333333:-1~2|-4~4\r\n")));

    // Opened again, the window shows the media and the line.
    whenModal<TfrmFltSupMComp>([](TfrmFltSupMComp* form) {
        EXPECT_EQ(form->Media(), fiveMedia());
        EXPECT_EQ(form->Conditions().Count(), 1);
        click(form, QStringLiteral("btnClose"));
    });
    // Closing the window makes RunEdit() return false, where OK made it return true.
    EXPECT_FALSE(f->RunEdit());
}

TEST_F(MediaPairFormsTest, FiveMediaGiveTwoLinesInOrderAndTenForAllPairs)
{
    TfrmFltMtSameHit form(&m_mainWindow);
    form.show();
    form.SetMedia(fiveMedia());
    click(&form, QStringLiteral("rdbSameAll"));
    // Neighbours are paired in list order, 1 with 2 and 3 with 4. The fifth has no partner, so two
    // lines result, and the second is the pair 3 and 4.
    click(&form, QStringLiteral("btnAddBySort"));
    ASSERT_EQ(form.Conditions().Count(), 2);
    EXPECT_EQ(form.Conditions().At(1), QStringLiteral("DC:南方体育|33333333333333-球报球经|(31)1111111111111:0~14"));
    // Five media have 5 * 4 / 2 = 10 pairs. They are added to the two lines already there, giving
    // 12; the pairs 1-2 and 3-4 are not dropped for being listed before.
    click(&form, QStringLiteral("btnAddAll"));
    EXPECT_EQ(form.Conditions().Count(), 12);

    // A line of code "tc" shows 同错.
    form.SetConditionText(QStringLiteral("体坛周报|3(01)1(03)0313(13)0(01)013,南方体育|33333333333333;"
                                         "tc:体坛周报|3(01)1(03)0313(13)0(01)013-南方体育|33333333333333:3~9\r\n"));
    // The text replaces what the window held: two media instead of five, and row 0 is now the line
    // of the text, not the first of the twelve.
    EXPECT_EQ(form.Media().size(), 2);
    clickRow(lines(&form), 0);
    EXPECT_TRUE(child<QRadioButton>(&form, QStringLiteral("rdbSameErr"))->isChecked());
    EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxMax"))->currentText(), QStringLiteral("9"));
    // The code comes out in capitals although the line has it in small letters.
    EXPECT_EQ(form.GetAssistItem(), QStringLiteral("TC:体坛周报|南方体育"));
    grab(&form, QStringLiteral("FltMtSameHit"));
}

TEST_F(MediaPairFormsTest, AMediaFileComesBackAsTheReaderGivesIt)
{
    TfrmFltSupMComp form(&m_mainWindow);
    TMediaList media = fiveMedia();
    // The colon is also the sign that stands before a line's range, so this name has to be cleaned
    // on its way through the file.
    media[1].Name = QStringLiteral("足彩:310");
    form.SetMedia(media);
    const QString file = m_test.path(QStringLiteral("user/媒体投注结果.mdc"));
    // The file goes into a subfolder of the test's directory, which has to exist before the
    // export.
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(form.ExportMedia(file));

    // A second window starts with an empty list, so what it shows after the import comes from the
    // file.
    TfrmFltSupMComp other(&m_mainWindow);
    other.ImportMedia(file);
    TMediaList expected = media;
    // The expected name is taken from the codec itself, so the test does not fix how a colon is
    // replaced.
    expected[1].Name = TMediaListCodec::CleanName(media[1].Name);
    // The import gives the media from last to first, so the expected list is turned round. The
    // comparison is by position and would fail on the right media in the wrong order.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(other.Media(), expected);
    EXPECT_EQ(child<QTreeWidget>(&other, QStringLiteral("lvwMTData"))->topLevelItemCount(), 5);

    // An empty list is not written.
    TfrmFltSupMComp empty(&m_mainWindow);
    messages();
    click(&empty, QStringLiteral("btnSaveChip"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，媒体投注为空，保存失败！")});
}

TEST_F(MediaPairFormsTest, MediaAreAddedAndEditedInTheBetEditor)
{
    TfrmFltSupMComp form(&m_mainWindow);
    form.show();
    auto* media = child<QTreeWidget>(&form, QStringLiteral("lvwMTData"));
    // "添加": a name with a separator, the bet, and the bet count added to the name.
    whenModal<TfrmMtChipEdit>([](TfrmMtChipEdit* editor) {
        child<QComboBox>(editor, QStringLiteral("cbxMTName"))->setCurrentText(QStringLiteral("体坛|周报"));
        editor->SetCode(QStringLiteral("(31)(10)333333333333"));
        click(editor, QStringLiteral("btnOK"));
    });
    click(&form, QStringLiteral("btnAddMedia"));
    ASSERT_EQ(form.Media().size(), 1);
    // The bar separates name and bet in the settings, so it becomes an underscore. The 4 is the
    // number of single bets: two choices in each of two matches give 2 * 2.
    EXPECT_EQ(form.Media()[0].Name, QStringLiteral("体坛_周报_4"));
    EXPECT_EQ(form.Media()[0].Chip, QStringLiteral("(31)(10)333333333333"));

    // Cancelled, nothing is added.
    whenModal<TfrmMtChipEdit>([](TfrmMtChipEdit* editor) {
        editor->SetCode(QStringLiteral("00000000000000"));
        click(editor, QStringLiteral("RzBitBtn2"));
    });
    click(&form, QStringLiteral("btnAddMedia"));
    EXPECT_EQ(form.Media().size(), 1);

    // A double click edits the row's bet under its locked name.
    whenModal<TfrmMtChipEdit>([](TfrmMtChipEdit* editor) {
        EXPECT_EQ(editor->MediaName(), QStringLiteral("体坛_周报_4"));
        EXPECT_FALSE(child<QComboBox>(editor, QStringLiteral("cbxMTName"))->isEnabled());
        EXPECT_EQ(editor->GetCode(), QStringLiteral("(31)(10)333333333333"));
        editor->SetCode(QStringLiteral("11111111111111"));
        click(editor, QStringLiteral("btnOK"));
    });
    // The row's rectangle is in viewport coordinates, so the clicks go to the viewport. A plain
    // click comes before the double click, as it would from a real mouse.
    const QRect row = media->visualItemRect(media->topLevelItem(0));
    QTest::mouseClick(media->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(media->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(form.Media().size(), 1);
    // The name keeps its _4 although the new bet is a single one: the count is added when a media
    // is created and not worked out again on editing.
    EXPECT_EQ(form.Media()[0].Name, QStringLiteral("体坛_周报_4"));
    EXPECT_EQ(form.Media()[0].Chip, QStringLiteral("11111111111111"));
}

// Two tips of one media with one bet each are both "彩民周刊_1" by their names: the second gets a
// name of its own, so that a line between them, once the window is opened again, still pairs the
// two and the next line added does not compare the first with itself.
TEST_F(MediaPairFormsTest, TwoMediaOfOneNameStayTwoAfterTheWindowIsOpenedAgain)
{
    const QString chipA = QStringLiteral("33333333333333");
    const QString chipB = QStringLiteral("00000000000000");
    TFilter* f = FilterFactory().FindOrCreate(QStringLiteral("超级媒体对比过滤"));
    ASSERT_NE(f, nullptr);
    whenModal<TfrmFltSupMComp>([&](TfrmFltSupMComp* form) {
        for (const QString& chip : {chipA, chipB}) {
            // The editor opens from within the filter window, so its steps are registered inside
            // the outer block, once per round and before the click that needs them.
            whenModal<TfrmMtChipEdit>([chip](TfrmMtChipEdit* editor) {
                child<QComboBox>(editor, QStringLiteral("cbxMTName"))->setCurrentText(QStringLiteral("彩民周刊"));
                editor->SetCode(chip);
                click(editor, QStringLiteral("btnOK"));
            });
            click(form, QStringLiteral("btnAddMedia"));
        }
        ASSERT_EQ(form->Media().size(), 2);
        EXPECT_EQ(form->Media()[0].Name, QStringLiteral("彩民周刊_1"));
        // Both bets are single, so both names would end in _1; the second one gets (2) to stay
        // distinct.
        EXPECT_EQ(form->Media()[1].Name, QStringLiteral("彩民周刊_1(2)"));
        auto* second = child<QComboBox>(form, QStringLiteral("cbxMTName2"));
        // The second media is picked by its position, and its bet is checked at once, to be sure
        // that the pair is not the first media twice.
        second->setCurrentIndex(1);
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtMedia2"))->text(), chipB);
        click(form, QStringLiteral("btnAdd"));
        ASSERT_EQ(form->Conditions().Count(), 1);
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    const QString line = QStringLiteral("彩民周刊_1|%1-彩民周刊_1(2)|%2:-2~2|-4~4").arg(chipA, chipB);

    whenModal<TfrmFltSupMComp>([&](TfrmFltSupMComp* form) {
        ASSERT_EQ(form->Conditions().Count(), 1);
        EXPECT_EQ(form->Conditions().At(0), line);
        clickRow(lines(form), 0);
        // The position is checked as well as the bet: the name in the line has to lead back to the
        // second entry.
        EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbxMTName2"))->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(form, QStringLiteral("edtMedia2"))->text(), chipB);
        // The line to be added is already in the list. The answer Yes is set before the click, and
        // the line then stands there twice, still pairing the two bets.
        m_test.prompter().answer(Prompter::Yes);
        click(form, QStringLiteral("btnAdd"));
        ASSERT_EQ(form->Conditions().Count(), 2);
        EXPECT_EQ(form->Conditions().At(1), line);
        grab(form, QStringLiteral("i64-media-pair-two-names"));
        click(form, QStringLiteral("btnClose"));
    });
    // The window was closed without OK, so the second copy of the line is not reported as a
    // change.
    EXPECT_FALSE(f->RunEdit());

    // A list of an older project that holds one name twice: the row's chips tell which is which.
    TfrmFltSupMComp form(&m_mainWindow);
    form.show();
    // Both sides have the same name here, and the bets alone differ. A lookup by name would find
    // entry 0 for both, so the second list has to reach entry 1 through its bet.
    const QString older = QStringLiteral("彩民周刊_1|%1-彩民周刊_1|%2:-2~2|-4~4").arg(chipA, chipB);
    form.SetConditionText(QStringLiteral("彩民周刊_1|%1,彩民周刊_1|%2;%3\r\n").arg(chipA, chipB, older));
    clickRow(lines(&form), 0);
    EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxMTName1"))->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(&form, QStringLiteral("cbxMTName2"))->currentIndex(), 1);
    // The line built back equals the one read: loading a list with a double name does not add a
    // (2) to it.
    EXPECT_EQ(form.ControlsToCondition(), older);
}
