/*
 * Checks the registry that opens windows by name: a function is registered under a name, and the
 * static Open finds it through the running context and returns the window it yields. An unknown
 * name, or a context without the registry, gives a null pointer.
 */
#include "ui/common/WindowOpeners.h"

#include <QWidget>

#include "TestContext.h"
#include "engine/base/Startup.h"
#include "ui/common/UiStartup.h"

#include <gtest/gtest.h>

namespace {

    TEST(WindowOpeners, AWindowOpensByTheNameItWasRegisteredUnder)
    {
        TestContext t{AddEngineStartupSteps, AddUiStartupSteps};
        // The window layer's start hangs the registry on the context, once.
        TWindowOpeners* openers = t.ctx().part<TWindowOpeners>();
        ASSERT_NE(openers, nullptr);
        // Installing again on the same context must return the existing registry, or names
        // registered earlier would be lost.
        EXPECT_EQ(&TWindowOpeners::install(t.ctx()), openers);

        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmMTStat")), nullptr);
        QWidget parent;
        QWidget window;
        QList<QWidget*> parents;
        openers->Register(QStringLiteral("frmMTStat"), [&](QWidget* p) {
            parents.append(p);
            return &window;
        });
        EXPECT_TRUE(openers->Contains(QStringLiteral("frmMTStat")));
        // Names are matched with case.
        EXPECT_FALSE(openers->Contains(QStringLiteral("frmmtstat")));
        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmMTStat"), &parent), &window);
        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmOther"), &parent), nullptr);
        // One entry shows that the parent was handed on unchanged and that opening the unknown
        // name did not call this function.
        EXPECT_EQ(parents, QList<QWidget*>{&parent});

        // A later registration replaces the earlier one.
        QWidget other;
        openers->Register(QStringLiteral("frmMTStat"), [&](QWidget*) {
            return &other;
        });
        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmMTStat")), &other);
    }

    TEST(WindowOpeners, AContextWithoutTheWindowLayerOpensNothing)
    {
        // Without start-up steps no registry is attached, and Open must cope with that.
        TestContext t;
        EXPECT_EQ(TWindowOpeners::Open(QStringLiteral("frmMTStat")), nullptr);
    }

} // namespace
