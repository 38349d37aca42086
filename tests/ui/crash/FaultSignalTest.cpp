// A run that ends on a fault signal: a child program starts as the program does and faults in each
// way (or is sent SIGSEGV by another process); it ends with that signal and leaves its report in the
// stack log of the data folder. The next start on the same folders shows that report in the crash
// dialog, posts it, and shows it once.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>

#include "data/DataStartup.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "filters/shared/FiltersStartup.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/FutexSleep.h"
#include "support/TestContext.h"
#include "ui/common/UiStartup.h"
#include "ui/services/ExceptionDialog.h"
#include "ui/services/ExceptionHandler.h"
#include "ui/services/ExceptionReportDriver.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own handler takes the fault after the report and ends the process its way.
    constexpr bool Sanitized = true;
#else
    constexpr bool Sanitized = false;
#endif

    const QString Separator(78, u'-');

    QString stackLogOf(const TestContext& t)
    {
        return t.configFolder() + QStringLiteral("/qm/lantu/stack.log");
    }

    struct TChildEnd
    {
        qint64 processId = 0;
        bool crashed = false;
        int code = 0;
        QString errors;
    };

    // Runs the child on the context's program folder; it finds the context's data folder through
    // $XDG_CONFIG_HOME, which it inherits. With sendSegv it waits until this process sends SIGSEGV.
    TChildEnd runChild(TestContext& t, const char* fault, const char* thread, bool sendSegv = false)
    {
        QProcess child;
        child.start(QStringLiteral(LANTU_FAULT_CHILD),
                    {QStringLiteral("--home"),
                     t.ctx().programFolder(),
                     QString::fromLatin1(fault),
                     QString::fromLatin1(thread)});
        TChildEnd end;
        if (!child.waitForStarted(30000)) {
            end.errors = child.errorString();
            return end;
        }
        end.processId = child.processId();
        if (sendSegv) {
            while (!child.canReadLine() && child.waitForReadyRead(30000)) {
            }
            // The main thread is the one the signal comes to; it must be in its wait first.
            if (child.readLine() == "ready\n" && WaitUntilSleepsOnAFutex(end.processId, end.processId)) {
                ::kill(pid_t(child.processId()), SIGSEGV);
            }
        }
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
        }
        end.crashed = child.exitStatus() == QProcess::CrashExit;
        end.code = child.exitCode();
        end.errors = QString::fromLocal8Bit(child.readAllStandardError());
        return end;
    }

    // The section of the report that a title line opens, up to its separator.
    QStringList section(const QStringList& lines, const QString& title)
    {
        const qsizetype at = lines.indexOf(title);
        if (at < 0) {
            return {};
        }
        const qsizetype end = lines.indexOf(Separator, at);
        return lines.mid(at, end - at);
    }

    QString lineAfter(const QStringList& lines, const QString& prefix)
    {
        for (const QString& line : lines) {
            if (line.startsWith(prefix)) {
                return line.mid(prefix.size());
            }
        }
        return QStringLiteral("<missing %1>").arg(prefix);
    }

    // Saves a picture of the window when LANTU_SHOTS names a folder, for looking at it.
    void shoot(QWidget* w, const QString& name)
    {
        const QString folder = qEnvironmentVariable("LANTU_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
        }
    }

    // Whether a frame of the stack section is in the function (of the child's anonymous namespace).
    bool holdsFunction(const QStringList& stack, const QString& function)
    {
        return std::any_of(stack.begin(), stack.end(), [&](const QString& line) {
            return line.contains(QStringLiteral("  (anonymous namespace)::%1").arg(function));
        });
    }

} // namespace

TEST(FaultSignals, EachFaultLeavesAReportThatTheNextStartShowsOnce)
{
    const struct
    {
        const char* fault;
        const char* thread;
        bool sendSegv;
        int signal;
        const char* name;
        const char* description;
        // The function the report's own stack shows where the fault happened.
        const char* function;
    } cases[] = {
        {"segv", "main", false, SIGSEGV, "SIGSEGV", "Segmentation fault", "readAPageThatMayNotBeRead()"},
        {"bus", "main", false, SIGBUS, "SIGBUS", "Bus error", "readPastTheEndOfAMappedFile(QString const&)"},
        {"fpe", "main", false, SIGFPE, "SIGFPE", "Floating point exception", "divideByZero()"},
        {"ill", "main", false, SIGILL, "SIGILL", "Illegal instruction", "runAnUndefinedInstruction()"},
        {"abrt", "main", false, SIGABRT, "SIGABRT", "Aborted", "faultWith(QString const&, QString const&)"},
        // On the alternate signal stack.
        {"overflow", "main", false, SIGSEGV, "SIGSEGV", "Segmentation fault", "recurseWithoutEnd(int)"},
        {"segv", "worker", false, SIGSEGV, "SIGSEGV", "Segmentation fault", "readAPageThatMayNotBeRead()"},
        {"abrt", "worker", false, SIGABRT, "SIGABRT", "Aborted", "faultWith(QString const&, QString const&)"},
        // A thread the program did not register (std::async, Qt's own) has an alternate stack too.
        {"overflow", "unregistered", false, SIGSEGV, "SIGSEGV", "Segmentation fault", "recurseWithoutEnd(int)"},
        // kill -SEGV of the running program.
        {"wait", "main", true, SIGSEGV, "SIGSEGV", "Segmentation fault", "mainThreadWaits(QSemaphore&)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on the %2 thread").arg(c.fault, c.thread).toStdString());
        const bool onWorker = QByteArrayView(c.thread) != "main";
        // A bare context: its start-up runs once the child has ended, as the next start of the program.
        TestContext t;
        FakeHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.route("/bug/lantu", FakeHttpServer::text("ok"));
        MainIni().WriteString("Server", "ApiHost", server.host());

        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        const TChildEnd end = runChild(t, c.fault, c.thread, c.sendSegv);
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);
        if (Sanitized) {
            EXPECT_TRUE(end.crashed || end.code != 0) << end.errors.toStdString();
        } else {
            EXPECT_TRUE(end.crashed) << end.errors.toStdString();
            EXPECT_EQ(end.code, c.signal) << end.errors.toStdString();
        }
        const QString log = Gbk::decode(readFile(stackLogOf(t)));
        EXPECT_TRUE(log.contains(QStringLiteral(" | Error | ")));
        EXPECT_TRUE(log.contains(QStringLiteral(" | Fatal signal %1 (%2), ").arg(c.signal).arg(c.name)))
            << log.toStdString() << end.errors.toStdString();

        AddEngineStartupSteps(t.startup());
        AddServicesStartupSteps(t.startup());
        ASSERT_TRUE(t.startup().run(t.ctx())) << t.startup().problems().join(u'\n').toStdString();
        bool shown = false;
        QString message;
        QStringList lines;
        ASSERT_TRUE(WithExceptionReport(
            [&] {
                shown = TExceptionHandler::ShowFaultReport();
            },
            [&](TqmExceptionDialog& dialog) {
                message = dialog.TextMemo()->toPlainText();
                lines = dialog.DetailsText().split(QStringLiteral("\r\n"));
            }));
        EXPECT_TRUE(shown);
        // A fault names its address; a signal that was sent names its sender: this process for the
        // kill, the child itself for abort().
        const QString expected = QStringLiteral("\n\n上次运行时程序因信号 %1 意外结束：%2").arg(c.name, c.description);
        const qint64 sender = c.sendSegv ? qint64(::getpid()) : c.signal == SIGABRT ? end.processId : 0;
        const QString ending = sender != 0 ? QStringLiteral(", sent by process %1").arg(sender)
                                           : QStringLiteral(" at address [0-9a-f]{16}");
        EXPECT_TRUE(message.startsWith(QStringLiteral("程序运行过程中出现异常"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QRegularExpression(QRegularExpression::escape(expected) + ending + "\\.$")))
            << message.toStdString();
        // Written at the fault, in local time.
        const QString generated = lines.value(1).section(QStringLiteral("Generated on "), 1).chopped(1);
        const QDateTime written = QDateTime::fromString(generated, QStringLiteral("yyyy-MM-dd H:mm:ss"));
        EXPECT_TRUE(written >= before && written <= after) << generated.toStdString();
        EXPECT_EQ(lineAfter(lines, "Exception class: "), QString::fromLatin1(c.name));
        EXPECT_TRUE(lineAfter(lines, "Exception message: ").startsWith(QString::fromLatin1(c.description)));
        const QString mainId = lineAfter(lines, "Main thread ID = ");
        const QString faultId = lineAfter(lines, "Exception thread ID = ");
        if (onWorker) {
            EXPECT_NE(mainId, faultId);
            if (QByteArrayView(c.thread) == "worker") {
                EXPECT_EQ(lineAfter(lines, "Thread: "), faultId + QStringLiteral(" \"fault-worker\""));
            } else {
                EXPECT_TRUE(lineAfter(lines, "Thread: ").startsWith(faultId + QStringLiteral(" \"")));
            }
            EXPECT_TRUE(holdsFunction(section(lines, "Call stack for main thread"), "mainThreadWaits(QSemaphore&)"))
                << lines.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(mainId, faultId);
            EXPECT_TRUE(lineAfter(lines, "Exception address: ").contains(QRegularExpression("^[0-9a-f]{16}$")));
            EXPECT_TRUE(section(lines, "Call stack for main thread").isEmpty());
        }
        const QStringList faulting = section(lines, "Exception stack");
        ASSERT_GE(faulting.size(), 3) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(faulting[1].startsWith(QStringLiteral("Stack list, generated ")));
        EXPECT_TRUE(holdsFunction(faulting, QString::fromLatin1(c.function))) << faulting.join(u'\n').toStdString();
        // The thread that waited throughout, by its id, kind and name.
        const qsizetype waiter =
            lines.indexOf(QRegularExpression("^Call stack for thread \\d+ TFaultChild \"fault-waiter\"$"));
        ASSERT_GE(waiter, 0) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(holdsFunction(section(lines, lines[waiter]), "waiterWaits(QSemaphore&)"))
            << section(lines, lines[waiter]).join(u'\n').toStdString();
        // The facts of this machine follow; the modules of the run that ended are not known.
        EXPECT_TRUE(lines.contains(QRegularExpression("System   : .*")));
        EXPECT_FALSE(lines.contains(QStringLiteral("List of loaded modules:")));

        // Posted once, as the dialog posts every report.
        ASSERT_EQ(server.requestCount(), 1);
        EXPECT_TRUE(server.lastRequest().body.contains(QStringLiteral("Exception class: %1").arg(c.name).toUtf8()));
        // Shown once: the log says so, and keeps the report.
        EXPECT_FALSE(TExceptionHandler::ShowFaultReport());
        EXPECT_EQ(TqmExceptionDialog::Instance(), nullptr);
        EXPECT_EQ(server.requestCount(), 1);
        const QString marked = Gbk::decode(readFile(stackLogOf(t)));
        EXPECT_TRUE(marked.startsWith(log));
        EXPECT_TRUE(marked.endsWith(QStringLiteral(" | 上次运行的崩溃报告已显示。\r\n"))) << marked.toStdString();
    }
}

namespace {

    // The next start of the program: the main window with every layer started.
    void addWindowSteps(TStartupRoutine& startup)
    {
        AddEngineStartupSteps(startup);
        AddDataStartupSteps(startup);
        AddFiltersStartupSteps(startup);
        AddServicesStartupSteps(startup);
        AddUiStartupSteps(startup);
    }

} // namespace

// The main window shows the report as soon as it is up; a later start, whose stack log holds the
// report marked as shown, shows none.
TEST(FaultSignals, TheMainWindowShowsTheReportOfTheRunBefore)
{
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    {
        TestContext t;
        const TChildEnd end = runChild(t, "segv", "worker");
        ASSERT_TRUE(end.crashed || (Sanitized && end.code != 0)) << end.errors.toStdString();
        addWindowSteps(t.startup());
        TfrmMain form;
        form.FormCreate(t.startup());
        QString exceptionClass;
        ASSERT_TRUE(WithExceptionReport(
            [&] {
                form.show();
            },
            [&](TqmExceptionDialog& dialog) {
                EXPECT_TRUE(form.isVisible());
                exceptionClass = lineAfter(dialog.DetailsText().split(QStringLiteral("\r\n")), "Exception class: ");
                shoot(&dialog, QStringLiteral("fault-report"));
                dialog.ShowDetails(true);
                dialog.resize(1000, 700);
                shoot(&dialog, QStringLiteral("fault-report-details"));
            }));
        EXPECT_EQ(exceptionClass, QStringLiteral("SIGSEGV"));
        ASSERT_TRUE(QFile::copy(stackLogOf(t), kept.filePath(QStringLiteral("stack.log"))));
        form.FormClose();
    }

    TestContext t;
    QDir().mkpath(QFileInfo(stackLogOf(t)).absolutePath());
    ASSERT_TRUE(QFile::copy(kept.filePath(QStringLiteral("stack.log")), stackLogOf(t)));
    addWindowSteps(t.startup());
    TfrmMain form;
    form.FormCreate(t.startup());
    bool dialogCame = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (TqmExceptionDialog* dialog = TqmExceptionDialog::Instance()) {
            dialogCame = true;
            dialog->reject();
        }
    });
    watch.start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The call queued at the show has run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialogCame);
    form.FormClose();
}
