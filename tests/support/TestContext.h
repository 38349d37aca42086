#pragma once

// A context of its own for one test: a fresh temporary program folder and a scripted prompter.

#include <QTemporaryDir>

#include <memory>

#include "ScriptedPrompter.h"
#include "engine/AppContext.h"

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

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<AppContext> m_ctx;
};

// Writes bytes to a file, creating its folder; for building fixtures in code.
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
