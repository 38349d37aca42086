#include "ui/analysis/BatchFltValidateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "CancelAt.h"
#include "TestContext.h"
#include "analysis/BatchFltCheckReport.h"
#include "data/DataStartup.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/LotteryState.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/common/WindowOpeners.h"

#include <gtest/gtest.h>

namespace {

    template <typename T> T* child(QWidget* w, const char* name)
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    void click(QWidget* w, const char* name)
    {
        QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
    }

    void typeBet(QWidget* w, const QString& text)
    {
        auto* edit = child<QLineEdit>(w, "edtAChip");
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    QString shown(QWidget* w)
    {
        return child<QTextBrowser>(w, "web1")->toPlainText();
    }

    // Plans that remove the bets the test names; the windows take them in place of loaded plans.
    class FakePlans : public TBatchPlanVerdicts
    {
    public:
        struct Plan
        {
            bool marked = false;
            QStringList removes;
        };
        explicit FakePlans(std::vector<Plan> plans)
            : m_plans(std::move(plans))
        {
        }
        int PlanCount() const override
        {
            return int(m_plans.size());
        }
        bool PlanMarked(int plan) const override
        {
            return m_plans[size_t(plan)].marked;
        }
        bool PlanRejects(int plan, const TBetView& bet) const override
        {
            return m_plans[size_t(plan)].removes.contains(TAChipFunc::MasksToCompact(bet.masks));
        }

    private:
        std::vector<Plan> m_plans;
    };

    class FakeBatchCheck : public TfrmBatchFltValidate
    {
    public:
        std::vector<FakePlans::Plan> plans;
        QString failure;

    protected:
        std::unique_ptr<TBatchPlanVerdicts> LoadPlans(QString& error) override
        {
            if (!failure.isEmpty()) {
                error = failure;
                return nullptr;
            }
            return std::make_unique<FakePlans>(plans);
        }
    };

    class FakeBatBatCheck : public TfrmBatBatFltValidate
    {
    public:
        std::vector<FakePlans::Plan> lists;

    protected:
        std::unique_ptr<TBatchPlanVerdicts> LoadLists(QString&) override
        {
            return std::make_unique<FakePlans>(lists);
        }
    };

    const QString A = QStringLiteral("31031031031031");
    const QString B = QStringLiteral("33333333333333");
    const QString C = QStringLiteral("00000000000000");

    // The marks, verdict and count the page gives a bet: "√×√ 滤除 1".
    QString rowOf(const QString& page, const QString& bet)
    {
        const qsizetype at = page.indexOf(u'>' + bet + QStringLiteral("</td>"));
        if (at < 0) {
            return QStringLiteral("(missing)");
        }
        const qsizetype end = page.indexOf(QStringLiteral("</tr>"), at);
        QString cells = page.mid(at + bet.size() + 6, end - at - bet.size() - 6);
        cells.replace(QRegularExpression(QStringLiteral("<font color=\"(red|blue)\">")), QString());
        cells.remove(QStringLiteral("</font>"));
        cells.replace(QRegularExpression(QStringLiteral("<td[^>]*>")), QString());
        QString marks;
        QStringList rest;
        for (const QString& p : cells.split(QStringLiteral("</td>"), Qt::SkipEmptyParts)) {
            if (p == QStringLiteral("√") || p == QStringLiteral("×")) {
                marks += p;
            } else {
                rest.append(p);
            }
        }
        return (QStringList{marks} + rest).join(u' ');
    }

    class BatchFltValidateFormTest : public ::testing::Test
    {
    protected:
        QString page() const
        {
            return Gbk::decode(readFile(LotteryState().WorkFiles.FltCheck));
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddFiltersStartupSteps};
    };

    void fillCurrent(const QStringList& bets)
    {
        TChipStream* current = CurrentResultStream();
        ASSERT_NE(current, nullptr);
        current->ClearBets();
        for (const QString& b : bets) {
            current->AddBet(b);
        }
    }

} // namespace
