// The main of the tests that need the program's own application object rather than a plain one.

#include "data/ScriptProcess.h"
#include "ui/services/QmApplication.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Scripts run in a process of their own: this program started again.
    TScriptProcess::EnterIfStartedAsOne(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TqmApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
