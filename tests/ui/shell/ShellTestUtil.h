#pragma once

// The started context and the widget helpers the tests of the main window share.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <ostream>

#include "TestContext.h"
#include "data/DataStartup.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"

#include <gtest/gtest.h>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace shelltest {

    // Every layer's start-up steps, for the tests that run a startup of their own.
    inline void addAllSteps(TStartupRoutine& startup)
    {
        for (const auto add : {AddEngineStartupSteps,
                               AddDataStartupSteps,
                               AddFiltersStartupSteps,
                               AddServicesStartupSteps,
                               AddUiStartupSteps}) {
            add(startup);
        }
    }

    // A test context started through every layer up to the windows.
    class Started : public TestContext
    {
    public:
        Started()
            : TestContext{AddEngineStartupSteps,
                          AddDataStartupSteps,
                          AddFiltersStartupSteps,
                          AddServicesStartupSteps,
                          AddUiStartupSteps}
        {
        }
    };

    template <typename T> T* child(QWidget& w, const QString& name)
    {
        auto* c = w.findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    inline void click(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        // Check boxes and radio buttons take the click on their box.
        const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, box ? QPoint(6, w->height() / 2) : w->rect().center());
    }

    // Clicks the push button of that name.
    inline void click(QWidget* w, const char* name)
    {
        auto* b = w->findChild<QPushButton*>(QLatin1StringView(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    inline void clickButton(QWidget& form, const char* name)
    {
        click(child<QAbstractButton>(form, QString::fromLatin1(name)));
    }

    inline void showAndWait(QWidget& form)
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // 19683 single bets.
    inline const QString InputBet = QStringLiteral("(013)(013)(013)(013)(013)(013)(013)(013)(013)31013");

    // The use box and the text of row `row` of the filter pane.
    inline QCheckBox* use(QWidget& form, int row)
    {
        return child<QCheckBox>(form, QStringLiteral("chkSupFlt%1").arg(row));
    }

    inline QLineEdit* edit(QWidget& form, int row)
    {
        return child<QLineEdit>(form, QStringLiteral("edtSupFlt%1").arg(row));
    }

    // Shows the page of the filter pane that holds the widget.
    inline void showTabOf(QWidget& form, QWidget* widget)
    {
        auto* pages = child<QTabWidget>(form, QStringLiteral("pgcFilter"));
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->widget(i)->isAncestorOf(widget)) {
                pages->setCurrentIndex(i);
            }
        }
        QApplication::processEvents();
    }

} // namespace shelltest
