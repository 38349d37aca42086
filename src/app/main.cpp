#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>

#include "app/ProgramStartup.h"
#include "data/ScriptProcess.h"
#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/Startup.h"
#include "engine/stream/ChipStreamBase.h"
#include "services/AsyncCall.h"
#include "services/FaultSignals.h"
#include "ui/analysis/FilterPluginHost.h"
#include "ui/common/GuiPrompter.h"
#include "ui/services/ExceptionHandler.h"
#include "ui/services/QmApplication.h"
#include "ui/shell/MainForm.h"
#include "ui/shell/SplashForm.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {

    int g_signalPipe[2] = {-1, -1};
    // Set once the system asked the program to go. Before the main loop runs, a quit has no loop
    // to end: the start looks at this instead.
    bool g_quitRequested = false;
    bool g_mainLoopRuns = false;

    void onTerminate(int)
    {
        // A start that waits for a lock gives up; the loop, once it runs, takes the request.
        RequestProgramQuit();
        const char c = 1;
        [[maybe_unused]] const auto n = ::write(g_signalPipe[0], &c, 1);
    }

    // Ends a modal window's own loop from the loop it runs in.
    void closeLater(QWidget* window)
    {
        QMetaObject::invokeMethod(
            window,
            [window] {
                if (auto* dialog = qobject_cast<QDialog*>(window)) {
                    dialog->reject();
                } else {
                    window->close();
                }
            },
            Qt::QueuedConnection);
    }

    // Once the program is to go, a box that opens on the way out (the start still running, the
    // close step) is closed as it shows instead of waiting for an answer nobody gives.
    class TModalCloser : public QObject
    {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType()) {
                auto* w = static_cast<QWidget*>(watched);
                if (w->isWindow() && w->isModal()) {
                    closeLater(w);
                }
            }
            return false;
        }
    };

    void requestQuit(QApplication& app)
    {
        if (!g_quitRequested) {
            g_quitRequested = true;
            app.installEventFilter(new TModalCloser(&app));
        }
        // The boxes open now, innermost first: the start waits in the innermost one.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->isModal()) {
                closeLater(w);
            }
        }
        // As at a logout: the windows are not asked to close (the main window would ask about a
        // changed project, and nobody answers); the loops end and main() runs the close step, which
        // keeps the working project.
        if (g_mainLoopRuns) {
            QApplication::exit(0);
        }
    }

    // SIGTERM and SIGINT end the event loop, so the program shuts down in order (work files
    // included) without a question; one that comes while the start waits in a box closes the box
    // and the program goes before its window shows.
    void quitOnTerminate(QApplication& app)
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) {
            return;
        }
        auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
            char c;
            [[maybe_unused]] const auto n = ::read(g_signalPipe[1], &c, 1);
            requestQuit(app);
        });
        struct sigaction action = {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGINT, &action, nullptr);
    }

} // namespace

int main(int argc, char* argv[])
{
    // The downloaded scripts run in a process of their own: this program started again, which runs
    // as that process and nothing else.
    TScriptProcess::EnterIfStartedAsOne(argc, argv);
    TqmApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lantu"));
    QApplication::setApplicationDisplayName(AppInfo::productName());
    QApplication::setApplicationVersion(AppInfo::versionText());
    quitOnTerminate(app);
    // Until the window is up, a request to go ends the waits of the start.
    SetProgramStarting(true);
    // From here on a fault signal leaves a report (in the stack log, once the data folder is known)
    // that the next start shows.
    TFaultSignals::Scope faultSignals;

    GuiPrompter prompter;
    AppContext::Options options;
    options.programFolder = AppContext::resolveProgramFolder(QApplication::arguments());
    options.prompter = &prompter;
    AppContext context(options);
    if (!context.isValid()) {
        QMessageBox::critical(nullptr, QStringLiteral("系统提示"), context.errorString());
        return 1;
    }
    // From here on an exception that nothing caught shows the crash dialog; the dialog reads the
    // settings of the context, so the handler goes before the context does.
    TExceptionHandler::Scope exceptionHandler;

    TStartupRoutine startup;
    AddProgramStartupSteps(startup);
    // Before the main block: the program store, which holds the splash picture.
    startup.run(context, StartupStage::ProgramStore);
    // The first large list writes into memory mapped while the player picks the matches.
    TChipStreamBase::PrepareSpare(TChipStreamBase::AllSingles);

    int rc = 0;
    {
        QPointer<TfrmSplash> splash = TfrmSplash::ShowSplash();
        startup.run(context, StartupStage::Skin);
        TfrmMain mainForm;
        // Plug-in windows open over the main window; plug-ins and editors reach the filter assistant.
        TFilterPluginHost::install(context, &mainForm);
        mainForm.SetCommandLineProject(ProjectArgument(QApplication::arguments()));
        mainForm.FormCreate(startup);
        // Asked to go while a start-up box was open: the window does not show, and so neither
        // loads the working project nor saves it back.
        if (!g_quitRequested) {
            mainForm.show();
        }
        TfrmSplash::Release(splash);
        // From here on the waits run their course: the close still writes what it keeps.
        SetProgramStarting(false);
        if (!g_quitRequested) {
            g_mainLoopRuns = true;
            rc = QApplication::exec();
            g_mainLoopRuns = false;
        }
        // Ended by the system rather than by closing the window: the close step still runs.
        mainForm.FormClose();
    }
    // Background calls may still use the context: their requests are aborted and they are waited for.
    TAsyncCall::JoinAll(3000);
    return rc;
}
