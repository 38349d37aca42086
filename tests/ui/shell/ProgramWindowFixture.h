#pragma once

#include <QSize>
#include <QTest>

#include "TestContext.h"
#include "data/DataStartup.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

// The main window of a context started as the program starts it.
class ProgramWindowTest : public ::testing::Test
{
protected:
    ProgramWindowTest()
        : t{AddEngineStartupSteps,
            AddDataStartupSteps,
            AddFiltersStartupSteps,
            AddServicesStartupSteps,
            AddUiStartupSteps}
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showWindow());
    }

    // Creates the window and shows it, at `size` when one is given.
    void showWindow(QSize size = {})
    {
        form.FormCreate(t.startup());
        if (size.isValid()) {
            form.resize(size);
        }
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    template <typename T> T* child(const char* name)
    {
        auto* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TestContext t;
    TfrmMain form;
};
