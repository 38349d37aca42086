// "超级媒体过滤" opened from its filter: lines set in the controls, loaded from files, checked,
// sorted and changed in bulk.

#include "ui/filters/FltSupMediaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>

#include "KindEditorFixture.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "filters/kinds/SupMTFilter.h"
#include "filters/shared/FltSettingsText.h"
#include "filters/shared/SupMediaBatch.h"
#include "filters/shared/SupMediaFile.h"
#include "ui/common/FilterRunHooks.h"
#include "ui/common/LotCodeChipFrame.h"
#include "ui/filters/SupFltShotSetForm.h"
#include "ui/filters/TemplateSelectForm.h"

using namespace formtest;

namespace {

    const QString SupMediaKind = QStringLiteral("超级媒体过滤");

    class FltSupMediaFormTest : public KindEditorTest
    {
    protected:
        static QString ranges(TfrmFltSupMedia* form)
        {
            const auto text = [form](const char* name) {
                return child<QComboBox>(form, QLatin1StringView(name))->currentText();
            };
            return text("cbxZJNumMin") + u'-' + text("cbxZJNumMax") + u'/' + text("cbxZJErrorMin") + u'-' +
                   text("cbxZJErrorMax");
        }

        // One line through the controls: name, chip, both ranges, the action, then "添加 =>".
        static void addLine(TfrmFltSupMedia* form,
                            const QString& name,
                            const QString& chip,
                            const QString& hit,
                            const QString& err,
                            bool keep)
        {
            child<QComboBox>(form, QStringLiteral("cbxMTName"))->setEditText(name);
            child<TfraLotCodeChip>(form, QStringLiteral("fraChip"))->SetCode(chip);
            const QStringList h = hit.split(u'-');
            const QStringList e = err.split(u'-');
            choose(child<QComboBox>(form, QStringLiteral("cbxZJNumMin")), h[0]);
            choose(child<QComboBox>(form, QStringLiteral("cbxZJNumMax")), h[1]);
            choose(child<QComboBox>(form, QStringLiteral("cbxZJErrorMin")), e[0]);
            choose(child<QComboBox>(form, QStringLiteral("cbxZJErrorMax")), e[1]);
            click(form, keep ? QStringLiteral("rdbKeep") : QStringLiteral("rdbDelete"));
            click(form, QStringLiteral("btnAdd"));
        }

        static QTreeView* list(TfrmFltSupMedia* form)
        {
            return child<QTreeView>(form, QStringLiteral("lvwFilter"));
        }
    };

} // namespace

TEST_F(FltSupMediaFormTest, ThreeMediaSetInTheWindowKeepWhatTheSameZsmFileKeeps)
{
    TFilter* f = FilterFactory().FindOrCreate(SupMediaKind);
    ASSERT_NE(f, nullptr);
    whenModal<TfrmFltSupMedia>([](TfrmFltSupMedia* form) {
        EXPECT_EQ(form->windowTitle(), SupMediaKind);
        EXPECT_EQ(form->HelpContext(), 331);
        EXPECT_EQ(ranges(form), QStringLiteral("6-12/5-14"));
        // Adding is the normal mode; the batch mode would rewrite the new row with every choice.
        click(form, QStringLiteral("rdbEditMod"));
        addLine(form, QStringLiteral("体坛周报"), QStringLiteral("(31)(31)(30)(10)3333333333"), "1-14", "0-14", true);
        addLine(form, QStringLiteral("足彩|310"), QStringLiteral("00000000000000"), "8-14", "0-14", false);
        addLine(form, QStringLiteral("南方体育"), QStringLiteral("(310)(310)1111111111(10)(10)"), "2-14", "0-14", true);
        EXPECT_EQ(rows(list(form)).size(), 3);
        // The name's separator cannot reach the line.
        EXPECT_EQ(list(form)->model()->index(1, 1).data().toString(), QStringLiteral("足彩_310"));
        EXPECT_EQ(list(form)->model()->index(0, 6).data().toString(), QStringLiteral("16"));
        grab(form, QStringLiteral("FltSupMedia"));
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    const QString expected = QStringLiteral("Y|体坛周报|(31)(31)(30)(10)3333333333|1-14|0-14|保留\r\n"
                                            "Y|足彩_310|00000000000000|8-14|0-14|删除\r\n"
                                            "Y|南方体育|(310)(310)1111111111(10)(10)|2-14|0-14|保留\r\n");
    EXPECT_EQ(f->Settings, expected);

    const QString zsm = m_test.path(QStringLiteral("user/three.zsm"));
    QDir().mkpath(QFileInfo(zsm).path());
    QString error;
    ASSERT_TRUE(TSupMediaFile::Save(zsm, expected, &error)) << error.toStdString();
    const int fromWindow = kept(SupMediaKind, f->Settings);
    EXPECT_GT(fromWindow, 0);
    EXPECT_LT(fromWindow, 59049);
    EXPECT_EQ(fromWindow, kept(SupMediaKind, zsm));

    // Opened again, "从文件导入" of the same file shows the same lines with the file in the caption.
    whenModal<TfrmFltSupMedia>([&](TfrmFltSupMedia* form) {
        ASSERT_EQ(rows(list(form)).size(), 3);
        click(form, QStringLiteral("btnDeleteAll"));
        m_test.prompter().answerFiles({zsm});
        child<QMenu>(form, QStringLiteral("popLoad"))->actions().value(0)->trigger();
        EXPECT_EQ(form->GetConditionText(), expected);
        EXPECT_TRUE(form->windowTitle().endsWith(u'(' + zsm + u')'));
        click(form, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(f->RunEdit());
    EXPECT_EQ(f->Settings, expected);
}

TEST_F(FltSupMediaFormTest, TheRangesOpenFromTheChosenMatchesAndTheModeIsKept)
{
    const struct
    {
        int n;
        const char* ranges;
    } cases[] = {{14, "6-12/5-14"}, {9, "4-7/2-9"}, {2, "0-0/0-2"}, {1, "0-0/0-1"}};
    for (const auto& c : cases) {
        BetEntry().selCount = c.n;
        TfrmFltSupMedia form(&m_mainWindow);
        form.show();
        EXPECT_EQ(ranges(&form), QLatin1StringView(c.ranges)) << c.n;
        form.close();
    }
    {
        TfrmFltSupMedia form(&m_mainWindow);
        form.show();
        EXPECT_TRUE(child<QRadioButton>(&form, QStringLiteral("rdbModifyMod"))->isChecked());
        click(&form, QStringLiteral("rdbEditMod"));
        form.close();
    }
    EXPECT_TRUE(MainIni().ReadBool(QStringLiteral("SupMedia"), QStringLiteral("rdbEditMod"), false));
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    EXPECT_TRUE(child<QRadioButton>(&form, QStringLiteral("rdbEditMod"))->isChecked());
}

TEST_F(FltSupMediaFormTest, AFailedLoadKeepsTheListAndABetListBecomesLines)
{
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    form.SetConditionText(QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\n"));
    EXPECT_FALSE(form.LoadFilterFile(m_test.path(QStringLiteral("user/missing.zsm"))));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("打开文件失败！\r\n文件格式错误或文件已损坏！")});
    EXPECT_EQ(form.Conditions().Count(), 1);

    const QString bets = m_test.path(QStringLiteral("user/bets.txt"));
    writeFile(bets, QByteArray("3333333333333(31)\r\n11111111111110\r\n"));
    ASSERT_TRUE(form.LoadFilterFile(bets));
    const QStringList lines = form.Conditions().Lines();
    ASSERT_EQ(lines.size(), 2);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Y|投注结果|"))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral("|6-12|5-14|保留"))) << line.toStdString();
    }
}

TEST_F(FltSupMediaFormTest, TheListCommandsCheckSortStepAndRewriteTheSelectedRows)
{
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    form.SetConditionText(QStringLiteral("Y|B|(310)3333333333333|14-14|0-0|保留\r\n"
                                         "Y|A|33333333333333|6-12|5-14|保留\r\n"
                                         "n|B|(31)3333333333333|6-12|5-14|删除\r\n"
                                         "Y|A|33333333333333|6-12|5-14|保留\r\n"));
    form.RefreshList(-1, true);
    QApplication::setActiveWindow(&form);
    m_test.prompter().clear();

    // The first of two equal lines fails the check and is selected.
    EXPECT_FALSE(form.CheckConditions());
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("超级媒体过滤条件设置错误！\r\n出错原因：过滤条件中包含重复媒体推荐数据！")});
    EXPECT_EQ(form.SelectedRow(), 1);

    // Equal keys keep their order.
    form.SortByName();
    EXPECT_EQ(form.Conditions().At(0), QStringLiteral("Y|A|33333333333333|6-12|5-14|保留"));
    EXPECT_EQ(form.Conditions().At(2), QStringLiteral("Y|B|(310)3333333333333|14-14|0-0|保留"));
    EXPECT_EQ(form.Conditions().At(3), QStringLiteral("n|B|(31)3333333333333|6-12|5-14|删除"));
    form.SortByBetCount();
    EXPECT_EQ(form.Conditions().At(2), QStringLiteral("n|B|(31)3333333333333|6-12|5-14|删除"));
    EXPECT_EQ(form.Conditions().At(3), QStringLiteral("Y|B|(310)3333333333333|14-14|0-0|保留"));

    // Bounds stay inside 0..14.
    clickRow(list(&form), 3);
    QTest::keyClick(&form, Qt::Key_F3, Qt::ControlModifier);
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form.Conditions().At(3), QStringLiteral("Y|B|(310)3333333333333|14-14|0-0|保留"));
    QTest::keyClick(&form, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(form.Conditions().At(3), QStringLiteral("Y|B|(310)3333333333333|13-14|0-0|保留"));

    // "批量修改": the lists and the action rewrite every selected row, not the others.
    clickRow(list(&form), 0);
    clickRow(list(&form), 1, Qt::ControlModifier);
    choose(child<QComboBox>(&form, QStringLiteral("cbxZJNumMax")), QStringLiteral("9"));
    click(&form, QStringLiteral("rdbDelete"));
    EXPECT_EQ(form.Conditions().At(0), QStringLiteral("Y|A|33333333333333|6-9|5-14|删除"));
    EXPECT_EQ(form.Conditions().At(1), QStringLiteral("Y|A|33333333333333|6-9|5-14|删除"));
    EXPECT_EQ(form.Conditions().At(2), QStringLiteral("n|B|(31)3333333333333|6-12|5-14|删除"));

    // The selection field: a click on the first column, then the menu's commands.
    const QRect box = list(&form)->visualRect(list(&form)->model()->index(2, 0));
    QTest::mouseClick(list(&form)->viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    EXPECT_TRUE(form.Conditions().At(2).startsWith(u'Y'));
    form.InvertSelection();
    for (const QString& line : form.Conditions().Lines()) {
        EXPECT_TRUE(line.startsWith(u'n')) << line.toStdString();
    }
    form.SelectAllLines(true);
    EXPECT_EQ(form.GetConditionText().count(QStringLiteral("Y|")), 4);

    form.SetConditionText(QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\nY|B|3333333333333|6-12|5-14|保留\r\n"));
    m_test.prompter().clear();
    EXPECT_FALSE(form.CheckConditions());
    EXPECT_TRUE(messages().value(0).startsWith(QStringLiteral("超级媒体过滤条件设置错误！\r\n")));
    EXPECT_EQ(form.SelectedRow(), 1);
}

TEST_F(FltSupMediaFormTest, TheBucketDialogSetsRangesByTheChipsBetCount)
{
    TfrmSupFltShotSet dialog(&m_mainWindow);
    dialog.show();
    EXPECT_TRUE(dialog.GetShotSets().isEmpty());
    EXPECT_FALSE(child<QComboBox>(&dialog, QStringLiteral("cbxShotMin10"))->isEnabled());
    for (int i = 1; i <= TfrmSupFltShotSet::BucketCount; ++i) {
        click(&dialog, QStringLiteral("chkChipCount%1").arg(i));
    }
    EXPECT_TRUE(child<QComboBox>(&dialog, QStringLiteral("cbxShotMin10"))->isEnabled());
    const TArrChipShotSet sets = dialog.GetShotSets();
    ASSERT_EQ(sets.size(), 12);
    // 10,000 bets lie in buckets 10 and 11; the first wins.
    const TChipShotSet* b = TfrmSupFltShotSet::BucketOf(sets, 10000);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->CountMin, 4097);
    EXPECT_EQ(QStringLiteral("%1-%2:%3-%4").arg(b->HitMin).arg(b->HitMax).arg(b->ErrMin).arg(b->ErrMax),
              QStringLiteral("6-9:5-10"));
    const struct
    {
        int row;
        const char* ranges;
    } table[] = {{1, "1-2:0-3"}, {3, "2-3:1-4"}, {5, "3-5:2-6"}, {9, "5-8:4-9"}, {11, "6-10:5-11"}, {12, "7-11:6-12"}};
    for (const auto& t : table) {
        const TChipShotSet& s = sets[t.row - 1];
        EXPECT_EQ(QStringLiteral("%1-%2:%3-%4").arg(s.HitMin).arg(s.HitMax).arg(s.ErrMin).arg(s.ErrMax),
                  QLatin1StringView(t.ranges))
            << t.row;
    }

    // The text form: only the checked rows, read back with ";" as a line break too.
    TfrmSupFltShotSet other(&m_mainWindow);
    other.SetSetsText(QStringLiteral("2-16|2-4:1-6;50000-99999999|9-12:8-14"));
    EXPECT_EQ(other.GetSetsText(), QStringLiteral("2-16|2-4:1-6\r\n50000-99999999|9-12:8-14\r\n"));

    // In the editor: a chip of 6,561 bets takes bucket 10, a single bet bucket 1; a line in no
    // checked bucket stays.
    TfrmFltSupMedia form(&m_mainWindow);
    form.SetConditionText(QStringLiteral("Y|A|(310)(310)(310)(310)(310)(310)(310)(310)333333|0-0|0-0|保留\r\n"
                                         "Y|B|33333333333333|0-0|0-0|保留\r\n"
                                         "Y|C|(31)3333333333333|0-0|0-0|保留\r\n"));
    TArrChipShotSet two = {sets[0], sets[9]};
    EXPECT_EQ(form.ApplyShotSets(two, true), 2);
    EXPECT_TRUE(form.Conditions().At(0).endsWith(QStringLiteral("|6-9|5-10|保留")));
    EXPECT_TRUE(form.Conditions().At(1).endsWith(QStringLiteral("|1-2|0-3|保留")));
    EXPECT_TRUE(form.Conditions().At(2).endsWith(QStringLiteral("|0-0|0-0|保留")));
    EXPECT_EQ(form.ApplyShotSets({}, true), 0);

    // From a reference: the chip equal to it with margins 2 and 2 gives 12-14 and 10-14.
    EXPECT_EQ(form.ApplyReference(QStringLiteral("33333333333333"), 20000, 20000), 3);
    EXPECT_TRUE(form.Conditions().At(1).endsWith(QStringLiteral("|12-14|10-14|保留")));
    grab(&dialog, QStringLiteral("SupFltShotSet"));
}

TEST_F(FltSupMediaFormTest, ATemplateMissingOneMediumAsksAboutThatOneLine)
{
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    form.SetConditionText(QStringLiteral("Y|体坛周报|33333333333333|3-9|2-11|保留\r\n"
                                         "Y|南方体育|11111111111111|4-8|1-12|删除\r\n"));
    m_test.prompter().answerInput(QStringLiteral("周末"));
    click(&form, QStringLiteral("btnOuputMod"));
    ASSERT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    form.SetConditionText(QStringLiteral("Y|南方体育|11111111111111|0-0|0-0|删除\r\n"
                                         "Y|足彩310|00000000000000|0-0|0-0|保留\r\n"
                                         "Y|体坛周报|33333333333333|0-0|0-0|保留\r\n"));
    m_test.prompter().answer(Prompter::Yes);
    whenModal<TfrmTemplateSelect>([](TfrmTemplateSelect* select) {
        auto* list = child<QListWidget>(select, QStringLiteral("lstTemplate"));
        ASSERT_EQ(list->count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        click(select, QStringLiteral("btnOK"));
    });
    click(&form, QStringLiteral("btnApplyMod"));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("有 1 个媒体推荐未包含在模板中！\r\n要取消对该部分媒体的选择吗？")});
    EXPECT_EQ(form.GetConditionText(),
              QStringLiteral("Y|南方体育|11111111111111|4-8|1-12|删除\r\n"
                             "n|足彩310|00000000000000|0-0|0-0|保留\r\n"
                             "Y|体坛周报|33333333333333|3-9|2-11|保留\r\n"));

    // Imported, the template gives keep lines with empty chips.
    whenModal<TfrmTemplateSelect>([](TfrmTemplateSelect* select) {
        auto* list = child<QListWidget>(select, QStringLiteral("lstTemplate"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        click(select, QStringLiteral("btnOK"));
    });
    click(&form, QStringLiteral("btnInputMod"));
    EXPECT_EQ(form.Conditions().Count(), 2);
    EXPECT_TRUE(form.Conditions().Lines().contains(QStringLiteral("Y|体坛周报||3-9|2-11|保留")));
}

TEST_F(FltSupMediaFormTest, TheIssuesTipsAndTheDrawsBecomeLinesAndLinesBecomeTips)
{
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    // No tips yet: the list stays.
    form.SetConditionText(QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\n"));
    m_test.prompter().clear();
    form.LoadFromDatabase();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，您的数据库中本期媒体推荐数据为空！")});
    EXPECT_EQ(form.Conditions().Count(), 1);

    // Every drawn issue, oldest first.
    form.LoadDrawHistory();
    ASSERT_EQ(form.Conditions().Count(), 6);
    EXPECT_EQ(form.Conditions().At(0), QStringLiteral("Y|2024001|33333333333333|6-12|5-14|保留"));

    // Stored as this issue's tips: the whole bets only, then read back by name.
    form.SetConditionText(QStringLiteral("Y|南方体育|(31)3333333333333|6-12|5-14|保留\r\n"
                                         "Y|残缺|333|6-12|5-14|保留\r\n"
                                         "Y|体坛周报|11111111111111|6-12|5-14|删除\r\n"));
    m_test.prompter().clear();
    form.SaveToDatabase();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("媒体推荐数据保存完毕，本次共计保存成功：2 个媒体推荐数据！\r\n"
                                         "另有 1 个媒体推荐数据保存失败（名称重复或投注不完整）。")});
    form.LoadFromDatabase();
    EXPECT_EQ(form.GetConditionText(),
              QStringLiteral("Y|体坛周报|11111111111111|6-12|5-14|保留\r\n"
                             "Y|南方体育|(31)3333333333333|6-12|5-14|保留\r\n"));
}

TEST_F(FltSupMediaFormTest, TheBatchPageListsFilesKeepsThemInFltFilesAndHandsThemToTheRuns)
{
    QStringList files;
    for (int k = 0; k < 3; ++k) {
        files.append(m_test.path(QStringLiteral("media%1.zsm").arg(k + 1)));
        QString error;
        ASSERT_TRUE(
            TSupMediaFile::Save(files.constLast(), QStringLiteral("Y|媒体|3#############|1-1|0-1|保留\r\n"), &error));
    }
    // What the runs found in the filter list.
    struct Seen
    {
        QStringList settings;
        int inGroup = 0;
        TTotalTol total;
        int runs = 0;
    };
    Seen filtered;
    Seen checked;
    const auto record = [](Seen& seen) {
        seen.settings.clear();
        seen.inGroup = 0;
        for (int i = 0; i < FilterFactory().Count(); ++i) {
            const TFilter* f = FilterFactory().GetItem(i);
            EXPECT_NE(dynamic_cast<const TSupMTFilter*>(f), nullptr);
            seen.settings.append(f->Settings);
            seen.inGroup += f->InTolGroup ? 1 : 0;
        }
        seen.total = FilterFactory().GetTotalTol();
        ++seen.runs;
    };
    TFilterRunHooks& hooks = TFilterRunHooks::install(m_test.ctx());
    hooks.SetFilterRun([&](QWidget*) {
        record(filtered);
    });
    hooks.SetBatchMediaCheck([&](QWidget*) {
        record(checked);
    });

    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    auto* pages = child<QTabWidget>(&form, QStringLiteral("pageFlt"));
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(2), QStringLiteral(" 批量媒体过滤 "));
    QWidget* tool = child<QWidget>(&form, QStringLiteral("pnlTool"));
    QWidget* batchTool = child<QWidget>(&form, QStringLiteral("pnlPLMT"));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(batchTool->isVisible());
    pages->setCurrentIndex(2);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(batchTool->isVisible());
    EXPECT_TRUE(child<QPushButton>(&form, QStringLiteral("btnSupMTFlt"))->isDefault());

    auto* list = child<QListWidget>(&form, QStringLiteral("lstFltFiles"));
    auto* counter = child<QLabel>(&form, QStringLiteral("lblFileCount"));
    EXPECT_EQ(counter->text(), QStringLiteral("0/0"));
    m_test.prompter().answerFiles(files.mid(0, 2));
    click(&form, QStringLiteral("btnAddFile"));
    EXPECT_EQ(m_test.prompter().fileRequests.constLast().filter, QStringLiteral("超级媒体文件(*.zsm)|*.zsm"));
    // A path the list value cannot carry is refused with a word; the others are added.
    m_test.prompter().answerFiles({m_test.path(QStringLiteral("a;b.zsm")), files[2]});
    click(&form, QStringLiteral("btnAddFile"));
    EXPECT_TRUE(messages().constLast().contains(QStringLiteral("a;b.zsm")));
    EXPECT_EQ(rows(list), files);
    EXPECT_EQ(counter->text(), QStringLiteral("0/3"));
    clickRow(list, 1);
    EXPECT_EQ(counter->text(), QStringLiteral("2/3"));

    auto* box = child<QCheckBox>(&form, QStringLiteral("chkPLMT"));
    auto* min = child<QSpinBox>(&form, QStringLiteral("edtPLMTMin"));
    auto* max = child<QSpinBox>(&form, QStringLiteral("edtPLMTMax"));
    EXPECT_FALSE(min->isEnabled());
    EXPECT_EQ(max->maximum(), 100000);
    click(&form, QStringLiteral("chkPLMT"));
    EXPECT_TRUE(min->isEnabled() && max->isEnabled());
    max->setValue(1);

    // "保存条件" writes the list's value under its key.
    const QString flt = m_test.path(QStringLiteral("batch.flt"));
    m_test.prompter().answerFiles({flt});
    auto* menu = child<QMenu>(&form, QStringLiteral("popFileList"));
    child<QAction>(menu, QStringLiteral("mnuSaveFlt"))->trigger();
    QString value;
    QString error;
    ASSERT_TRUE(TFltSettingsText::ReadFile(flt, QStringLiteral("批量媒体过滤"), value, &error)) << error.toStdString();
    EXPECT_EQ(value, QStringLiteral("E|0-1;") + files.join(u';') + u';');

    click(&form, QStringLiteral("btnSupMTFlt"));
    EXPECT_EQ(filtered.runs, 1);
    EXPECT_EQ(filtered.settings, files);
    EXPECT_EQ(filtered.inGroup, 3);
    EXPECT_TRUE(filtered.total.Enabled);
    EXPECT_EQ(filtered.total.Max, 1);

    // Emptied, the list cannot be saved.
    const int asked = int(messages().size());
    click(&form, QStringLiteral("btnClearFile"));
    EXPECT_EQ(counter->text(), QStringLiteral("0/0"));
    child<QAction>(menu, QStringLiteral("mnuSaveFlt"))->trigger();
    EXPECT_EQ(messages().mid(asked), QStringList{QStringLiteral("对不起，请先设置过滤条件！")});

    // "导入条件" of a value whose first part is the total tolerance 1-2.
    click(&form, QStringLiteral("chkPLMT"));
    ASSERT_TRUE(TFltSettingsText::WriteFile(
        flt, QStringLiteral("批量媒体过滤"), QStringLiteral("E|1-2;") + files[0] + u';' + files[1] + u';', &error));
    m_test.prompter().answerFiles({flt});
    child<QAction>(menu, QStringLiteral("mnuLoadFlt"))->trigger();
    EXPECT_EQ(rows(list), files.mid(0, 2));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(min->value(), 1);
    EXPECT_EQ(max->value(), 2);
    EXPECT_TRUE(min->isEnabled());

    // "删除文件" takes the selected path.
    clickRow(list, 0);
    click(&form, QStringLiteral("btnDeleteFile"));
    EXPECT_EQ(rows(list), files.mid(1, 1));
    EXPECT_EQ(counter->text(), QStringLiteral("1/1"));

    // "批量校验": a file that cannot be read stops the check when the user says so ...
    m_test.prompter().answerFiles({m_test.path(QStringLiteral("gone.zsm"))});
    click(&form, QStringLiteral("btnAddFile"));
    m_test.prompter().answer(Prompter::No);
    click(&form, QStringLiteral("btnBatValidate"));
    EXPECT_EQ(messages().constLast(), QStringLiteral("对不起，过滤条件设置错误，批量校验取消！"));
    EXPECT_EQ(checked.runs, 0);
    // ... and is left out when the user goes on.
    m_test.prompter().answer(Prompter::Yes);
    click(&form, QStringLiteral("btnBatValidate"));
    EXPECT_EQ(checked.runs, 1);
    ASSERT_EQ(checked.settings.size(), 1);
    EXPECT_TRUE(checked.settings[0].startsWith(QStringLiteral("Y|媒体|3")));
    EXPECT_EQ(checked.total.Min, 1);
    EXPECT_EQ(checked.total.Max, 2);

    form.resize(QSize(1080, 640).boundedTo(QSize(1366, 740)));
    const QString folder = qEnvironmentVariable("LANTU_GRAB_DIR");
    if (!folder.isEmpty()) {
        form.grab().save(folder + QStringLiteral("/FltSupMediaBatch.png"));
    }

    // Back on the first page the dialog's own buttons return.
    pages->setCurrentIndex(0);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(batchTool->isVisible());
    // "关 闭" of the batch panel closes the dialog as cancelled.
    pages->setCurrentIndex(2);
    click(&form, QStringLiteral("btnBatClose"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.Cancelled());
}

// "导入历史开奖记录" over a database that cannot be read says so and keeps the lines; an empty
// history is another matter (an empty list).
TEST_F(FltSupMediaFormTest, ADrawHistoryThatCannotBeReadKeepsTheLines)
{
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    const QString lines = QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\n");
    form.SetConditionText(lines);
    ASSERT_TRUE(dmLottery().conShare().exec(QStringLiteral("DROP TABLE FL_Issue"), {}));
    m_test.prompter().clear();
    form.LoadDrawHistory();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，读取开奖数据失败，过滤条件没有改变！")});
    EXPECT_EQ(form.GetConditionText(), lines);
}

// The single-filter file of the window is kept under the kind's name, also once a ".zsm" file has
// put its path into the caption, so that a window opened later finds it.
TEST_F(FltSupMediaFormTest, ItsFltFileIsKeptUnderTheKindsNameAfterAZsmLoad)
{
    const QString lines =
        QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\nY|B|(31)3333333333333|3-9|2-11|删除\r\n");
    const QString zsm = m_test.path(QStringLiteral("user/two.zsm"));
    QDir().mkpath(QFileInfo(zsm).path());
    QString error;
    ASSERT_TRUE(TSupMediaFile::Save(zsm, lines, &error)) << error.toStdString();
    const QString flt = m_test.path(QStringLiteral("user/media.flt"));
    {
        TfrmFltSupMedia form(&m_mainWindow);
        form.show();
        ASSERT_TRUE(form.LoadFilterFile(zsm));
        ASSERT_TRUE(form.windowTitle().endsWith(u'(' + zsm + u')'));
        m_test.prompter().clear();
        m_test.prompter().answerFiles({flt});
        click(&form, QStringLiteral("btnSave"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("用户定义过滤条件保存成功!")});
    }
    EXPECT_FALSE(TExtIniFile(flt).ReadString(QStringLiteral("过滤"), SupMediaKind, QString()).isEmpty());

    TfrmFltSupMedia fresh(&m_mainWindow);
    fresh.show();
    m_test.prompter().answerFiles({flt});
    click(&fresh, QStringLiteral("btnLoad"));
    EXPECT_EQ(fresh.GetConditionText(), lines);
    grab(&fresh, QStringLiteral("i64-sup-media-flt-loaded"));
}

// "调 出" of a range file with a number outside 0 to 14 refuses the file and leaves the rows as
// they were, instead of leaving lists without a choice that write "-1-..." lines.
TEST_F(FltSupMediaFormTest, TheBucketDialogRefusesARangeFileOutsideTheLists)
{
    TfrmSupFltShotSet dialog(&m_mainWindow);
    dialog.show();
    click(&dialog, QStringLiteral("chkChipCount2"));
    const QString before = dialog.GetSetsText();
    ASSERT_EQ(before, QStringLiteral("2-16|2-3:1-4\r\n"));
    const QString file = m_test.path(QStringLiteral("user/ranges.txt"));
    QDir().mkpath(QFileInfo(file).path());
    writeFile(file, QByteArrayLiteral("1-1|1-2:0-3\r\n2-16|2-15:1-4\r\n"));
    m_test.prompter().clear();
    m_test.prompter().answerFiles({file});
    click(&dialog, QStringLiteral("btnLoadFlt"));
    EXPECT_EQ(
        messages(),
        QStringList{QStringLiteral("对不起，范围设置文件有误，设置没有调出！\r\n第 2 行“2-16|2-15:1-4”的场数不在 0～14 "
                                   "之间。")});
    EXPECT_EQ(dialog.GetSetsText(), before);
    grab(&dialog, QStringLiteral("i64-shot-set-refused"));
    for (const TChipShotSet& s : dialog.GetShotSets()) {
        EXPECT_GE(s.HitMax, 0);
    }

    // A file inside the lists is taken.
    writeFile(file, QByteArrayLiteral("1-1|1-2:0-3\r\n2-16|2-14:1-4\r\n"));
    m_test.prompter().clear();
    m_test.prompter().answerFiles({file});
    click(&dialog, QStringLiteral("btnLoadFlt"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(dialog.GetSetsText(), QStringLiteral("1-1|1-2:0-3\r\n2-16|2-14:1-4\r\n"));
}

// A line needs a media name and at least one outcome: "添加 =>" and "替换 >= " refuse it as
// "媒体投注编辑" refuses such a tip, in either editing mode, and the list stays as it was. A line of
// no outcome with "保留" would remove every bet.
TEST_F(FltSupMediaFormTest, ALineWithoutANameOrAnOutcomeIsRefused)
{
    const QString noName = QStringLiteral("对不起，请输入媒体名称！");
    const QString noOutcome = QStringLiteral("对不起，媒体推荐投注不能为空，请至少选择一个号码！");
    const QString kept = QStringLiteral("Y|体坛周报|33333333333333|6-12|5-14|保留");
    const struct
    {
        const char* what;
        const char* mode;
        const char* name;
        // Empty: the column "3" chosen and given up again with its "全" button.
        const char* chip;
        const char* button;
        const QString& said;
    } cases[] = {
        {"no name", "rdbModifyMod", "", "3(31)031031031031", "btnAdd", noName},
        {"a blank name", "rdbEditMod", "   ", "3(31)031031031031", "btnReplace", noName},
        {"no outcome", "rdbModifyMod", "足彩310", "##############", "btnAdd", noOutcome},
        {"a column given up", "rdbModifyMod", "足彩310", "", "btnAdd", noOutcome},
        {"no outcome, replacing", "rdbEditMod", "足彩310", "", "btnReplace", noOutcome},
        {"neither", "rdbModifyMod", "", "##############", "btnAdd", noName},
    };
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    auto* chip = child<TfraLotCodeChip>(&form, QStringLiteral("fraChip"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form.SetConditionText(kept + QStringLiteral("\r\n"));
        click(&form, QLatin1StringView(c.mode));
        clickRow(list(&form), 0);
        child<QComboBox>(&form, QStringLiteral("cbxMTName"))->setEditText(QString::fromUtf8(c.name));
        if (*c.chip != '\0') {
            chip->SetCode(QString::fromLatin1(c.chip));
        } else {
            chip->SetCode(QStringLiteral("##############"));
            click(chip, QStringLiteral("btnSelectAll1"));
            ASSERT_EQ(chip->GetCode(), QStringLiteral("33333333333333"));
            click(chip, QStringLiteral("btnSelectAll1"));
        }
        m_test.prompter().clear();
        click(&form, QLatin1StringView(c.button));
        EXPECT_EQ(messages(), QStringList{c.said});
        EXPECT_EQ(form.Conditions().Lines(), QStringList{kept});
    }

    // A name and one outcome make a line.
    form.SetConditionText(kept + QStringLiteral("\r\n"));
    click(&form, QStringLiteral("rdbEditMod"));
    child<QComboBox>(&form, QStringLiteral("cbxMTName"))->setEditText(QStringLiteral("足彩310"));
    chip->SetCode(QStringLiteral("3#############"));
    m_test.prompter().clear();
    click(&form, QStringLiteral("btnAdd"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(form.Conditions().Lines(),
              QStringList({kept, QStringLiteral("Y|足彩310|3#############|6-12|5-14|保留")}));
}

// A ".flt" file saved while the editor kept its value under its caption, with the last ".zsm" path
// in it: "调出" reads it back into the editor and leaves the file as it was, also when it is
// read-only; the value goes under the kind's name when the player saves it.
TEST_F(FltSupMediaFormTest, SettingsSavedUnderTheEarlierFltKeyComeBack)
{
    const QString zsm = m_test.path(QStringLiteral("user/two.zsm"));
    const QString earlier = SupMediaKind + u'(' + zsm + u')';
    const QString flt = m_test.path(QStringLiteral("user/earlier.flt"));
    QDir().mkpath(QFileInfo(flt).path());
    const QByteArray bytes =
        Gbk::encode(QStringLiteral("[过滤]\r\n") + earlier +
                    QStringLiteral("=E|0-1;Y|A|33333333333333|6-12|5-14|保留;Y|B|(31)3333333333333|3-9|2-11|删除\r\n"));
    writeFile(flt, bytes);
    const QString readOnly = m_test.path(QStringLiteral("user/read-only.flt"));
    writeFile(readOnly, bytes);
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser));

    for (const QString& file : {readOnly, flt}) {
        SCOPED_TRACE(file.toStdString());
        TfrmFltSupMedia loaded(&m_mainWindow);
        loaded.show();
        ASSERT_EQ(loaded.windowTitle(), SupMediaKind);
        m_test.prompter().clear();
        m_test.prompter().answerFiles({file});
        click(&loaded, QStringLiteral("btnLoad"));
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(loaded.GetConditionText(),
                  QStringLiteral("Y|A|33333333333333|6-12|5-14|保留\r\nY|B|(31)3333333333333|3-9|2-11|删除\r\n"));
        EXPECT_TRUE(child<QCheckBox>(&loaded, QStringLiteral("chkCanErr"))->isChecked());
        EXPECT_EQ(rows(list(&loaded)).size(), 2);
        EXPECT_EQ(readFile(file), bytes);
    }

    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    m_test.prompter().answerFiles({flt});
    click(&form, QStringLiteral("btnLoad"));
    grab(&form, QStringLiteral("sup-media-earlier-flt"));

    // Saved again, the value goes under the kind's name, and that is what a later "调出" reads.
    form.SetConditionText(QStringLiteral("Y|C|1#############|0-14|0-14|保留\r\n"));
    m_test.prompter().clear();
    m_test.prompter().answerFiles({flt});
    m_test.prompter().answer(Prompter::Yes);
    click(&form, QStringLiteral("btnSave"));
    EXPECT_TRUE(messages().contains(QStringLiteral("用户定义过滤条件保存成功!")));
    TfrmFltSupMedia fresh(&m_mainWindow);
    fresh.show();
    m_test.prompter().answerFiles({flt});
    click(&fresh, QStringLiteral("btnLoad"));
    EXPECT_EQ(fresh.GetConditionText(), QStringLiteral("Y|C|1#############|0-14|0-14|保留\r\n"));
}

// "从文件导入" of a ".zsm" file with lines that are no condition (fewer fields, a control character,
// a ";" or a lone CR that would cut a line in two, a range that does not read) refuses the whole
// file and names each such line; the list and the caption stay as they were. A file of tolerance
// lines, lines switched off and lines without a chip is taken, its blank lines left out.
TEST_F(FltSupMediaFormTest, AZsmFileWithLinesThatAreNoConditionsIsRefusedByLine)
{
    const QString good = QStringLiteral("Y|A|33333333333333|6-12|5-14|保留");
    const QString head = QStringLiteral("打开文件失败！\r\n文件中以下各行不是超级媒体过滤条件，文件没有导入：");
    QByteArray many;
    QString manySaid = head;
    for (int i = 1; i <= 12; ++i) {
        many += "Y|A|3\r\n";
        if (i <= 10) {
            manySaid += QStringLiteral("\r\n第 %1 行：有 3 项，应为以“|”分隔的 6 项").arg(i);
        }
    }
    manySaid += QStringLiteral("\r\n……共 12 行有误。");
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"four fields",
         Gbk::encodeLines({QStringLiteral("E|0-1"), good, QStringLiteral("Y|体坛周报|33333333333333|8-12"), good}),
         head + QStringLiteral("\r\n第 3 行：有 4 项，应为以“|”分隔的 6 项")},
        {"a control character",
         Gbk::encodeLines({good, QStringLiteral("Y|体坛\x01周报|33333333333333|6-12|5-14|保留")}),
         head + QStringLiteral("\r\n第 2 行：含有控制字符 0x01")},
        {"a semicolon, a range, a lone CR",
         Gbk::encodeLines({QStringLiteral("Y|体坛;周报|33333333333333|6-12|5-14|保留"),
                           QStringLiteral("Y|A|33333333333333|8~12|5-14|保留")}) +
             "Y|C|3333\r3333333333|6-12|5-14|\xb1\xa3\xc1\xf4\r\n",
         head + QStringLiteral("\r\n第 1 行：含有分号（;），会被读成换行"
                               "\r\n第 2 行：命中范围“8~12”应为“最小值-最大值”，各为 0 到 14"
                               "\r\n第 3 行：有 3 项，应为以“|”分隔的 6 项"
                               "\r\n第 4 行：有 4 项，应为以“|”分隔的 6 项")},
        {"twelve lines", many, manySaid},
    };
    const QString zsm = m_test.path(QStringLiteral("user/tips.zsm"));
    QDir().mkpath(QFileInfo(zsm).path());
    const QString kept = QStringLiteral("Y|体坛周报|(31)3333333333333|3-9|2-11|删除");
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    form.SetConditionText(kept + QStringLiteral("\r\n"));
    const QString caption = form.windowTitle();
    QAction* fromFile = child<QMenu>(&form, QStringLiteral("popLoad"))->actions().value(0);
    ASSERT_NE(fromFile, nullptr);
    ASSERT_EQ(fromFile->text(), QStringLiteral("从文件导入"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(zsm, c.bytes);
        m_test.prompter().clear();
        m_test.prompter().answerFiles({zsm});
        fromFile->trigger();
        EXPECT_EQ(messages(), QStringList{c.said});
        EXPECT_EQ(form.Conditions().Lines(), QStringList{kept});
        EXPECT_EQ(form.windowTitle(), caption);
        EXPECT_EQ(rows(list(&form)).size(), 1);
    }

    writeFile(zsm,
              Gbk::encodeLines({QStringLiteral("E|0-1"),
                                QStringLiteral("S|0-2"),
                                good,
                                QString(),
                                QStringLiteral("n|B|(31)3333333333333|3-9|2-11|删除"),
                                QStringLiteral("Y|C||8-12|6-14|保留")}));
    m_test.prompter().clear();
    m_test.prompter().answerFiles({zsm});
    fromFile->trigger();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(
        form.Conditions().Lines(),
        QStringList(
            {good, QStringLiteral("n|B|(31)3333333333333|3-9|2-11|删除"), QStringLiteral("Y|C||8-12|6-14|保留")}));
    EXPECT_TRUE(child<QCheckBox>(&form, QStringLiteral("chkCanErr"))->isChecked());
    EXPECT_TRUE(form.windowTitle().endsWith(u'(' + zsm + u')'));
}

// A ".zsm" file is taken only as the editor writes it, the same way by "从文件导入" and by a plan
// that names the file: valid UTF-8 as UTF-8, GBK otherwise, and every field as the editor's entry
// has it. A file that is taken comes back from the editor's save with the same lines and filters
// the same before and after; one that is not is refused by line, in both places.
TEST_F(FltSupMediaFormTest, AZsmFileIsTakenAsTheEditorWritesItByTheEditorAndByAPlan)
{
    const QString keep = QStringLiteral("Y|彩民周刊|33333333333333|6-14|0-14|保留");
    const QString drop = QStringLiteral("Y|体坛周报|11111111111111|0-9|0-14|删除");
    const struct
    {
        const char* what;
        QByteArray bytes;
        // Taken: the settings text the editor gives back. Refused: the first faulty line and why.
        QString settings;
        int line;
        QString reason;
    } cases[] = {
        {"saved as UTF-8",
         (QStringLiteral("E|0-1\r\n") + keep + "\r\n" + drop + "\r\n").toUtf8(),
         QStringLiteral("E|0-1\r\n") + keep + "\r\n" + drop + "\r\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + (keep + "\r\n").toUtf8(), keep + "\r\n"},
        {"a super tolerance without an own one",
         Gbk::encodeLines({QStringLiteral("S|0-1"), keep}),
         QStringLiteral("S|0-1\r\n") + keep + "\r\n"},
        {"a blank line",
         Gbk::encodeLines({QStringLiteral("E|0-1"), keep, QString(), QStringLiteral("  "), drop}),
         QStringLiteral("E|0-1\r\n") + keep + "\r\n" + drop + "\r\n"},
        {"a byte that is no GBK",
         "Y|\xb2\xca|3103103103\xd6"
         "031|6-14|0-14|\xb1\xa3\xc1\xf4\r\n",
         QString(),
         1,
         QStringLiteral("既不是 GBK 也不是 UTF-8 编码的文字")},
        {"a selection letter the editor does not write",
         Gbk::encodeLines({keep, QStringLiteral("X|甲|33333333333333|6-12|5-14|保留")}),
         QString(),
         2,
         QStringLiteral("选择项“X”应为 Y 或 n")},
        {"an outcome with letters",
         Gbk::encodeLines({QStringLiteral("Y|乙|3a3b3c33333333|6-12|5-14|保留")}),
         QString(),
         1,
         QStringLiteral("推荐投注错误：3a3b3c33333333 包含非法字符：a")},
        {"a chip of 13 matches",
         Gbk::encodeLines({QStringLiteral("Y|乙|3333333333333|6-12|5-14|保留")}),
         QString(),
         1,
         QStringLiteral("推荐投注错误：3333333333333 包含 13 场比赛结果！")},
        {"an action that is neither",
         Gbk::encodeLines({keep, QStringLiteral("Y|乙|33333333333333|6-12|5-14|删")}),
         QString(),
         2,
         QStringLiteral("操作“删”应为“保留”或“删除”")},
        {"a range beyond 14",
         Gbk::encodeLines({QStringLiteral("Y|乙|33333333333333|6-15|5-14|保留")}),
         QString(),
         1,
         QStringLiteral("命中范围“6-15”应为“最小值-最大值”，各为 0 到 14")},
        // Read, it kept no bet at all.
        {"a minimum above its maximum",
         Gbk::encodeLines({keep, QStringLiteral("Y|甲|33333333333333|12-6|0-14|保留")}),
         QString(),
         2,
         QStringLiteral("命中范围“12-6”的最小值大于最大值")},
        {"a tolerance range the other way round",
         Gbk::encodeLines({QStringLiteral("E|0-1"), keep, drop, QStringLiteral("n|甲|33333333333333|6-12|14-5|删除")}),
         QString(),
         4,
         QStringLiteral("容错范围“14-5”的最小值大于最大值")},
        {"a UTF-8 character GBK cannot hold",
         (QStringLiteral("Y|体坛🙂|33333333333333|6-12|5-14|保留\r\n")).toUtf8(),
         QString(),
         1,
         QStringLiteral("含有 GBK 编码无法保存的字符“🙂”")},
    };
    const QString zsm = m_test.path(QStringLiteral("user/case.zsm"));
    const QString saved = m_test.path(QStringLiteral("user/saved.zsm"));
    QDir().mkpath(QFileInfo(zsm).path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(zsm, c.bytes);
        m_test.prompter().clear();
        TfrmFltSupMedia form(&m_mainWindow);
        form.show();
        TSupMTFilter named;
        named.Settings = zsm;
        const bool prepared = named.ParseAndPrepare();
        if (c.settings.isEmpty()) {
            EXPECT_FALSE(form.LoadFilterFile(zsm));
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages().constFirst().endsWith(QStringLiteral("\r\n第 %1 行：%2").arg(c.line).arg(c.reason)))
                << messages().constFirst().toStdString();
            EXPECT_TRUE(form.Conditions().Lines().isEmpty());
            EXPECT_FALSE(prepared);
            EXPECT_EQ(named.Settings, zsm);
            EXPECT_EQ(named.PrepareProblem(),
                      QStringLiteral("超级媒体文件“%1”第 %2 行：%3").arg(zsm).arg(c.line).arg(c.reason));
            continue;
        }
        ASSERT_TRUE(form.LoadFilterFile(zsm));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        EXPECT_EQ(form.GetSettingsText(), c.settings);
        EXPECT_EQ(rows(list(&form)).size(), form.Conditions().Count());
        EXPECT_TRUE(prepared);
        ASSERT_TRUE(form.SaveFilterFile(saved));
        TfrmFltSupMedia again(&m_mainWindow);
        again.show();
        ASSERT_TRUE(again.LoadFilterFile(saved));
        EXPECT_EQ(again.GetSettingsText(), c.settings);
        const int fromFile = kept(SupMediaKind, zsm);
        EXPECT_GE(fromFile, 0);
        EXPECT_EQ(kept(SupMediaKind, form.GetSettingsText()), fromFile);
        EXPECT_EQ(kept(SupMediaKind, saved), fromFile);
    }
}

// A plan's own lines are read by the rules of a ".zsm" file. A line the list shows otherwise than
// the filter once read it ("删除 " with a blank, which kept the bets; a "y", applied though shown
// off; a reversed range) makes the run ask whether to go on without the filter, naming the line as
// the editor numbers it, and the editor's "过滤条件验证" names the same line.
TEST_F(FltSupMediaFormTest, APlansOwnLinesAreHeldToTheRulesOfAFile)
{
    const QString keep = QStringLiteral("Y|甲|33333333333333|6-14|0-14|保留");
    const struct
    {
        const char* what;
        QString line;
        QString reason;
    } cases[] = {
        {"a blank after the action",
         QStringLiteral("Y|乙|11111111111111|0-9|0-14|删除 "),
         QStringLiteral("操作“删除 ”应为“保留”或“删除”")},
        {"a lower-case selection",
         QStringLiteral("y|乙|11111111111111|0-9|0-14|删除"),
         QStringLiteral("选择项“y”应为 Y 或 n")},
        {"a minimum above its maximum",
         QStringLiteral("Y|乙|33333333333333|12-6|0-14|保留"),
         QStringLiteral("命中范围“12-6”的最小值大于最大值")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString settings =
            QStringLiteral("E|0-1\r\n") + keep + QStringLiteral("\r\n") + c.line + QStringLiteral("\r\n");
        m_test.prompter().clear();
        m_test.prompter().answer(Prompter::No);
        EXPECT_EQ(kept(SupMediaKind, settings), -1);
        EXPECT_EQ(messages(),
                  QStringList{SupMediaKind + QStringLiteral(" 过滤条件设置错误，忽略并继续吗？\r\n\r\n第 2 行：") +
                              c.reason});

        TFilter* f = FilterFactory().FindOrCreate(SupMediaKind);
        ASSERT_NE(f, nullptr);
        f->Settings = settings;
        m_test.prompter().clear();
        whenModal<TfrmFltSupMedia>([&](TfrmFltSupMedia* form) {
            ASSERT_EQ(rows(list(form)).size(), 2);
            EXPECT_FALSE(form->CheckConditions());
            EXPECT_EQ(messages(), QStringList{QStringLiteral("超级媒体过滤条件设置错误！\r\n第 2 行：") + c.reason});
            EXPECT_EQ(form->SelectedRow(), 1);
            click(form, QStringLiteral("btnClose"));
        });
        EXPECT_FALSE(f->RunEdit());
        EXPECT_EQ(f->Settings, settings);
    }
}

// A line is shown whole in the controls, however long its name; the list keeps every column in
// sight at the window's size, a long name or chip cut short rather than pushing the action and
// the count off its right edge.
TEST_F(FltSupMediaFormTest, LongLinesShowWholeInTheControlsAndTheListKeepsEveryColumnInSight)
{
    const QString longName = QString(195, u'长');
    const QString compound = QStringLiteral("(310)(310)(310)(310)(310)(310)(310)(310)333333");
    TfrmFltSupMedia form(&m_mainWindow);
    form.show();
    click(&form, QStringLiteral("rdbEditMod"));
    form.SetConditionText(QStringLiteral("Y|体坛周报|") + compound + QStringLiteral("|0-5|0-7|删除\r\n") +
                          QStringLiteral("Y|") + longName + QStringLiteral("|31031031031031|3-9|2-11|保留\r\n"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    auto* name = child<QComboBox>(&form, QStringLiteral("cbxMTName"));
    auto* keep = child<QRadioButton>(&form, QStringLiteral("rdbKeep"));
    auto* remove = child<QRadioButton>(&form, QStringLiteral("rdbDelete"));
    clickRow(list(&form), 0);
    EXPECT_TRUE(remove->isChecked());
    EXPECT_EQ(ranges(&form), QStringLiteral("0-5/0-7"));
    clickRow(list(&form), 1);
    EXPECT_EQ(name->currentText(), longName);
    EXPECT_EQ(child<TfraLotCodeChip>(&form, QStringLiteral("fraChip"))->GetCode(), QStringLiteral("31031031031031"));
    EXPECT_TRUE(keep->isChecked());
    EXPECT_EQ(ranges(&form), QStringLiteral("3-9/2-11"));

    QTreeView* view = list(&form);
    QHeaderView* header = view->header();
    const QStringList titles = form.ListColumns();
    ASSERT_EQ(header->count(), titles.size());
    for (int c = 0; c < header->count(); ++c) {
        SCOPED_TRACE(titles[c].toStdString());
        EXPECT_GE(header->sectionViewportPosition(c), 0);
        EXPECT_LE(header->sectionViewportPosition(c) + header->sectionSize(c), view->viewport()->width());
        // The title whole.
        EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(titles[c]));
    }
    EXPECT_EQ(view->model()->index(1, 5).data().toString(), QStringLiteral("保留"));
    grab(&form, QStringLiteral("sup-media-long-lines"));
}
