#pragma once

// A context of its own for one test: a fresh temporary program folder and a scripted prompter.
// $XDG_CONFIG_HOME points into the temporary folder while it lives, so nothing a test runs reaches
// the user's own settings.

#include <QTemporaryDir>

#include <memory>

#include "ScriptedPrompter.h"
#include "engine/base/AppContext.h"

class TestContext
{
public:
    TestContext();
    ~TestContext();

    AppContext& ctx()
    {
        return *m_ctx;
    }
    ScriptedPrompter& prompter()
    {
        return m_prompter;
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
    std::unique_ptr<AppContext> m_ctx;
};

// Writes bytes to a file, creating its folder; for building fixtures in code.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
