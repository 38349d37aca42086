#pragma once

// The windows of the built-in kinds as the main window opens them: a pane row's filter, its
// editor through the installed editor host, the row's text afterwards, and what the plan saved
// from that row keeps of lantu-bench's test input.

#include <QDir>
#include <QFile>
#include <QListView>
#include <QTabWidget>

#include <functional>

#include "TestEditors.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FilterPane.h"
#include "filters/shared/FiltersStartup.h"
#include "support/LotteryDbFixture.h"
#include "ui/filters/FilterEditors.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class RowEditorTest : public LotteryDbTest
{
protected:
    void SetUp() override
    {
        LotteryDbTest::SetUp();
        // The sources of drawn history and media tips, as the program installs them at start.
        AddFiltersStartupSteps(m_test.startup());
        ASSERT_TRUE(m_test.startup().run(m_test.ctx()));
        TFilterEditors::install(m_test.ctx(), &m_window);
        BetEntry() = BetEntryState{};
    }

    ScriptedPrompter& prompter()
    {
        return m_test.prompter();
    }

    static const TFilterRowDef& rowOf(const QString& kind)
    {
        for (const TFilterRowDef& def : TFilterPane::RowDefs()) {
            if (def.KindName == kind) {
                return def;
            }
        }
        ADD_FAILURE() << "no row for " << kind.toStdString();
        return TFilterPane::RowDef(1);
    }

    // What the row's edit button does: the row's filter with the row's text opens its editor;
    // step runs in the window and closes it. The row's text afterwards (unchanged on Cancel).
    template <typename TForm>
    QString editRow(const QString& kind, const QString& rowText, std::function<void(TForm*)> step)
    {
        TFilterFactory list;
        TFilter* filter = TFilterPane::RowFilter(list, rowOf(kind), rowText);
        EXPECT_NE(filter, nullptr);
        if (!filter) {
            return rowText;
        }
        bool opened = false;
        formtest::whenModal<TForm>([&](TForm* form) {
            opened = true;
            EXPECT_EQ(form->windowTitle(), kind);
            step(form);
        });
        const bool ok = filter->RunEdit();
        EXPECT_TRUE(opened) << kind.toStdString();
        return ok ? TFilterPane::EditText(*filter) : rowText;
    }

    // The singles of lantu-bench's test that a plan file keeps.
    static int keptByPlanFile(const QString& file)
    {
        TFilterFactory plan;
        QString error;
        EXPECT_TRUE(plan.LoadFromIni(file, &error)) << error.toStdString();
        EXPECT_TRUE(plan.PrepareAll());
        TBinChipF compound{};
        TAChipFunc::TextToMasks(QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)31013"), compound);
        TArrBinChipF singles;
        TChipStream::ExpandToArray(compound, singles, 0);
        int kept = 0;
        for (const TBinChipF& line : singles) {
            kept += plan.IsRejected(TBetView::of(line)) ? 0 : 1;
        }
        return kept;
    }
    static constexpr int InputCount = 19683;

    // The plan the main window saves with only this row checked, and what it keeps.
    int keptByRow(const QString& kind, const QString& rowText)
    {
        TFilterPane pane;
        const TFilterRowDef& def = rowOf(kind);
        pane.Row(def.Number).Checked = true;
        pane.Row(def.Number).Settings = rowText;
        TFilterFactory list;
        QString error;
        EXPECT_TRUE(pane.Collect(list, TFilterPane::TotalTol::ForSave, &error)) << error.toStdString();
        // A fresh file, as the main window saves into a scratch file.
        const QString file = m_test.path(QStringLiteral("window.zcp"));
        QFile::remove(file);
        EXPECT_TRUE(list.SaveToIni(file, &error)) << error.toStdString();
        return keptByPlanFile(file);
    }

    // The same plan written by hand: "kind=lines" with the lines joined by ";".
    int keptByWrittenPlan(const QString& kind, const QStringList& lines)
    {
        const QString file = m_test.path(QStringLiteral("written.zcp"));
        QFile::remove(file);
        TExtIniFile ini(file);
        ini.BeginUpdate();
        EXPECT_TRUE(ini.SetText(QStringLiteral("[过滤]\n%1=%2\n").arg(kind, lines.join(u';'))));
        EXPECT_TRUE(ini.Commit());
        return keptByPlanFile(file);
    }

    static QStringList listLines(QWidget* form)
    {
        return formtest::rows(formtest::child<QListView>(form, QStringLiteral("lstFilter")));
    }

    // "模拟过滤" of the window on a test bet: what it says of the bet ("保留" or "滤除").
    static QString simulate(QWidget* form, const QString& bet)
    {
        auto* pages = formtest::child<QTabWidget>(form, QStringLiteral("pageFlt"));
        pages->setCurrentIndex(1);
        formtest::typeInto(formtest::child<QLineEdit>(form, QStringLiteral("edtAChip")), bet);
        formtest::click(form, QStringLiteral("btnFltValidate"));
        const QString verdict = formtest::child<QLabel>(form, QStringLiteral("lblFltResult"))->text();
        pages->setCurrentIndex(0);
        return verdict;
    }

    // Grabs the window at a size that fits the screen, for a look.
    static void grab(QWidget* form, const QString& name)
    {
        form->resize(form->size().boundedTo(QSize(1366, 768)));
        // Pending layouts first, as the screen would show them.
        QApplication::processEvents();
        const QString dir = qEnvironmentVariable("LANTU_GRAB_DIR");
        if (!dir.isEmpty()) {
            form->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
        }
    }

    QWidget m_window;
};
