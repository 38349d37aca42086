// Which program "记事本" and "计算器" start: the one the settings name (on PATH, by absolute path or
// below the program folder), else the first desktop program of the defaults found on PATH.

#include "services/ToolPrograms.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/base/ExtIniFile.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // PATH holds only a folder of the test's own while it lives.
    class OwnPath
    {
    public:
        OwnPath()
            : m_saved(qgetenv("PATH"))
        {
            qputenv("PATH", QFile::encodeName(m_dir.path()));
        }
        ~OwnPath()
        {
            qputenv("PATH", m_saved);
        }
        OwnPath(const OwnPath&) = delete;
        OwnPath& operator=(const OwnPath&) = delete;

        QString addProgram(const QString& name, bool executable = true) const
        {
            return writeProgram(m_dir.filePath(name), executable);
        }

        static QString writeProgram(const QString& file, bool executable = true)
        {
            writeFile(file, "#!/bin/sh\nexit 0\n");
            QFile::setPermissions(file,
                                  executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             : QFile::ReadOwner | QFile::WriteOwner);
            return file;
        }

    private:
        QTemporaryDir m_dir;
        QByteArray m_saved;
    };

    TEST(ToolPrograms, TheSettingNamesTheProgramElseTheDesktopsDefaultsAreTried)
    {
        TestContext t;
        OwnPath path;
        EXPECT_EQ(TToolPrograms::KeyOf("notepad"), "Notepad");
        EXPECT_EQ(TToolPrograms::KeyOf("calc"), "Calculator");
        EXPECT_TRUE(TToolPrograms::KeyOf("sh").isEmpty());

        // Nothing of the defaults on PATH and nothing set: no program.
        EXPECT_TRUE(TToolPrograms::Resolve("notepad").isEmpty());
        EXPECT_FALSE(TToolPrograms::Start("notepad"));
        // The first default found wins.
        const QString mousepad = path.addProgram("mousepad");
        const QString gedit = path.addProgram("gedit");
        EXPECT_EQ(TToolPrograms::Resolve("notepad"), gedit);
        EXPECT_EQ(TToolPrograms::Resolve("calc"), QString());
        const QString kcalc = path.addProgram("kcalc");
        EXPECT_EQ(TToolPrograms::Resolve("calc"), kcalc);
        // A name that is no tool starts nothing, even when such a program exists.
        path.addProgram("sh");
        EXPECT_TRUE(TToolPrograms::Resolve("sh").isEmpty());

        const QString own = OwnPath::writeProgram(t.path("tools/editor"));
        const QString plain = OwnPath::writeProgram(t.path("tools/plain"), false);
        const std::pair<QString, QString> settings[] = {
            {QStringLiteral("mousepad"), mousepad},
            {own, own},
            {QStringLiteral("tools/editor"), own},
            {QStringLiteral("  tools/editor  "), own},
            // A program the player named is the only one tried.
            {QStringLiteral("no-such-editor"), QString()},
            {t.path("tools/missing"), QString()},
            {plain, QString()},
            {QStringLiteral("tools/"), QString()},
        };
        for (const auto& [setting, program] : settings) {
            MainIni().WriteString("Tools", "Notepad", setting);
            EXPECT_EQ(TToolPrograms::Resolve("notepad"), program) << setting.toStdString();
        }
        // The calculator has its own key.
        EXPECT_EQ(TToolPrograms::Resolve("calc"), kcalc);
    }

} // namespace
