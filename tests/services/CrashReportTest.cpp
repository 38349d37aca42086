/*
 * Checks how a crash is turned into a report and how the report is sent. The first tests cover the
 * pieces of the text: the exception, the stacks of this and other threads, and the lines about
 * processor, memory and modules. The tests that post use a fixture with the startup steps run and
 * a fake server, and read the request back field by field. The last test builds a stack log by
 * hand, with real frames in it, and has the latest fault not yet shown parsed from it.
 */
#include "services/CrashReport.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/Startup.h"
#include "engine/base/ThreadRegistry.h"
#include "services/AppPath.h"
#include "services/AsyncCall.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <execinfo.h>
#include <gtest/gtest.h>

namespace {

    // The (name, value) pairs of a multipart body in the order they were sent.
    QList<QPair<QByteArray, QByteArray>> formFields(const FakeHttpServer::Request& request)
    {
        const QByteArray type = request.header("Content-Type");
        // Takes what follows "boundary=", which is 9 characters long, up to the end of the header,
        // so the boundary has to be the last parameter. Quotes around it are dropped, and the two
        // dashes are those that precede it in the body.
        const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9).replace("\"", "");
        QList<QPair<QByteArray, QByteArray>> fields;
        qsizetype at = request.body.indexOf(boundary);
        // Each round handles the piece between one boundary and the next. The closing boundary has
        // none after it, which ends the loop without adding a field.
        while (at >= 0) {
            const qsizetype start = at + boundary.size();
            const qsizetype next = request.body.indexOf(boundary, start);
            if (next < 0) {
                break;
            }
            const QByteArray part = request.body.mid(start, next - start);
            const qsizetype headEnd = part.indexOf("\r\n\r\n");
            const QByteArray head = part.left(headEnd);
            static const QRegularExpression nameRe(QStringLiteral("name=\"([^\"]*)\""));
            const QString name = nameRe.match(QString::fromUtf8(head)).captured(1);
            // Skips the empty line between head and value, which is 4 bytes.
            QByteArray value = part.mid(headEnd + 4);
            value.chop(2); // the CR LF before the next boundary
            fields.append({name.toUtf8(), value});
            at = next;
        }
        return fields;
    }

    // A function the program keeps to itself: only its own symbol table names it.
    [[gnu::noinline]] TStackList stackInsideALocalFunction()
    {
        TStackList stack = CrashReport::CaptureStack();
        // Keeps the call above from becoming a tail call. Otherwise the frame of this function
        // could be gone while the stack is captured, and the test looks for that frame by name.
        asm volatile("" ::: "memory");
        return stack;
    }

    // The function a worker of the test waits in.
    [[gnu::noinline]] void waitOnTheSemaphore(QSemaphore& semaphore)
    {
        semaphore.acquire();
        // As above, it keeps this function on the stack for as long as the thread waits.
        asm volatile("" ::: "memory");
    }

    // Sets up the server and its route but leaves ApiHost alone, because the address is what some
    // of the tests vary. A test that wants its report to arrive has to set it first.
    struct CrashReportPostTest : ::testing::Test
    {
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            server.route("/bug/lantu", FakeHttpServer::text("ok"));
        }

        // The startup steps create the parts of the context that sending relies on; one test
        // fetches TAppPath from it to compare the user id.
        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

} // namespace

TEST(CrashReport, TheMessageEndsWithOnePointAndLineBreaksBecomeCrLf)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // Only the last character counts: "a.b" still gets its point, while a text that already ends
    // with one isn't given a second. An empty text becomes a lone point.
    const std::vector<Case> cases = {
        {"列表为空", "列表为空."},
        {"Access violation.", "Access violation."},
        {"", "."},
        {"a.b", "a.b."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CrashReport::WithFinalPoint(c.text), c.expected) << c.text.toStdString();
    }
    // LF, CR LF and a lone CR each become one CR LF. The pair has to be taken as a unit, or it
    // would come out as two breaks.
    EXPECT_EQ(CrashReport::ToCrLf("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
}

TEST(CrashReport, AnExceptionIsDescribedByItsClassMessageAndThread)
{
    // A class local to the test has the test's function in its full name, which is why only the
    // end of the name is compared.
    struct Mine : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    TCaughtException caught;
    try {
        throw Mine("注码文件损坏");
    } catch (...) {
        // Described inside the handler, while the exception is still the current one.
        caught = CrashReport::Describe(std::current_exception(), QString());
    }
    EXPECT_TRUE(caught.isException);
    EXPECT_TRUE(caught.className.endsWith("Mine")) << caught.className.toStdString();
    EXPECT_EQ(caught.message, "注码文件损坏");
    EXPECT_EQ(caught.threadId, CrashReport::CurrentThreadId());
    EXPECT_FALSE(caught.stack.frames.isEmpty());
    // The address shown for an exception is that of the topmost frame captured, so it agrees with
    // the first line of the stack.
    EXPECT_EQ(caught.address, caught.stack.frames.first().address);

    // Anything else that is thrown is known by its class only.
    try {
        throw 42;
    } catch (...) {
        caught = CrashReport::Describe(std::current_exception(), QString());
    }
    // Something not derived from std::exception has no what() to ask, so the message stays empty.
    EXPECT_FALSE(caught.isException);
    EXPECT_EQ(caught.className, "int");
    EXPECT_TRUE(caught.message.isEmpty());

    // The join makes sure that the id is written before it is read below.
    qint64 workerId = 0;
    std::thread([&] {
        workerId = CrashReport::CurrentThreadId();
    }).join();
    EXPECT_NE(workerId, CrashReport::CurrentThreadId());
}

TEST(CrashReport, StackLinesNameModuleOffsetAndDemangledFunction)
{
    const TStackList stack = CrashReport::CaptureStack();
    const QStringList lines = CrashReport::StackLines(stack);
    // One line for each frame, including those for which no name can be found.
    ASSERT_EQ(lines.size(), stack.frames.size());
    ASSERT_FALSE(lines.isEmpty());
    // The form is the address as 16 hex digits in brackets, the module, and the offset in hex. A
    // function name may follow, so the pattern has no end anchor.
    EXPECT_TRUE(lines.first().contains(QRegularExpression(QStringLiteral("^\\[[0-9a-f]{16}\\] \\S+ \\+ 0x[0-9a-f]+"))))
        << lines.first().toStdString();
    // The C library exports its names, so its frames show them.
    EXPECT_TRUE(lines.join(u'\n').contains("libc.so")) << lines.join(u'\n').toStdString();
    EXPECT_EQ(CrashReport::Demangle("_ZN3foo3barEv"), "foo::bar()");

    const QStringList local = CrashReport::StackLines(stackInsideALocalFunction());
    ASSERT_FALSE(local.isEmpty());
    // The caller is the first frame, so CaptureStack leaves its own frames out.
    EXPECT_TRUE(local.first().contains("stackInsideALocalFunction() + 0x")) << local.first().toStdString();
    // A name that isn't mangled comes back unchanged.
    EXPECT_EQ(CrashReport::Demangle("main"), "main");
}

// A worker of the program blocked on a semaphore is shown with its frames: the title with its id,
// kind and name, and the stack down from the wait through the function it waits in. Request workers
// are among the threads shown.
TEST(CrashReport, OtherThreadsAreShownWithTheirFramesWhereTheyWait)
{
    // The worker releases the first semaphore once it is registered and its id is stored, and then
    // blocks on the second. Acquiring the first one here makes both safe to rely on.
    QSemaphore registered;
    QSemaphore release;
    std::atomic<qint64> workerId{0};
    std::thread worker([&] {
        // The registration holds for the life of this object, so it has to outlast the wait. Its
        // kind and name are what the thread's title shows later.
        const TThreadRegistration registration("TExecuteFilterThread", "FilterWorker");
        workerId = CrashReport::CurrentThreadId();
        registered.release();
        waitOnTheSemaphore(release);
    });
    registered.acquire();

    // The same handshake for a request: the first semaphore tells that its function is running,
    // the second keeps it there while the stacks are taken.
    QSemaphore called;
    QSemaphore answered;
    ASSERT_NE(TAsyncCall::Create(
                  [&](const QString&) {
                      called.release();
                      answered.acquire();
                  },
                  {},
                  QStringLiteral("request")),
              nullptr);
    called.acquire();

    const QList<TThreadStackList> threads = CrashReport::OtherThreadStacks(0);
    // Both workers are let go and joined before the checks on the stacks. An ASSERT that returned
    // earlier would destroy a thread still joinable, which ends the program.
    release.release();
    answered.release();
    worker.join();
    // Processes events until no request is pending. The request uses the semaphores of this
    // function by reference, so it has to be over before they go.
    ASSERT_TRUE(QTest::qWaitFor([] {
        return TAsyncCall::Pending() == 0;
    }));

    const TThreadStackList* blocked = nullptr;
    bool request = false;
    for (const TThreadStackList& thread : threads) {
        EXPECT_NE(thread.threadId, CrashReport::CurrentThreadId());
        if (thread.threadId == workerId) {
            // Points into the list, which is constant and outlives the pointer.
            blocked = &thread;
        }
        request = request || thread.kind == QStringLiteral("TAsyncCall");
    }
    EXPECT_TRUE(request);
    ASSERT_NE(blocked, nullptr);
    EXPECT_EQ(CrashReport::ThreadStackTitle(*blocked),
              QStringLiteral("Call stack for thread %1 TExecuteFilterThread \"FilterWorker\"").arg(workerId.load()));
    const QStringList lines = CrashReport::StackLines(blocked->stack);
    ASSERT_FALSE(lines.isEmpty());
    // The frame the thread waits in and the one it was started from, in that order.
    const auto indexOf = [&](const QString& function) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(function)) {
                return i;
            }
        }
        // Cast so that both returns have the same type, which the deduced return type of a lambda
        // requires.
        return qsizetype(-1);
    };
    const qsizetype wait = indexOf(QStringLiteral("waitOnTheSemaphore("));
    EXPECT_GE(wait, 0) << qPrintable(lines.join(u'\n'));
    // The worker's lambda is written in this test, so its name contains TestBody(). Stacks run
    // from the innermost frame outwards, so the caller has the larger index.
    EXPECT_GT(indexOf(QStringLiteral("TestBody()")), wait) << qPrintable(lines.join(u'\n'));
    // Nothing of the signal handler that took it.
    EXPECT_EQ(indexOf(QStringLiteral("onStackSignal")), -1) << qPrintable(lines.join(u'\n'));
}

TEST(CrashReport, TheProcessorLineTakesTheFirstProcessorAndItsFeatureWordsInOrder)
{
    // The blank line ends the first processor, so the vendor "Other" of the second mustn't show
    // up.
    const QByteArray cpuinfo = "processor\t: 0\n"
                               "vendor_id\t: AuthenticAMD\n"
                               "model name\t: AMD Ryzen 5 3600 6-Core Processor\n"
                               "cpu MHz\t\t: 3599.6\n"
                               "fdiv_bug\t: no\n"
                               "flags\t\t: fpu nx mmxext mmx sse sse2 pni ssse3 sse4_1 sse4_2 sse4a lm avx2\n"
                               "\n"
                               "processor\t: 1\n"
                               "vendor_id\t: Other\n";
    // The clock is rounded, 3599.6 to 3600. The features come in the order of the line and not of
    // the flags: nx stands second in the input, but its DEP comes last. pni is shown as SSE3 and
    // lm as 64 bits, while fpu and avx2 are left out.
    EXPECT_EQ(CrashReport::ProcessorLine(cpuinfo),
              "Processor: AuthenticAMD, AMD Ryzen 5 3600 6-Core Processor, 3600 MHz"
              " MMXex MMX SSE SSE2 SSE3 SSSE3 SSE41 SSE42 SSE4A 64 bits DEP");
    // The same with spaces instead of tabs around the colons. The clock goes down from 60.2 to 60,
    // the FDIV mark appears only on "yes", and 3DNow!ex comes before 3DNow! although the flags
    // have them the other way round.
    EXPECT_EQ(CrashReport::ProcessorLine("vendor_id : GenuineIntel\nmodel name : Pentium\ncpu MHz : 60.2\n"
                                         "fdiv_bug : yes\nflags : fpu 3dnow 3dnowext\n"),
              "Processor: GenuineIntel, Pentium, 60 MHz [FDIV Bug] 3DNow!ex 3DNow!");
    // The running machine gives a line of the same form.
    EXPECT_TRUE(CrashReport::ProcessorLine().startsWith("Processor: "));
}

TEST(CrashReport, SystemMemoryAndDisplayLines)
{
    // The kB are divided by 1024 and the remainder is dropped: 16318480 gives 15936 and 8159240
    // gives 7968. MemAvailable is preferred; MemFree would give 0 here.
    EXPECT_EQ(CrashReport::MemoryLine("MemTotal:       16318480 kB\nMemFree:  1000 kB\nMemAvailable:   8159240 kB\n"),
              "Memory: 15936; free 7968");
    // Without MemAvailable the free memory is taken from MemFree, 1024 kB giving 1.
    EXPECT_EQ(CrashReport::MemoryLine("MemTotal: 2048 kB\nMemFree: 1024 kB\n"), "Memory: 2; free 1");
    EXPECT_EQ(CrashReport::DisplayLine(1366, 768, 24), "Display  : 1366x768 pixels, 24 bpp");
    // These values come from the running machine, so only the form of the line can be checked.
    EXPECT_TRUE(CrashReport::SystemLine().contains(
        QRegularExpression(QStringLiteral("^System   : .+ Linux, Version: \\d+\\.\\d+, Build: [0-9a-f]+, \".*\"$"))))
        << CrashReport::SystemLine().toStdString();
}

TEST(CrashReport, ModulesAreListedByBaseAddressWithTheirVersions)
{
    const QList<CrashReport::TModule> modules = CrashReport::LoadedModules();
    ASSERT_GE(modules.size(), 3);
    for (qsizetype i = 1; i < modules.size(); ++i) {
        // Strictly less, so a module listed twice at the same base fails as well.
        EXPECT_LT(modules[i - 1].base, modules[i].base);
    }
    bool sawQt = false;
    for (const auto& module : modules) {
        if (module.path.contains("libQt6Core.so")) {
            sawQt = true;
            EXPECT_TRUE(module.version.startsWith("6.")) << module.version.toStdString();
        }
    }
    EXPECT_TRUE(sawQt);

    // The three modules differ in what is known of them: one has two different addresses, one has
    // equal addresses and a description, and one has neither version nor description.
    CrashReport::TModule moved{0x7f0000001000, 0x1000, "/usr/lib/libQt6Core.so.6", "6.4.2", QString()};
    CrashReport::TModule program{0x400000, 0x400000, "/opt/lantu/lantu", "1.7", "澜途"};
    CrashReport::TModule bare{0x7f0000009000, 0x7f0000009000, "/lib/libz.so.1", QString(), QString()};
    const QStringList lines = CrashReport::ModuleLines({program, moved, bare});
    // As wide as "[00400000] ", 1 + 8 + 1 + 1 characters, so the details stand below the path.
    const QString blanks(11, u' ');
    const QStringList expected = {
        "List of loaded modules:",
        "[00400000] /opt/lantu/lantu",
        blanks + "1.7.0.0 - 1.7",
        blanks + "澜途",
        "[7f0000001000] /usr/lib/libQt6Core.so.6",
        "<0000000000001000> 6.4.2.0 - 6.4.2",
        "[7f0000009000] /lib/libz.so.1",
        blanks + "(no module version info)",
    };
    EXPECT_EQ(lines, expected);
    // Without modules the heading is left out as well.
    EXPECT_TRUE(CrashReport::ModuleLines({}).isEmpty());
}

TEST_F(CrashReportPostTest, TheReportIsPostedWithItsFieldsInOrder)
{
    MainIni().WriteString("Server", "ApiHost", server.host());
    ASSERT_EQ(TCrashReportPost::Send(QStringLiteral("报告\r\nline 2")), TCrashReportPost::Result::Sent);
    ASSERT_EQ(server.requestCount(), 1);
    const FakeHttpServer::Request r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/bug/lantu");
    const auto fields = formFields(r);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].first, "qm");
    EXPECT_EQ(fields[1].first, "mobile");
    EXPECT_EQ(fields[2].first, "body");
    const TAppPath* paths = t.ctx().part<TAppPath>();
    ASSERT_TRUE(paths);
    EXPECT_FALSE(paths->UserID().isEmpty());
    EXPECT_EQ(fields[0].second, paths->UserID().toUtf8());
    // The mobile number is unknown here, and its field is sent all the same, with an empty value.
    EXPECT_EQ(fields[1].second, "");
    // The line breaks and the UTF-8 text arrive byte for byte as they were given.
    EXPECT_EQ(fields[2].second, QStringLiteral("报告\r\nline 2").toUtf8());
}

TEST_F(CrashReportPostTest, NothingLeavesWithoutAnEncryptedAddress)
{
    struct Case
    {
        QString host;
        TCrashReportPost::Result result;
    };
    // A missing address and a refused one are different results. Plain http to another host is
    // refused, and so is ftp even to the local machine.
    const std::vector<Case> cases = {
        {"", TCrashReportPost::Result::NotConfigured},
        {"http://example.com/", TCrashReportPost::Result::Refused},
        {"ftp://127.0.0.1/", TCrashReportPost::Result::Refused},
    };
    for (const Case& c : cases) {
        MainIni().WriteString("Server", "ApiHost", c.host);
        EXPECT_EQ(TCrashReportPost::Send("report"), c.result) << c.host.toStdString();
    }
    EXPECT_EQ(server.requestCount(), 0);
    // The missing setting is explained to the user by its name, while a failed sending has an
    // empty text.
    EXPECT_TRUE(TCrashReportPost::ResultText(TCrashReportPost::Result::NotConfigured).contains("ApiHost"));
    EXPECT_TRUE(TCrashReportPost::ResultText(TCrashReportPost::Result::Failed).isEmpty());

    // A server that refuses the report: a failure, which is not shown.
    MainIni().WriteString("Server", "ApiHost", server.host());
    // Replaces the "ok" route of the fixture, so the request does go out this time and only the
    // status makes it fail.
    server.route("/bug/lantu", FakeHttpServer::text("no", 500));
    EXPECT_EQ(TCrashReportPost::Send("report"), TCrashReportPost::Result::Failed);
}

TEST(CrashReportPost, ALongReportIsCutWithinItsCapAndNeverInsideACharacter)
{
    // The character takes 3 bytes in UTF-8, so the body is 28 to 30 bytes above the cap, depending
    // on the remainder of the division. It is over the limit in bytes, though far below it in
    // characters.
    const QString body = QString(TCrashReportPost::MaxBodyBytes / 3 + 10, QChar(0x4E2D));
    const QList<TFormField> fields = TCrashReportPost::Fields("id", "", body);
    ASSERT_EQ(fields.size(), 3);
    const QByteArray sent = fields[2].value;
    EXPECT_LE(sent.size(), TCrashReportPost::MaxBodyBytes);
    // The notice counts towards the cap, so the text is cut earlier to make room for it.
    EXPECT_TRUE(sent.endsWith("(report cut at 1 MB)"));
    // A character cut in the middle would be decoded as the replacement character and encoded
    // again as other bytes, so the two sides would differ.
    EXPECT_EQ(QString::fromUtf8(sent).toUtf8(), sent);
    EXPECT_FALSE(QString::fromUtf8(sent).contains(QChar::ReplacementCharacter));
    EXPECT_EQ(TCrashReportPost::Fields("id", "", "short")[2].value, "short");
}

namespace {

    // The frames of the calling stack as backtrace_symbols_fd writes them, from inside a function the
    // program keeps to itself.
    [[gnu::noinline]] QByteArray framesWrittenInsideALocalFunction()
    {
        void* frames[8];
        // The innermost frame comes first, so this function is at or near the top. Eight frames
        // are enough to reach the test that calls it.
        const int count = ::backtrace(frames, 8);
        QTemporaryFile file;
        if (!file.open()) {
            return QByteArray();
        }
        ::backtrace_symbols_fd(frames, count, file.handle());
        // The frames were written straight to the descriptor, so the file has to be set back to
        // its start before it is read.
        file.seek(0);
        asm volatile("" ::: "memory");
        return file.readAll();
    }

} // namespace

// The stack log holds the reports of the runs that ended on a fault signal, each marked once it was
// shown: the last one not yet shown is read, with its signal, its threads, and its frames in the
// form of the dialog's stacks.
TEST(CrashReport, TheLastFaultReportNotYetShownIsReadFromTheStackLog)
{
    const QByteArray frames = framesWrittenInsideALocalFunction();
    ASSERT_FALSE(frames.isEmpty());
    // The mark is a log line like the others, with its text encoded as GBK.
    const QByteArray shown = "05-01-2024 08:00:00:000 | Info | pc | lu | 80 | 80 | lantu | " +
                             Gbk::encode(CrashReport::FaultReportShownText()) + "\r\n";
    // The other form of a fault: a signal sent by a process, which has a sender instead of an
    // address, and no stacks after it.
    const QByteArray earlier =
        "04-01-2024 10:00:00:000 | Error | pc | lu | 70 | 70 | lantu | Fatal signal 6 (SIGABRT), "
        "sent by process 70, pc 0x0000000000000001\r\nMain thread ID = 70\r\n";
    // The date has the day first, so 05-01-2024 is 5 January, and the last three digits of the
    // time are milliseconds. The real frames are followed by one with a mangled name and, in the
    // second stack, one that is a bare address.
    const QByteArray last =
        "05-01-2024 09:08:07:065 | Error | pc | lu | 77 | 78 | lantu | Fatal signal 11 (SIGSEGV), address "
        "0x0000000000000010, pc 0x00000000deadbeef\r\n"
        "Main thread ID = 77\r\nException thread ID = 78\r\nThread: 78 \"odds\"\r\nException stack\r\n" +
        frames +
        "/usr/lib/libQt6Core.so.6(_ZN7QObject5eventEP6QEvent+0x2c)[0x7f0000001000]\n"
        "Call stack for main thread\r\n[0x1234]\n"
        // A thread that did not answer.
        "Call stack for thread 79 TFilterRun \"FilterHelper\"\r\n";

    // The mark comes after the earlier report, so the one behind it is the only one still to be
    // shown.
    const TFaultReport report = CrashReport::ParseFaultReport(earlier + shown + last);
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.time, QDateTime(QDate(2024, 1, 5), QTime(9, 8, 7, 65)));
    EXPECT_EQ(report.signal, SIGSEGV);
    EXPECT_EQ(report.signalName, QStringLiteral("SIGSEGV"));
    // The line gives an address and no sending process, so this counts as a fault of the program
    // itself.
    EXPECT_FALSE(report.sent);
    EXPECT_EQ(report.address, quintptr(0x10));
    EXPECT_EQ(report.pc, quintptr(0xdeadbeef));
    EXPECT_EQ(report.mainThreadId, 77);
    EXPECT_EQ(report.threadId, 78);
    EXPECT_EQ(report.threadDescription, QStringLiteral("78 \"odds\""));
    EXPECT_EQ(CrashReport::FaultMessage(report), QStringLiteral("Segmentation fault at address 0000000000000010"));
    // Three headings but two stacks: the one for thread 79 has no frames below it and is dropped.
    ASSERT_EQ(report.stacks.size(), 2);
    EXPECT_EQ(report.stacks[0].title, QStringLiteral("Exception stack"));
    const QStringList& lines = report.stacks[0].lines;
    ASSERT_GE(lines.size(), 3);
    // A sanitizer's backtrace may come first.
    static const QRegularExpression local(
        QStringLiteral("^\\[[0-9a-f]{16}\\] \\S+ \\+ 0x[0-9a-f]+  \\(anonymous "
                       "namespace\\)::framesWrittenInsideALocalFunction\\(\\) \\+ 0x"));
    EXPECT_TRUE(lines[0].contains(local) || lines[1].contains(local)) << lines.join(u'\n').toStdString();
    // The address is filled up to 16 digits, the module loses its folder and the name is
    // demangled, but the offset stays.
    EXPECT_EQ(lines.last(), QStringLiteral("[00007f0000001000] libQt6Core.so.6  QObject::event(QEvent*) + 0x2c"));
    EXPECT_EQ(report.stacks[1].title, QStringLiteral("Call stack for main thread"));
    // With nothing but an address to go by, the line names the module as unknown.
    EXPECT_EQ(report.stacks[1].lines, QStringList{QStringLiteral("[0000000000001234] (unknown module)")});

    // Once marked as shown there is none; a report after the mark is the next one.
    EXPECT_TRUE(CrashReport::ParseFaultReport(earlier + last + shown).isEmpty());
    EXPECT_TRUE(CrashReport::ParseFaultReport(QByteArray()).isEmpty());
    // The report with the older date now stands after the mark, so it is the one returned.
    const TFaultReport next = CrashReport::ParseFaultReport(last + shown + earlier);
    EXPECT_EQ(next.signal, SIGABRT);
    EXPECT_TRUE(next.sent);
    EXPECT_EQ(CrashReport::FaultMessage(next), QStringLiteral("Aborted, sent by process 70"));
    EXPECT_TRUE(next.stacks.isEmpty());
}
