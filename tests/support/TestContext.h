#pragma once

// A context of its own for one test: a fresh temporary program folder and a scripted prompter.
// $XDG_CONFIG_HOME points into the temporary folder while it lives, so nothing a test runs reaches
// the user's own settings.
//
// A bare context has its folders, the engine's parts, the lottery data module (closed) and, in a test
// program that links the services, the services' parts (support/ServicesParts.cpp). Given the
// start-up steps of the layers a test links ({AddEngineStartupSteps, AddDataStartupSteps, ...}), it
// starts them as the program does: the lottery database is then open, the bet streams and the
// builder exist, and so on.

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

#include "ScriptedPrompter.h"
#include "engine/base/AppContext.h"
#include "engine/base/Startup.h"
#include "engine/builder/EngineStartup.h"

class TestContext
{
public:
    using StartupLayer = void (*)(TStartupRoutine&);

    TestContext();
    // Runs the steps the layers add; a step that fails shows in startup().problems().
    explicit TestContext(std::initializer_list<StartupLayer> layers);
    // The program starting again on what another context left (see snapshot()): the copy of its
    // program folder and configuration is in place before anything is read.
    struct CopyOf
    {
        QString folder;
    };
    TestContext(const CopyOf& from, std::initializer_list<StartupLayer> layers);
    // A second program started on the same program folder and configuration as another context,
    // while that one lives; it must go before the other.
    struct SameFolderAs
    {
        const TestContext& other;
    };
    TestContext(const SameFolderAs& as, std::initializer_list<StartupLayer> layers);
    ~TestContext();

    // Copies the program folder and the configuration as they are now into folder, for a
    // TestContext(CopyOf) later: what a crash at this moment would leave on the disk, but for the lock
    // files, which would name this process, alive (a test puts a dead program's lock there).
    bool snapshot(const QString& folder) const;

    // Parts a layer above the data installs in every context of a test program, as its first start-up
    // step does in the program; run in the order added, after the engine's parts.
    using PartInstaller = void (*)(AppContext&);
    static void addPartInstaller(PartInstaller install);

    AppContext& ctx()
    {
        return *m_ctx;
    }
    ScriptedPrompter& prompter()
    {
        return m_prompter;
    }
    TStartupRoutine& startup()
    {
        return m_startup;
    }
    QString folder() const
    {
        return m_root;
    }
    // A path inside the program folder.
    QString path(const QString& relative) const;
    // The folder $XDG_CONFIG_HOME points to.
    QString configFolder() const;

private:
    void init(const QString& copyFrom);

    QTemporaryDir m_dir;
    // m_dir's path, or the other context's for SameFolderAs.
    QString m_root;
    QByteArray m_savedConfigHome;
    bool m_hadConfigHome = false;
    ScriptedPrompter m_prompter;
    TStartupRoutine m_startup;
    std::unique_ptr<AppContext> m_ctx;
};

// Writes bytes to a file, creating its folder; for building fixtures in code.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
