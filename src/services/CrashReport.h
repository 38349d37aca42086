#pragma once

// The facts of a crash report: the exception caught, the call stacks, the system, the processor,
// the memory and the loaded modules, each as the lines the report shows; and the post of a finished
// report to the API host. Nothing here runs on the program's normal paths: it is called only once
// an exception has reached the program's last handler.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

#include "services/HttpClient.h"

struct TStackFrame
{
    quintptr address = 0;
    // The file of the module holding the address; empty when none does.
    QString module;
    quintptr moduleOffset = 0;
    // Demangled; empty when the module exports no name for it.
    QString function;
    quintptr functionOffset = 0;
};

struct TStackList
{
    QDateTime taken;
    QList<TStackFrame> frames;
};

// Another thread of the program as a report shows it: id, kind (the class that runs it), name and stack.
struct TThreadStackList
{
    qint64 threadId = 0;
    QString kind;
    QString name;
    TStackList stack;
};

// An exception as it was caught, with everything about it that can only be known at the catch site.
struct TCaughtException
{
    std::exception_ptr exception;
    // The demangled class of the thrown object.
    QString className;
    // what() of a std::exception; empty for anything else that was thrown.
    QString message;
    bool isException = false;
    // The thread that caught it (the system's thread id).
    qint64 threadId = 0;
    // Set when it was caught on a thread other than the main thread: its id and name.
    QString threadDescription;
    // The innermost frame of the stack taken at the catch site outside the report's own code.
    quintptr address = 0;
    TStackList stack;

    bool isEmpty() const
    {
        return !exception;
    }
};

// What the fault-signal handler (TFaultSignals) wrote about a run that ended on a fault signal.
struct TFaultReport
{
    // When it was written; invalid when its line carries no time.
    QDateTime time;
    int signal = 0;
    QString signalName;
    // Sent by a process (kill; abort() sends it to itself): its id. Otherwise the address the
    // fault was on.
    bool sent = false;
    qint64 senderId = 0;
    quintptr address = 0;
    // The instruction the thread was at; 0 when unknown.
    quintptr pc = 0;
    qint64 mainThreadId = 0;
    qint64 threadId = 0;
    // "<id> \"<name>\"" of the thread it hit when that was not the main thread.
    QString threadDescription;

    struct TStack
    {
        QString title;
        // The frames in the form of StackLines where the written line says enough.
        QStringList lines;
    };
    // The stacks that were written, in order: the thread it hit first.
    QList<TStack> stacks;

    bool isEmpty() const
    {
        return signal == 0;
    }
};

class TSimpleLog;

namespace CrashReport {

    // The id the system gives the calling thread (the process id for the main thread).
    qint64 CurrentThreadId();
    // "<id> \"<name>\"" of the calling thread.
    QString CurrentThreadDescription();

    // The calling thread's stack, without the skip innermost frames (this function's own is never
    // in it).
    TStackList CaptureStack(int skip = 0);
    // The stacks of the program's other registered threads (work, filter and request threads), each
    // stopped for a moment to take it, but for the calling thread and the exception's thread. A thread
    // that does not answer within half a second is left out.
    QList<TThreadStackList> OtherThreadStacks(qint64 exceptionThreadId);
    // "Call stack for thread <id> <kind> \"<name>\"".
    QString ThreadStackTitle(const TThreadStackList& thread);
    // Each frame as "[address] module + offset  function + offset".
    QStringList StackLines(const TStackList& stack);
    // A C++ symbol name as written in the source; the name itself when it is no mangled name.
    QString Demangle(const char* name);

    // Describes the exception on the calling thread, stack included; to be called in the catch block.
    // threadDescription is empty for the main thread.
    TCaughtException Describe(std::exception_ptr exception, const QString& threadDescription, int skip = 0);

    // The text with a final "." when it has none.
    QString WithFinalPoint(const QString& text);
    // Every line break (LF, CR or CR LF) as CR LF.
    QString ToCrLf(const QString& text);

    // The advice that opens the message memo.
    QString AdviceText();
    // "Exception log with detailed tech info. Generated on ..." with its three lines.
    QString HeaderText(const QDateTime& time, const QString& title, const QString& programFile);
    // The time form of the report: the short date and long time form the program sets at start-up.
    QString TimeText(const QDateTime& time);

    // "System   : ..." of the running kernel and distribution.
    QString SystemLine();
    // "Processor: vendor, name, MHz" and the feature words, from the text of /proc/cpuinfo.
    QString ProcessorLine(const QByteArray& cpuinfo);
    QString ProcessorLine();
    // "Memory: total; free" in MB from the text of /proc/meminfo.
    QString MemoryLine(const QByteArray& meminfo);
    QString MemoryLine();
    QString DisplayLine(int width, int height, int depth);

    struct TModule
    {
        // Where it was loaded.
        quintptr base = 0;
        // Where the file asks to be loaded.
        quintptr preferredBase = 0;
        QString path;
        // "6.4.2" of a library named "libX.so.6.4.2"; empty when the name carries none.
        QString version;
        QString description;
    };
    // The modules of the process in ascending base-address order.
    QList<TModule> LoadedModules();
    // The module-list lines of the report, title included; empty when there are no modules.
    QStringList ModuleLines(const QList<TModule>& modules);

    // The last report of a stack log's text, unless a line that says it was shown follows it; an
    // empty report otherwise. Frames of a module whose file has a symbol table get the names of
    // their functions, as the stacks of the dialog do.
    TFaultReport ParseFaultReport(QByteArrayView log);
    // The report the stack log ("stack") holds and has not shown, marked as shown there at once so
    // that it shows once; an empty report when there is none.
    TFaultReport TakeFaultReport(TSimpleLog& log);
    // The message of the line that marks a report as shown.
    QString FaultReportShownText();
    // "Segmentation fault", "Bus error", ... of the signals a report is written for.
    QString SignalDescription(int signal);
    // "Segmentation fault at address 0000000000000010", or ", sent by process <id>".
    QString FaultMessage(const TFaultReport& report);

} // namespace CrashReport

// The post of a report to the API host ("[Server] ApiHost" + "/bug/lantu").
class TCrashReportPost
{
public:
    TCrashReportPost() = delete;

    enum class Result
    {
        Sent,
        // No API host is set: nothing leaves the machine.
        NotConfigured,
        // The host is set but is not https (plain http only to this machine).
        Refused,
        Failed,
    };

    // The report goes out whole up to this size; a longer one is cut and says so at its end.
    static constexpr qsizetype MaxBodyBytes = qsizetype(1) << 20;
    static constexpr int TimeoutMs = 15000;

    static QString Path();
    // The address the report goes to; empty when no API host is set.
    static QString Url();
    // "qm" = user id, "mobile" = mobile number, "body" = the report as UTF-8 (capped), in this order.
    static QList<TFormField> Fields(const QString& userId, const QString& mobile, const QString& body);
    // Posts the report synchronously; the reply is not read.
    static Result Send(const QString& body);
    // What the user is told about a result; empty for a failed post, which is not shown.
    static QString ResultText(Result result);
};
