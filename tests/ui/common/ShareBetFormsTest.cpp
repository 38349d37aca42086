// "赔率回填", "媒体回填", "赔率编辑" and "复式310统计" driven through their controls.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "analysis/OddsFile.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/MTTZForm.h"
#include "ui/common/OddsFilePanel.h"
#include "ui/common/OutcomeBars.h"
#include "ui/common/PLEditForm.h"
#include "ui/common/PLTZForm.h"
#include "ui/common/Stat310Form.h"
#include "ui/shell/BetEntryFixture.h"

namespace {

    // Runs step on the next modal window once it is open; the step must close it.
    template <typename T> void whenModal(std::function<void(T*)> step)
    {
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            EXPECT_NE(w, nullptr) << "no modal " << T::staticMetaObject.className();
            if (w) {
                step(w);
            }
        });
    }

    void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1StringView(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Saves a picture of the window when LANTU_SHOTS names a folder, for looking at it.
    void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("LANTU_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

    QString odds(const QString& first, int rows = 14)
    {
        QString text = first;
        for (int k = 2; k <= rows; ++k) {
            text += QStringLiteral("2.00#3.10#3.50#");
        }
        return text;
    }

    class ShareBetFormsTest : public BetEntryTest
    {
    protected:
        template <typename T> static void showForm(T& form)
        {
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        }

        static QTableWidget* grid(QWidget* w)
        {
            return w->findChild<QTableWidget*>(QStringLiteral("sgPL"));
        }

        // Types into an odds cell with real key presses.
        static void typeCell(QWidget* w, int row, int col, const QString& keys)
        {
            QTableWidget* g = grid(w);
            g->setCurrentCell(row, col);
            g->setFocus();
            g->item(row, col)->setText(QString());
            for (QChar c : keys) {
                // The first key opens the cell editor, which takes the others.
                QWidget* target = g;
                for (QLineEdit* editor : g->findChildren<QLineEdit*>()) {
                    if (editor->isVisible()) {
                        target = editor;
                    }
                }
                QTest::keyClick(target, c.toLatin1());
            }
            g->setCurrentCell(row == 14 ? 1 : row + 1, col);
        }

        static QString result(QWidget* w)
        {
            return child<QLineEdit>(w, QStringLiteral("edtResult"))->text();
        }
        static void slide(QWidget* w, int position)
        {
            child<QSlider>(w, QStringLiteral("tkbPL"))->setValue(position);
        }
        static int barLength(QWidget* w, int match, char outcome)
        {
            auto* bar = child<QWidget>(w, QStringLiteral("shp%1%2").arg(match).arg(QLatin1Char(outcome)));
            return bar && bar->isVisible() ? bar->width() : 0;
        }

        QStringList messages()
        {
            QStringList texts = m_test.prompter().texts();
            m_test.prompter().clear();
            return texts;
        }
        QString plFolder()
        {
            return m_test.path(QStringLiteral("data/pl"));
        }
    };

} // namespace

TEST_F(ShareBetFormsTest, OddsGiveProbabilitiesBarsAndTheBetAtTheThreshold)
{
    addFixture(QStringLiteral("2024001"), {QStringLiteral("曼联|利物浦")});
    BetEntry().issue = QStringLiteral("2024001");
    TfrmPLTZ form;
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率回填"));
    EXPECT_EQ(grid(&form)->item(1, 0)->text(), QStringLiteral("1 曼联 VS 利物浦"));
    EXPECT_EQ(grid(&form)->columnWidth(0), 160);
    // Nothing valued yet: every match takes its favourite, home first.
    EXPECT_EQ(result(&form), QStringLiteral("33333333333333"));
    EXPECT_EQ(text(&form, QStringLiteral("lblSelectPL")), QStringLiteral("100 %"));

    typeCell(&form, 1, 1, QStringLiteral("1.50"));
    typeCell(&form, 1, 2, QStringLiteral("3.60"));
    typeCell(&form, 1, 3, QStringLiteral("6.00"));
    EXPECT_EQ(form.Percents()[0], (std::array<int, 3>{60, 25, 15}));
    EXPECT_EQ(barLength(&form, 1, 'S'), 60 * 235 / 100);
    EXPECT_EQ(barLength(&form, 1, 'F'), 15 * 235 / 100);
    EXPECT_EQ(barLength(&form, 2, 'S'), 0);

    const struct
    {
        int position;
        QString bet;
        QString count;
    } cases[] = {
        {20, QStringLiteral("(31)3333333333333"), QStringLiteral("2 注")},
        {70, QStringLiteral("33333333333333"), QStringLiteral("1 注")},
        {0, QStringLiteral("(310)").repeated(14), QStringLiteral("4782969 注")},
    };
    for (const auto& c : cases) {
        slide(&form, c.position);
        EXPECT_EQ(result(&form), c.bet) << c.position;
        EXPECT_EQ(text(&form, QStringLiteral("lblChipCount")), c.count);
        EXPECT_EQ(text(&form, QStringLiteral("lblSelectPL")), QStringLiteral("%1 %").arg(c.position));
        EXPECT_EQ(child<QWidget>(&form, QStringLiteral("shpSelectPL"))->x(),
                  form.findChild<TOutcomeBars*>()->BarsLeft() + c.position * 235 / 100);
    }

    // A favourite that is the draw or the away win comes first; text that is no odds changes nothing.
    typeCell(&form, 2, 1, QStringLiteral("5.00"));
    typeCell(&form, 2, 2, QStringLiteral("3.00"));
    typeCell(&form, 2, 3, QStringLiteral("1.80"));
    slide(&form, 30);
    EXPECT_EQ(result(&form).left(5), QStringLiteral("3(01)"));
    grid(&form)->item(2, 3)->setText(QStringLiteral("x"));
    EXPECT_EQ(form.Percents()[1], (std::array<int, 3>{18, 30, 50}));
    shoot(&form, QStringLiteral("PLTZ"));
}

TEST_F(ShareBetFormsTest, OddsFilesKeepCompaniesAndRoundTripByteForByte)
{
    const QString first = odds(QStringLiteral("1.50#3.60#6.00#"));
    const QString second = odds(QStringLiteral("1.90#3.30#4.00#"));
    QString saved;
    {
        TfrmPLTZ form;
        showForm(form);
        auto* company = child<QComboBox>(&form, QStringLiteral("cbxCompany"));
        EXPECT_EQ(company->currentText(), QStringLiteral("无名"));

        // Nothing is written without a company or without odds.
        company->setEditText(QStringLiteral("  "));
        click(&form, "btnSave");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("请输入赔率公司的名称！")});
        company->setEditText(QStringLiteral("威廉希尔"));
        click(&form, "btnSave");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("请填入赔率后再保存！")});
        form.Panel()->SetOddsText(first);
        company->setEditText(QStringLiteral("a=b"));
        click(&form, "btnSave");
        EXPECT_EQ(messages().size(), 1);
        EXPECT_TRUE(m_test.prompter().fileRequests.isEmpty());

        // ".pl" is added to a name without it; a second company joins the same file.
        company->setEditText(QStringLiteral("威廉希尔"));
        m_test.prompter().answerFiles({plFolder() + QStringLiteral("/2024001")});
        click(&form, "btnSave");
        EXPECT_EQ(m_test.prompter().fileRequests.last().filter, QStringLiteral("赔率文件 (*.pl)|*.pl"));
        EXPECT_EQ(QDir(m_test.prompter().fileRequests.last().folder), QDir(plFolder()));
        saved = plFolder() + QStringLiteral("/2024001.pl");
        EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率回填(2024001.pl)"));
        form.Panel()->SetOddsText(second);
        company->setEditText(QStringLiteral("立博"));
        m_test.prompter().answerFiles({saved});
        click(&form, "btnSave");
        EXPECT_TRUE(messages().isEmpty());
    }
    const QByteArray bytes = readFile(saved);
    EXPECT_EQ(bytes,
              Gbk::encode(QStringLiteral("[欧洲赔率]\r\n威廉希尔=") + first + QStringLiteral("\r\n立博=") + second +
                          QStringLiteral("\r\n")));

    // Loaded again: the companies in file order, the first one's odds; then copied company by
    // company into a file whose name ends in ".PL", which is kept as it is.
    TfrmPLTZ form;
    showForm(form);
    m_test.prompter().answerFiles({saved});
    click(&form, "btnLoad");
    auto* company = child<QComboBox>(&form, QStringLiteral("cbxCompany"));
    ASSERT_EQ(company->count(), 2);
    EXPECT_EQ(company->itemText(1), QStringLiteral("立博"));
    EXPECT_EQ(form.Panel()->OddsText(), first);
    EXPECT_EQ(form.Percents()[0], (std::array<int, 3>{60, 25, 15}));
    const QString copy = plFolder() + QStringLiteral("/copy.PL");
    m_test.prompter().answerFiles({copy});
    click(&form, "btnSave");
    EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率回填(copy.PL)"));
    // The copy has no "立博" yet: chosen there, the whole file would be read as odds.
    m_test.prompter().answerFiles({saved});
    click(&form, "btnLoad");
    company->setCurrentIndex(1);
    emit company->activated(1);
    EXPECT_EQ(form.Panel()->OddsText(), second);
    m_test.prompter().answerFiles({copy});
    click(&form, "btnSave");
    EXPECT_EQ(readFile(copy), bytes);
    EXPECT_TRUE(messages().isEmpty());

    // A one-line file (the data window's form) is one odds text; an unreadable file changes nothing.
    const QString plain = plFolder() + QStringLiteral("/plain.pl");
    writeFile(plain, odds(QStringLiteral("###")).toLatin1() + "\r\n");
    m_test.prompter().answerFiles({plain});
    click(&form, "btnLoad");
    EXPECT_EQ(form.Panel()->OddsText(), odds(QStringLiteral("###")));
    EXPECT_EQ(company->currentText(), QStringLiteral("无名"));
    // The empty row counts 75 % three times, home first.
    EXPECT_EQ(form.Percents()[0], (std::array<int, 3>{75, 75, 75}));
    slide(&form, 80);
    EXPECT_EQ(result(&form).left(1), QStringLiteral("3"));
    slide(&form, 75);
    EXPECT_EQ(result(&form).left(5), QStringLiteral("(310)"));
    m_test.prompter().answerFiles({plFolder() + QStringLiteral("/missing.pl")});
    click(&form, "btnLoad");
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("对不起，无法读取文件：") + plFolder() + QStringLiteral("/missing.pl")});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("赔率回填(plain.pl)"));
}

TEST_F(ShareBetFormsTest, TheOddsWindowKeepsItsSettingsAndReturnsItsBetUnlessCancelled)
{
    const QString text = odds(QStringLiteral("1.50#3.60#6.00#"));
    // The close box returns the bet; closing writes the grid and the threshold.
    whenModal<TfrmPLTZ>([text](TfrmPLTZ* form) {
        form->Panel()->SetOddsText(text);
        child<QSlider>(form, QStringLiteral("tkbPL"))->setValue(20);
        form->close();
    });
    EXPECT_EQ(TfrmPLTZ::PickBet(), QStringLiteral("(31)") + QStringLiteral("(310)").repeated(13));
    EXPECT_EQ(MainIni().ReadString(QStringLiteral("frmPLTZ"), QStringLiteral("PL"), QString()), text);
    EXPECT_EQ(MainIni().ReadInteger(QStringLiteral("frmPLTZ"), QStringLiteral("Range"), 0), 20);

    whenModal<TfrmPLTZ>([](TfrmPLTZ* form) {
        // The next window starts where the last one closed.
        EXPECT_EQ(child<QSlider>(form, QStringLiteral("tkbPL"))->value(), 20);
        EXPECT_EQ(form->Percents()[0], (std::array<int, 3>{60, 25, 15}));
        EXPECT_EQ(form->Percents()[13], (std::array<int, 3>{45, 29, 26}));
        click(form, "btnTZ");
    });
    EXPECT_EQ(TfrmPLTZ::PickBet().left(4), QStringLiteral("(31)"));
    whenModal<TfrmPLTZ>([](TfrmPLTZ* form) {
        click(form, "btnCancel");
    });
    EXPECT_EQ(TfrmPLTZ::PickBet(), QString());
}

TEST_F(ShareBetFormsTest, TheOddsEditorAndTheDataWindowFillTheGrid)
{
    const QString text = odds(QStringLiteral("1.50#3.60#6.00#"));
    addIssue(QStringLiteral("2024001"), QString());
    exec(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio) VALUES ('2024001', 1, ?)"),
         {odds(QStringLiteral("3.00#3.00#2.00#"))});
    BetEntry().issue = QStringLiteral("2024001");
    TfrmPLTZ form;
    showForm(form);
    form.Panel()->SetOddsText(text);
    child<QComboBox>(&form, QStringLiteral("cbxCompany"))->setEditText(QStringLiteral("澳彩"));

    // The editor gets a copy; cancelled, nothing comes back; confirmed, its grid does.
    for (const bool confirm : {false, true}) {
        whenModal<TfrmPLEdit>([&, confirm](TfrmPLEdit* editor) {
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("赔率编辑"));
            EXPECT_EQ(editor->Company(), QStringLiteral("澳彩"));
            EXPECT_EQ(editor->OddsText(), text);
            EXPECT_FALSE(child<QComboBox>(editor, QStringLiteral("cbxPLType"))->isEnabled());
            typeCell(editor, 1, 1, QStringLiteral("2.25"));
            shoot(editor, QStringLiteral("PLEdit"));
            if (confirm) {
                // "保存" asks for a name only while the editor has no file; "另存为" always asks.
                const QString file = plFolder() + QStringLiteral("/edit.pl");
                m_test.prompter().answerFiles({file});
                click(editor, "btnSave");
                EXPECT_EQ(editor->windowTitle(), QStringLiteral("赔率编辑(edit.pl)"));
                const qsizetype asked = m_test.prompter().fileRequests.size();
                click(editor, "btnSave");
                EXPECT_EQ(m_test.prompter().fileRequests.size(), asked);
                click(editor, "btnSaveAs");
                EXPECT_EQ(m_test.prompter().fileRequests.size(), asked + 1);
                EXPECT_EQ(TOddsFile::CompanyOdds(file, QStringLiteral("澳彩")), editor->OddsText());
                // "调出" reads the file back into the grid.
                editor->Panel()->SetOddsText(QString());
                m_test.prompter().answerFiles({file});
                click(editor, "btnLoad");
                EXPECT_EQ(grid(editor)->item(1, 1)->text(), QStringLiteral("2.25"));
            }
            click(editor, confirm ? "btnPLOK" : "btnCancel");
        });
        click(&form, "btnEdit");
        EXPECT_EQ(grid(&form)->item(1, 1)->text(), confirm ? QStringLiteral("2.25") : QStringLiteral("1.50"));
    }
    EXPECT_EQ(form.Percents()[0][0], 40);

    whenModal<TfrmLotteryData>([](TfrmLotteryData* data) {
        click(data, "btnOK");
    });
    click(&form, "btnLoadDB");
    EXPECT_EQ(form.Panel()->OddsText(), odds(QStringLiteral("3.00#3.00#2.00#")));
    slide(&form, 100);
    EXPECT_EQ(result(&form).left(1), QStringLiteral("0"));
}

TEST_F(ShareBetFormsTest, MediaTipsGiveSharesAndTheBetAtTheThreshold)
{
    addIssue(QStringLiteral("2024001"), QString());
    BetEntry().issue = QStringLiteral("2024001");
    {
        // No tips at all: every item is the first outcome of an all-zero count.
        TfrmMTTZ form;
        showForm(form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("媒体回填"));
        EXPECT_EQ(result(&form), QStringLiteral("00000000000000"));
        EXPECT_FALSE(child<QPushButton>(&form, QStringLiteral("btnHelp"))->isVisibleTo(&form));
    }
    for (int k = 0; k < 10; ++k) {
        exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend) VALUES ('2024001', ?, ?)"),
             {QStringLiteral("媒体%1").arg(k),
              k < 6 ? QStringLiteral("33333333333333") : QStringLiteral("13333333333333")});
    }
    TfrmMTTZ form;
    showForm(form);
    EXPECT_EQ(form.Tips().size(), 10);
    EXPECT_EQ(form.Shares()[0], (std::array<int, 3>{60, 40, 0}));
    EXPECT_EQ(barLength(&form, 1, 'S'), 60 * 235 / 100);
    EXPECT_EQ(barLength(&form, 1, 'P'), 40 * 235 / 100);
    EXPECT_EQ(barLength(&form, 2, 'S'), 235);
    slide(&form, 50);
    EXPECT_EQ(result(&form), QStringLiteral("33333333333333"));
    slide(&form, 40);
    EXPECT_EQ(result(&form), QStringLiteral("(31)3333333333333"));
    EXPECT_EQ(text(&form, QStringLiteral("lblChipCount")), QStringLiteral("2 注"));
    // A share of 0 never counts, even at the threshold 0.
    slide(&form, 0);
    EXPECT_EQ(result(&form), QStringLiteral("(31)3333333333333"));
    shoot(&form, QStringLiteral("MTTZ"));

    // A bet file adds its bets as tips; deleting and clearing recount.
    const QString file = m_test.path(QStringLiteral("data/mt/tips.txt"));
    writeFile(file, "00000000000000\r\n00000000000000\r\n");
    m_test.prompter().answerFiles({file});
    click(&form, "btnLoad");
    EXPECT_EQ(form.Tips().size(), 12);
    EXPECT_EQ(form.Shares()[1], (std::array<int, 3>{83, 0, 17}));
    auto* list = child<QListWidget>(&form, QStringLiteral("lstChip"));
    list->clearSelection();
    list->item(10)->setSelected(true);
    list->item(11)->setSelected(true);
    click(&form, "btnDelete");
    EXPECT_EQ(form.Tips().size(), 10);
    EXPECT_EQ(form.Shares()[1][0], 100);
    click(&form, "btnClear");
    EXPECT_EQ(result(&form), QStringLiteral("00000000000000"));

    // "导入数据" adds the tips the data window lists for the issue.
    whenModal<TfrmLotteryData>([](TfrmLotteryData* data) {
        click(data, "btnOK");
    });
    click(&form, "btnLoadDB");
    EXPECT_EQ(form.Tips().size(), 10);
    EXPECT_EQ(form.Shares()[0], (std::array<int, 3>{60, 40, 0}));
}

TEST_F(ShareBetFormsTest, TheMediaWindowReturnsItsBetOnlyOnOKAndKeepsTheThreshold)
{
    whenModal<TfrmMTTZ>([](TfrmMTTZ* form) {
        form->AddTips({QStringLiteral("3(31)0(310)1(310)0#333333")});
        child<QSlider>(form, QStringLiteral("tkbPL"))->setValue(30);
        click(form, "btnTZ");
    });
    // Ties go to 0, then 1, then 3; a match the tip leaves open ("#") is "0".
    EXPECT_EQ(TfrmMTTZ::PickBet(), QStringLiteral("3(13)0(013)1(013)00333333"));
    EXPECT_EQ(MainIni().ReadInteger(QStringLiteral("frmMTTZ"), QStringLiteral("Range"), 0), 30);
    for (const bool closeBox : {false, true}) {
        whenModal<TfrmMTTZ>([closeBox](TfrmMTTZ* form) {
            EXPECT_EQ(child<QSlider>(form, QStringLiteral("tkbPL"))->value(), 30);
            if (closeBox) {
                form->close();
            } else {
                click(form, "btnCancel");
            }
        });
        EXPECT_EQ(TfrmMTTZ::PickBet(), QString());
    }
}

TEST_F(ShareBetFormsTest, CompoundSharesCountFourteenItemBetsAndReturnThePicks)
{
    TfrmStat310 form;
    form.SetBets({QStringLiteral("3(31)0(310)1(310)0#333333"),
                  QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3"),
                  QStringLiteral("1(31)0(310)1(310)00333331")});
    form.CountBets();
    showForm(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("复式310统计"));
    // The 13-item bet counts nothing; "#" at match 8 leaves that match one line.
    EXPECT_EQ(form.Counts().Lines[0], 2);
    EXPECT_EQ(form.Counts().Lines[7], 1);
    EXPECT_EQ(form.BarValues(3)[0], 50.0);
    EXPECT_EQ(form.BarValues(1)[0], 50.0);
    EXPECT_EQ(form.BarValues(1)[1], 100.0);
    EXPECT_EQ(form.BarValues(0)[7], 100.0);
    EXPECT_EQ(form.FirstPick(), QStringLiteral("11001000333331"));
    EXPECT_EQ(text(&form, QStringLiteral("lbl310Second")).size(), 14);
    shoot(&form, QStringLiteral("Stat310"));
    click(&form, "btnReturn310");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(m_test.prompter().texts().isEmpty());

    // Nothing to count: bars of 0 and no picks to return.
    QString first = QStringLiteral("old"), second, third;
    whenModal<TfrmStat310>([this](TfrmStat310* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("媒体推荐复式号码统计"));
        EXPECT_EQ(w->BarValues(0), QList<qreal>(14, 0.0));
        click(w, "btnReturn310");
        EXPECT_EQ(messages(), QStringList{QStringLiteral("对不起，未提供投注复式，无法返回统计结果！")});
        EXPECT_TRUE(w->isVisible());
        click(w, "btnCancel");
    });
    EXPECT_FALSE(TfrmStat310::Pick(
        {QStringLiteral("3333333333333")}, QStringLiteral("媒体推荐复式号码统计"), first, second, third));
    EXPECT_EQ(first, QStringLiteral("old"));
}
