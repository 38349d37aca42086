/*
 * Loads function plug-ins from the program folder, hands them a database and shows their window,
 * then checks what the plug-in itself recorded. A second handle opened by the test keeps the
 * library in memory past the host object, so its log can be read afterwards; once that handle is
 * closed too, the library must be gone. The remaining tests cover files that are refused with a
 * message, and telling function plug-ins from other libraries without any message.
 */
#include "engine/filter/DllFuncBase.h"

#include <QDir>
#include <QFile>

#include <vector>

#include "TestContext.h"
#include "engine/base/AppContext.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

    class DllFuncBaseTest : public ::testing::Test
    {
    protected:
        // The signature is given with its length of 16 because it ends in a zero byte. With the 84
        // zeros it makes 100 bytes, the size of an SQLite file header.
        DllFuncBaseTest()
        {
            // The head of an SQLite file is all the sample looks at.
            writeFile(database, QByteArray("SQLite format 3\0", 16) + QByteArray(84, '\0'));
        }

        // Returns the full path, which is what the plug-in class is given. Copying does not
        // overwrite, so a test can install a library once per folder.
        QString install(const char* library, const QString& folder = QStringLiteral("Com/Func"))
        {
            const QString path = t.path(folder + u'/' + QLatin1StringView(library) + QStringLiteral(".so"));
            QDir().mkpath(t.path(folder));
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + QLatin1StringView(library) + ".so", path))
                << library;
            return path;
        }

        // The calls a plug-in saw. The test keeps the library loaded through a handle of its own, so
        // the log outlives the host's use of it.
        struct Watch
        {
            // Opening a file that the host also opens yields the same module, so both see one log.
            explicit Watch(const QString& file)
                : module(::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
            {
            }
            ~Watch()
            {
                if (module) {
                    ::dlclose(module);
                }
            }
            QString log() const
            {
                const auto f = reinterpret_cast<const char* (*)()>(module ? ::dlsym(module, "SampleFuncLog") : nullptr);
                return f ? QString::fromLocal8Bit(f()) : QStringLiteral("(not loaded)");
            }
            void* module;
        };

        // A successful probe adds a reference, which is given back at once; otherwise the check
        // itself would keep the library loaded.
        static bool loaded(const QString& file)
        {
            void* module = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_NOLOAD);
            if (module) {
                ::dlclose(module);
            }
            return module != nullptr;
        }

        TestContext t;
        // Built from t, so it must stay declared after it.
        const QString database = t.path(QStringLiteral("data/lantu.db"));
    };

} // namespace

// The plug-in gets the database, then its window is shown; the library goes with the object.
TEST_F(DllFuncBaseTest, APluginIsGivenTheDatabaseShownAndUnloaded)
{
    struct Case
    {
        const char* library;
        const char* log;
        // What ShowPluginWindow returns, not whether a window appeared: the sample without
        // SetADOConnStr logs ShowMain and still gives 0.
        int shown;
    };
    const std::vector<Case> cases = {
        {"samplefunc", "SetADOConnStr(%1);ShowMain(window,database);", 1},
        // Without SetADOConnStr the window still shows, without a database.
        {"samplefunc_noconn", "ShowMain(window,no database);", 0},
        // Without ShowMain it takes the database and goes without showing anything.
        {"samplefunc_noshow", "SetADOConnStr(%1);", 0},
    };
    for (const Case& c : cases) {
        const QString file = install(c.library);
        {
            // Opened before the plug-in and closed after it. The nested blocks fix that order,
            // which lets the log be read once the plug-in object is gone.
            Watch watch(file);
            {
                TDllFuncBase plugin(file);
                ASSERT_TRUE(plugin.IsLoaded()) << c.library;
                plugin.PassConnectionString(database);
                EXPECT_EQ(plugin.ShowPluginWindow(0x2a), c.shown) << c.library;
            }
            EXPECT_EQ(watch.log(), QString::fromLatin1(c.log).arg(database)) << c.library;
        }
        // Both handles are closed by now, so a reference the host failed to release would show
        // here.
        EXPECT_FALSE(loaded(file)) << c.library;
        EXPECT_TRUE(t.prompter().messages.isEmpty()) << c.library;
    }
}

TEST_F(DllFuncBaseTest, ALibraryThatIsMissingOrOutsideTheFolderIsReportedAndNothingIsCalled)
{
    const QString outside = install("samplefunc", QStringLiteral("Other"));
    const QString inside = install("samplefunc");
    QFile::link(outside, t.path(QStringLiteral("Com/Func/link.so")));
    const QString refused = QStringLiteral("\r\n功能插件只能从程序文件夹的 Com/Func 中装入。");
    struct Case
    {
        const char* what;
        QString file;
        QString message;
    };
    const std::vector<Case> cases = {
        {"missing",
         t.path("Com/Func/MatchInfo.so"),
         "对不起，功能文件没有成功装入!\r\n" + t.path("Com/Func/MatchInfo.so")},
        {"outside", outside, "对不起，功能文件没有成功装入!\r\n" + outside + refused},
        {"a link leading out",
         t.path("Com/Func/link.so"),
         "对不起，功能文件没有成功装入!\r\n" + t.path("Com/Func/link.so") + refused},
        // A ".." step is refused even where it comes back into the folder.
        {"a step up",
         t.path("Com/Func/../Func/samplefunc.so"),
         "对不起，功能文件没有成功装入!\r\n" + t.path("Com/Func/../Func/samplefunc.so") + refused},
    };
    // Watches the copy inside the folder, the one that the ".." path leads back to.
    Watch watch(inside);
    for (const Case& c : cases) {
        t.prompter().clear();
        TDllFuncBase plugin(c.file);
        EXPECT_FALSE(plugin.IsLoaded()) << c.what;
        // Both calls must be harmless on an object without a library and return 0.
        EXPECT_EQ(plugin.PassConnectionString(database), 0) << c.what;
        EXPECT_EQ(plugin.ShowPluginWindow(1), 0) << c.what;
        EXPECT_EQ(t.prompter().texts(), QStringList{c.message}) << c.what;
        ASSERT_FALSE(t.prompter().messages.isEmpty());
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Information) << c.what;
    }
    // An empty log, and not "(not loaded)", shows that the watched library was there and was never
    // called.
    EXPECT_EQ(watch.log(), QString());
    EXPECT_FALSE(loaded(outside));
}

// Which of the two kinds of function plug-in a registered library is.
TEST_F(DllFuncBaseTest, TheInterfaceOfALibraryIsToldWithoutCallingIt)
{
    EXPECT_TRUE(TDllFuncBase::IsFunctionPlugin(install("samplefunc")));
    EXPECT_TRUE(TDllFuncBase::IsFunctionPlugin(install("samplefunc_noshow")));
    // This one and the filter below lie in the right folder, so the answer comes from what they
    // export.
    EXPECT_FALSE(TDllFuncBase::IsFunctionPlugin(install("sampleresult")));
    EXPECT_FALSE(TDllFuncBase::IsFunctionPlugin(install("samplefilter")));
    EXPECT_FALSE(TDllFuncBase::IsFunctionPlugin(install("samplefunc_noconn", QStringLiteral("Other"))));
    EXPECT_FALSE(TDllFuncBase::IsFunctionPlugin(t.path(QStringLiteral("Com/Func/gone.so"))));
    // Asking about a missing file stays silent, unlike constructing the plug-in object for it.
    EXPECT_TRUE(t.prompter().messages.isEmpty());
}
