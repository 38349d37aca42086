#include <QCoreApplication>

#include "data/ScriptProcess.h"

#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    // Scripts run in a process of their own: this program started again.
    TScriptProcess::EnterIfStartedAsOne(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
