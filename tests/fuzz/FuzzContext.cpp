/*
 * Sets up the process-wide state the fuzz targets run on and gives them scratch files and a way to
 * report a finding. init fills one static Shared with the temporary folder, the Qt application and
 * the application context, in that order, since each step needs the ones before it. path and
 * putFile resolve names through the current context, so they work only after init.
 */
#include "FuzzContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/builder/EngineStartup.h"

namespace {

    class NoPrompter : public Prompter
    {
    public:
        Button message(const Message& msg) override
        {
            // Where No is not among the buttons the answer is Ok, so no message waits for a user.
            return (msg.buttons & No) ? No : Ok;
        }
        FileAnswer chooseFiles(const FileRequest&) override
        {
            return {};
        }
        QString chooseFolder(const QString&, const QString&, QObject*) override
        {
            return {};
        }
        bool openUrl(const QUrl&) override
        {
            return false;
        }
    };

    // Lives for the whole run; the context keeps using the prompter held here.
    struct Shared
    {
        QCoreApplication* app = nullptr;
        QTemporaryDir* dir = nullptr;
        NoPrompter prompter;
        AppContext* context = nullptr;
    };

    Shared& shared()
    {
        static Shared s;
        return s;
    }

} // namespace

namespace fuzz {

    void init(int* argc, char*** argv)
    {
        Shared& s = shared();
        // A second call leaves the first context and folder in place.
        if (s.context) {
            return;
        }
        // Nothing the run makes reaches the user's own settings. In memory where the machine has
        // it: the writers commit through fsync, which on a disk costs more than the rest of an input.
        const QString shm = QStringLiteral("/dev/shm");
        s.dir = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                    ? new QTemporaryDir(shm + QStringLiteral("/lantu-fuzz-XXXXXX"))
                    : new QTemporaryDir();
        if (!s.dir->isValid()) {
            delete s.dir;
            s.dir = new QTemporaryDir();
        }
        // Memory is not given back by a folder left behind.
        std::atexit([] {
            shared().dir->remove();
        });
        // Set before the application and the context exist, so settings they look up while
        // starting already point into the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(s.dir->path() + QStringLiteral("/config")));
        s.app = new QCoreApplication(*argc, *argv);
        AppContext::Options options;
        options.programFolder = s.dir->path() + QStringLiteral("/home");
        options.prompter = &s.prompter;
        s.context = new AppContext(options);
        InstallEngineParts(*s.context);
    }

    QString path(const QString& relative)
    {
        return AppContext::current().appFile(relative);
    }

    QString putFile(const QString& relative, const uint8_t* data, size_t size)
    {
        const QString file = path(relative);
        // The relative name may hold folders, as "arc/in.bin" does; they are made first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            fail("cannot write the input file", file);
        }
        return file;
    }

    void fail(const char* what, const QString& detail)
    {
        // Aborting is what makes the fuzzer keep the current input as a crash.
        std::fprintf(stderr, "fuzz finding: %s %s\n", what, detail.toUtf8().constData());
        std::abort();
    }

} // namespace fuzz
