#pragma once

// A context of its own for one test: a fresh temporary program folder and a scripted prompter.
// $XDG_CONFIG_HOME points into the temporary folder while it lives, so nothing a test runs reaches
// the user's own settings.
//
// A bare context has its folders and the engine's parts. Given the start-up steps of the layers a test links
// ({AddEngineStartupSteps, AddDataStartupSteps, ...}), it starts them as the program does: the
// lottery database is then open, the bet streams and the builder exist, and so on.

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
    ~TestContext();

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
        return m_dir.path();
    }
    // A path inside the program folder.
    QString path(const QString& relative) const;
    // The folder $XDG_CONFIG_HOME points to.
    QString configFolder() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_savedConfigHome;
    bool m_hadConfigHome = false;
    ScriptedPrompter m_prompter;
    TStartupRoutine m_startup;
    std::unique_ptr<AppContext> m_ctx;
};

// Writes bytes to a file, creating its folder; for building fixtures in code.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
