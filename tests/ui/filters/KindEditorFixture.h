#pragma once

// The fixture of the kinds' editor windows: a lottery database with drawn issues, a filter list,
// the editor host of the main window, and what a test of a kind's window asks afterwards: how many
// bets a plan keeps once saved and loaded back, and a picture of the window.

#include <QDir>
#include <QPixmap>
#include <QTabWidget>

#include "TestEditors.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/filter/DllFilterHost.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FilterFactory.h"
#include "filters/shared/FilterPane.h"
#include "filters/shared/FiltersStartup.h"
#include "ui/filters/FilterEditors.h"
#include "ui/shell/BetEntryFixture.h"

// The filter assistant of the main window, answering one range and keeping what it was asked.
using RangeAssistant = formtest::FakeAssistant;

class KindEditorTest : public BetEntryTest
{
protected:
    // The issues before the current issue 2024008, oldest first; 2024007 is not drawn yet.
    static QStringList draws()
    {
        return {"33333333333333",
                "10310310310310",
                "01301301301301",
                "00000000000000",
                "13013013013013",
                "31031031031031",
                QString()};
    }

    void SetUp() override
    {
        BetEntryTest::SetUp();
        const QStringList results = draws();
        for (int i = 0; i < results.size(); ++i) {
            addIssue(QStringLiteral("202400%1").arg(i + 1), results[i]);
        }
        addIssue(QStringLiteral("2024008"), QString());
        BetEntry().issue = QStringLiteral("2024008");
        // The filter list and the sources of drawn history and media tips, as the program has them.
        AddFiltersStartupSteps(m_test.startup());
        ASSERT_TRUE(m_test.startup().run(m_test.ctx()));
        TFilterEditors::install(m_test.ctx(), &m_mainWindow);
    }

    // The filter of the pane row `number` with the row's text, as the row's edit button takes it.
    TFilter* rowFilter(int number, const QString& text = QString())
    {
        return TFilterPane::RowFilter(FilterFactory(), TFilterPane::RowDef(number), text);
    }

    // The bets a plan of one filter keeps among the singles of `bets`, after it was saved to a
    // plan file and loaded back as the program does; -1 when it cannot be prepared.
    int kept(const QString& kindName, const QString& settings, const QString& bets = DefaultBets)
    {
        TFilterFactory plan;
        plan.FindOrCreate(kindName)->Settings = settings;
        const QString file = m_test.path(QStringLiteral("plan.zcp"));
        QString error;
        EXPECT_TRUE(plan.SaveToIni(file, &error)) << error.toStdString();
        TFilterFactory loaded;
        EXPECT_TRUE(loaded.LoadFromIni(file, &error)) << error.toStdString();
        if (loaded.Count() != 1 || !loaded.PrepareAll()) {
            return -1;
        }
        TBinChipF compound{};
        TAChipFunc::TextToMasks(bets, compound);
        TArrBinChipF singles;
        TChipStream::ExpandToArray(compound, singles, 0);
        int n = 0;
        for (const TBinChipF& line : singles) {
            n += loaded.IsRejected(TBetView::of(line)) ? 0 : 1;
        }
        return n;
    }

    // The window as the user sees it, on its settings page, at a size that fits 1366x768; kept as
    // a picture where LANTU_GRAB_DIR names a folder.
    static void grab(QWidget* form, const QString& name)
    {
        form->resize(form->size().boundedTo(QSize(1366, 740)));
        if (auto* pages = form->findChild<QTabWidget*>(QStringLiteral("pageFlt"))) {
            pages->setCurrentIndex(0);
        }
        const QPixmap picture = form->grab();
        EXPECT_FALSE(picture.isNull());
        const QString folder = qEnvironmentVariable("LANTU_GRAB_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            picture.save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

    RangeAssistant& installAssistant(const QString& answer)
    {
        auto& assistant = m_test.ctx().addPart(std::make_unique<RangeAssistant>());
        assistant.answer = answer;
        return assistant;
    }

    QStringList messages()
    {
        return m_test.prompter().texts();
    }

    static inline const QString DefaultBets = QStringLiteral("(310)(310)(310)(310)(310)(310)(310)(310)310310");

    QWidget m_mainWindow;
};
