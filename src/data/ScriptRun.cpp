/*
 * Turns the bytes of a script into numbered lines and drives a separate process that runs them in
 * one transaction. The order of calls is Begin(), one or more Run(), then Commit() or Rollback();
 * m_running is set by a Begin() that succeeded and cleared when that run is committed or rolled
 * back. Requests go through exchange(), which sends one frame, polls what its Watch value names
 * while it waits, and kills the process on failure. The first reason to stop stays in m_stop; with
 * it set, Run() sends no further batch and Commit() refuses. StopText() builds its sentence from
 * m_stop and the details noted beside it.
 */
#include "data/ScriptRun.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include "data/AdoBaseModule.h"
#include "data/LotterySchema.h"
#include "data/ScriptWire.h"
#include "engine/base/Gbk.h"

namespace {

    // The result is false whatever happens, so a caller can report and return in one statement;
    // error may be null when nobody wants the reason.
    bool fail(QString* error, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return false;
    }

    // Expects a trimmed line. Blank lines, "--" comments and lines that begin with a digit or a
    // Chinese character give false, and Run() passes over them without an error.
    bool startsWithAsciiLetter(const QString& line)
    {
        if (line.isEmpty()) {
            return false;
        }
        const char16_t c = line.front().unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    // Fractions of a second are cut off, and minutes are used only when they come out even:
    // 300,000 ms gives "5 分钟", 90,000 ms gives "90 秒".
    QString durationText(std::chrono::milliseconds d)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
        return seconds >= 60 && seconds % 60 == 0 ? QStringLiteral("%1 分钟").arg(seconds / 60)
                                                  : QStringLiteral("%1 秒").arg(seconds);
    }

    QString tooLargeText(const TScriptLimits& limits)
    {
        // The shift turns bytes into whole MB: the default of 64 << 20 is told as 64.
        return QStringLiteral("脚本超过 %1 MB，未执行。").arg(limits.maxScriptBytes >> 20);
    }

    // Five verdicts about the shape of a line end as the one TooComplex, so the verdict must be
    // kept as well (m_lineVerdict) for complexityText() to name the bound. Ok maps to None.
    TScriptRun::Stop stopFor(TScriptLine::Verdict verdict)
    {
        switch (verdict) {
        case TScriptLine::Verdict::TooLong:
            return TScriptRun::Stop::ValueTooLarge;
        case TScriptLine::Verdict::MoreThanOneStatement:
            return TScriptRun::Stop::MoreThanOneStatement;
        case TScriptLine::Verdict::UsesWith:
            return TScriptRun::Stop::WithRefused;
        case TScriptLine::Verdict::TooManyTerms:
        case TScriptLine::Verdict::TooManyCopiedTerms:
        case TScriptLine::Verdict::TooManyAggregateCalls:
        case TScriptLine::Verdict::TooManyTables:
        case TScriptLine::Verdict::TooManyComparisons:
            return TScriptRun::Stop::TooComplex;
        case TScriptLine::Verdict::Ok:
            break;
        }
        return TScriptRun::Stop::None;
    }

    // Which bound a line too complex passed.
    QString complexityText(TScriptLine::Verdict verdict, const TScriptLimits& limits)
    {
        switch (verdict) {
        // Copied terms share maxLineTerms with terms as written; only the wording tells the player
        // that the line passed the bound after expansion.
        case TScriptLine::Verdict::TooManyCopiedTerms:
            return QStringLiteral("展开后超过 %1 项").arg(limits.maxLineTerms);
        case TScriptLine::Verdict::TooManyAggregateCalls:
            return QStringLiteral("超过 %1 个聚合函数调用").arg(limits.maxLineAggregateCalls);
        case TScriptLine::Verdict::TooManyTables:
            return QStringLiteral("超过 %1 个表或子查询").arg(limits.maxLineTables);
        case TScriptLine::Verdict::TooManyComparisons:
            return QStringLiteral("超过 %1 个比较").arg(limits.maxLineComparisons);
        // TooManyTerms takes the general text below. The other verdicts here are listed so that
        // the switch names every value; StopText() words them without this function.
        case TScriptLine::Verdict::TooManyTerms:
        case TScriptLine::Verdict::Ok:
        case TScriptLine::Verdict::TooLong:
        case TScriptLine::Verdict::MoreThanOneStatement:
        case TScriptLine::Verdict::UsesWith:
            break;
        }
        return QStringLiteral("超过 %1 项").arg(limits.maxLineTerms);
    }

} // namespace

// Only keeps the module by reference and copies the limits; no process exists until Begin(). The
// module must outlive the run, since Begin() and Commit() use it.
TScriptRun::TScriptRun(TdmAdoBase& module, const TScriptLimits& limits)
    : m_module(module)
    , m_limits(limits)
{
}

TScriptRun::~TScriptRun()
{
    Rollback();
}

// The checks go from cheap to costly: size, then lines counted on the raw bytes, then decoding and
// splitting. On every failure lines is left empty, so a caller cannot run part of a refused
// script.
bool TScriptRun::ReadScript(const QByteArray& bytes, const TScriptLimits& limits, QStringList& lines, QString* error)
{
    lines.clear();
    if (bytes.size() > limits.maxScriptBytes) {
        return fail(error, tooLargeText(limits));
    }
    if (Gbk::lineCount(bytes) > limits.maxLines) {
        return fail(error, QStringLiteral("脚本超过 %1 行，未执行。").arg(limits.maxLines));
    }
    bool ok = false;
    const QString text = Gbk::decodeUtf8OrGbk(bytes, &ok);
    if (!ok) {
        return fail(error, QStringLiteral("脚本既不是 UTF-8 也不是 GBK 编码的文本，未执行。"));
    }
    // Lines end where they were counted to end.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Empty parts are kept, so index + 1 is the line number in the file. "\r\n" comes first in the
    // pattern because "\r" alone would match half of it and add an empty line: "a\r\nb" must give
    // two lines, not three.
    lines = text.split(lineBreak);
    return true;
}

bool TScriptRun::ReadScriptFile(const QString& fileName, QStringList& lines, QString* error) const
{
    lines.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, file.errorString());
    }
    // Checked before reading: a file far beyond the bound is not taken into memory.
    if (file.size() > m_limits.maxScriptBytes) {
        return fail(error, tooLargeText(m_limits));
    }
    // ReadScript() measures again what was really read, which also covers a file that grew after
    // size() was asked.
    return ReadScript(file.readAll(), m_limits, lines, error);
}

const QStringList& TScriptRun::ScriptFunctions()
{
    // What an update needs to insert, replace, update and delete rows, each linear in its
    // arguments. Left out on purpose: LIKE, GLOB, INSTR, REPLACE and TRIM (work that grows with the
    // product of two values inside one call), ZEROBLOB, RANDOMBLOB and PRINTF (large values from a
    // short line).
    static const QStringList names = {
        QStringLiteral("abs"),    QStringLiteral("avg"),      QStringLiteral("coalesce"), QStringLiteral("count"),
        QStringLiteral("date"),   QStringLiteral("datetime"), QStringLiteral("ifnull"),   QStringLiteral("julianday"),
        QStringLiteral("length"), QStringLiteral("lower"),    QStringLiteral("max"),      QStringLiteral("min"),
        QStringLiteral("nullif"), QStringLiteral("round"),    QStringLiteral("strftime"), QStringLiteral("substr"),
        QStringLiteral("sum"),    QStringLiteral("time"),     QStringLiteral("total"),    QStringLiteral("typeof"),
        QStringLiteral("upper"),
    };
    // Begin() sends this list to the process, so a function added here becomes callable by every
    // script.
    return names;
}

// Clears what the last run left, starts the process and has it open the database. After a failure
// the reason is only in error: Stopped() is None, and m_running stays false so that Run() and
// Commit() refuse.
bool TScriptRun::Begin(QString* error)
{
    // Ends a process left from an earlier run, so one object can serve several runs in turn.
    Rollback();
    m_stop = Stop::None;
    m_stopLine = 0;
    m_lineVerdict = TScriptLine::Verdict::Ok;
    m_refusedFunction.clear();
    m_processEnd.clear();
    m_lineError.clear();
    m_enginePeak = 0;
    m_residentAtBegin = -1;
    // Drops a Cancel() made before this point. The caller's own flag is not touched: if it is
    // still set, the exchange below ends the start.
    m_cancel = false;
    QString fileName;
    QString key;
    if (!m_module.ScriptConnection(fileName, key)) {
        return fail(error, m_module.LastError());
    }
    // The start of the process counts towards the run's time.
    m_deadline = std::chrono::steady_clock::now() + m_limits.maxDuration;
    if (!m_process.start(error)) {
        return false;
    }
    // The order and width of these fields are the protocol the process reads by. The casts fix the
    // width on the stream, so a change to a type in TScriptLimits does not silently shift the
    // fields after it.
    QByteArray open = ScriptWire::message(ScriptWire::Kind::Open,
                                          fileName,
                                          key,
                                          m_module.ScriptTables(),
                                          ScriptFunctions(),
                                          qint32(m_limits.maxValueBytes),
                                          qint64(m_limits.maxSteps),
                                          qint64(m_limits.maxGrowthBytes),
                                          qint64(m_limits.diskRoomBytes),
                                          qint64(m_limits.maxMemoryBytes),
                                          m_limits.testFunctions);
    // The frame has been built and carries the key, so the string is no longer needed.
    key.fill(u'\0');
    QByteArray reply;
    // Memory is not watched yet: the level it is compared with is taken only once the database is
    // open.
    const bool answered = exchange(open, reply, Watch::CancelAndClock);
    // Overwritten only after the exchange, because the frame has to be sent with its contents
    // first.
    open.fill('\0');
    bool opened = false;
    QString why;
    if (answered) {
        QDataStream in(reply);
        ScriptWire::setUp(in) >> opened >> why;
    }
    if (!opened) {
        // The text has to be taken before m_stop is reset below, or it would be empty.
        if (!answered) {
            why = StopText();
        }
        m_stop = Stop::None;
        m_process.kill();
        return fail(error, why.isEmpty() ? QStringLiteral("执行脚本的进程没有打开数据库") : why);
    }
    // Taken after the open, so the cost of the process and its connection does not count against
    // the script. A value of -1 turns the memory watch in exchange() off.
    m_residentAtBegin = m_process.residentBytes();
    m_running = true;
    return true;
}

// Leaves m_stop and the texts as they are, so StopText() still tells the reason after a rollback.
void TScriptRun::endRun()
{
    m_running = false;
    // Its socket closes and the process ends, committing nothing.
    m_process.finish();
}

bool TScriptRun::cancelRequested() const
{
    // Either source is enough. Relaxed order will do because the flags hand over no other data;
    // the request only has to be seen at a later poll.
    return m_cancel.load(std::memory_order_relaxed) || (m_cancelFlag && m_cancelFlag->load(std::memory_order_relaxed));
}

int64_t TScriptRun::residentBound() const
{
    // What the engine may hold, the quarter beyond it that one allocation may take, and room for the
    // lines and replies. A sanitizer keeps freed memory for a while and adds its own to every block.
    const int64_t bound = m_limits.maxMemoryBytes + m_limits.maxMemoryBytes / 4 + (int64_t(32) << 20);
    // With the default of 256 MB the bound is 256 + 64 + 32 = 352 MB, and 3 * 352 + 256 = 1312 MB
    // under a sanitizer.
    return ScriptWire::Sanitized ? 3 * bound + (int64_t(256) << 20) : bound;
}

// One request, one answer. Each way to return false has called stop() and then kill(), so callers
// need only leave; Begin() and Commit() then decide how to word it.
bool TScriptRun::exchange(const QByteArray& frame, QByteArray& reply, Watch watch)
{
    // This only queues the frame; it is written inside receive(), so the wait below also covers a
    // process that is slow to read.
    m_process.send(frame);
    // A commit is waited for: once the process is told to commit, nothing but its end stops it.
    const QDeadlineTimer patience(std::chrono::minutes(2));
    const auto goOn = [&] {
        if (watch == Watch::Nothing) {
            if (patience.hasExpired()) {
                m_lineError = QStringLiteral("执行脚本的进程没有响应");
                stop(Stop::Failed);
                return false;
            }
            return true;
        }
        // The cancel is asked before the clock, so a run to which both apply is told as cancelled.
        if (cancelRequested()) {
            stop(Stop::Cancelled);
            return false;
        }
        if (std::chrono::steady_clock::now() > m_deadline) {
            stop(Stop::TooLong);
            return false;
        }
        // Skipped when either reading is unknown (-1): a missing figure does not stop a run.
        if (watch == Watch::Everything && m_residentAtBegin >= 0) {
            const int64_t resident = m_process.residentBytes();
            if (resident >= 0 && resident - m_residentAtBegin > residentBound()) {
                stop(Stop::OutOfMemory);
                return false;
            }
        }
        return true;
    };
    QByteArray payload;
    switch (m_process.receive(payload, goOn)) {
    case TScriptProcess::Wait::Frame:
        // Memory it took and still holds at the end of a batch is over the bound all the same.
        if (!goOn()) {
            m_process.kill();
            return false;
        }
        break;
    case TScriptProcess::Wait::Ended:
        // Stays 0 when the process ended before its first line; StopText() then leaves the line
        // number out.
        m_stopLine = int(m_process.currentLine());
        m_processEnd = m_process.endText();
        stop(Stop::Crashed);
        m_process.kill();
        return false;
    // goOn has already recorded the reason, so only the process is left to end.
    case TScriptProcess::Wait::Stopped:
        m_process.kill();
        return false;
    }
    QDataStream in(payload);
    quint8 kind = 0;
    ScriptWire::setUp(in) >> kind;
    // The kind is at index 4 of a frame that is sent, but at index 0 of a payload that is
    // received. Open must be answered by Opened, Run by Ran and the remaining request, Commit, by
    // Committed.
    const ScriptWire::Kind expected =
        frame.size() > 4 && ScriptWire::Kind(quint8(frame[4])) == ScriptWire::Kind::Open ? ScriptWire::Kind::Opened
        : ScriptWire::Kind(quint8(frame[4])) == ScriptWire::Kind::Run                    ? ScriptWire::Kind::Ran
                                                                                         : ScriptWire::Kind::Committed;
    // After a wrong or truncated answer, later answers could no longer be matched to their
    // requests, so the process is ended.
    if (in.status() != QDataStream::Ok || ScriptWire::Kind(kind) != expected) {
        m_lineError = QStringLiteral("执行脚本的进程答非所问");
        stop(Stop::Failed);
        m_process.kill();
        return false;
    }
    // Drops the kind byte; the caller's stream starts at the first field of the answer.
    reply = payload.mid(1);
    return true;
}

// The first reason wins. A process killed for a cancel is therefore not told as a crash or a
// failure when a later call finds it gone.
void TScriptRun::stop(Stop why)
{
    if (m_stop == Stop::None) {
        m_stop = why;
    }
}

// Works in two passes: judge and number all lines, then send them in batches. It may be called
// again in the same transaction; the count is that of this call alone.
int TScriptRun::Run(const QStringList& lines)
{
    // Also met when an earlier exchange killed the process; stop() then keeps the earlier reason.
    if (!m_running || !m_process.isRunning()) {
        stop(Stop::Failed);
        return 0;
    }
    // Every line is judged before the process sees any: a refused line is told by its number, and
    // nothing of a script that has one is prepared.
    QList<quint32> numbers;
    QStringList texts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (cancelRequested()) {
            stop(Stop::Cancelled);
            return 0;
        }
        const QString line = lines[i].trimmed();
        if (!startsWithAsciiLetter(line)) {
            continue;
        }
        const TScriptLine::Verdict verdict = TScriptLine::Check(line, m_limits);
        if (verdict != TScriptLine::Verdict::Ok) {
            m_stopLine = int(i + 1);
            m_lineVerdict = verdict;
            // The line and verdict are noted first because StopText() needs both. Commit() refuses
            // from here on, so rows of an earlier Run() in this transaction do not get in either.
            stop(stopFor(verdict));
            return 0;
        }
        numbers.append(quint32(i + 1));
        texts.append(line);
    }
    int count = 0;
    for (qsizetype from = 0; from < texts.size() && m_stop == Stop::None;) {
        // Lines that each take a moment see the cancel and the clock here.
        if (cancelRequested()) {
            stop(Stop::Cancelled);
            break;
        }
        if (std::chrono::steady_clock::now() > m_deadline) {
            stop(Stop::TooLong);
            break;
        }
        qsizetype to = from;
        qsizetype bytes = 0;
        // A character takes two bytes on the stream. The first line of a batch is taken whatever
        // its size; without that, a line longer than BatchBytes would leave to at from and the
        // loop would never advance. If BatchBytes were 100, lines of 20, 25 and 10 characters
        // would make a batch of 40 + 50 = 90 bytes and leave the third for the next.
        while (to < texts.size() && (to == from || bytes + texts[to].size() * 2 <= ScriptWire::BatchBytes)) {
            bytes += texts[to].size() * 2;
            ++to;
        }
        QByteArray reply;
        if (!exchange(
                ScriptWire::message(ScriptWire::Kind::Run, numbers.mid(from, to - from), texts.mid(from, to - from)),
                reply,
                Watch::Everything)) {
            // The reason is already in m_stop. Lines of this batch that the process did run are
            // not counted, as no answer told of them.
            break;
        }
        qint32 ran = 0;
        qint32 stopped = 0;
        quint32 stopLine = 0;
        QString function;
        QString lineError;
        qint64 peak = 0;
        QDataStream in(reply);
        ScriptWire::setUp(in) >> ran >> stopped >> stopLine >> function >> lineError >> peak;
        count += ran;
        // Each answer brings its own figure; the highest over all batches is kept.
        m_enginePeak = std::max<int64_t>(m_enginePeak, peak);
        // An empty text means the batch brought no error, and must not wipe the one from an
        // earlier batch.
        if (!lineError.isEmpty()) {
            m_lineError = lineError;
        }
        // The process sends a Stop as a number, so both sides must agree on the order of that
        // enum.
        if (Stop(stopped) != Stop::None) {
            m_stopLine = int(stopLine);
            m_refusedFunction = function;
            stop(Stop(stopped));
        }
        from = to;
    }
    // A cancel during the last line may have come after its last step.
    if (m_stop == Stop::None && cancelRequested()) {
        stop(Stop::Cancelled);
    }
    return count;
}

// Only sets a flag and returns at once; the run ends when exchange(), Run() or Commit() next looks
// at it.
void TScriptRun::Cancel()
{
    m_cancel = true;
}

// The flag stays the caller's and must live as long as this object may poll it; null detaches it.
// The pointer itself is not atomic, so set it before a worker thread starts the run.
void TScriptRun::SetCancelFlag(const std::atomic<bool>* flag)
{
    m_cancelFlag = flag;
}

TScriptRun::Stop TScriptRun::Stopped() const
{
    return m_stop;
}

QString TScriptRun::StopText() const
{
    switch (m_stop) {
    case Stop::None:
        return QString();
    case Stop::Cancelled:
        return QStringLiteral("脚本执行已取消。");
    case Stop::ValueTooLarge:
        // This stop has two sources. A line refused before sending has a verdict and a number; a
        // value found too large by the engine has neither, so the second text names no line.
        if (m_lineVerdict == TScriptLine::Verdict::TooLong) {
            return QStringLiteral("脚本第 %1 行的语句超过 %2 KB，已停止执行。")
                .arg(m_stopLine)
                .arg(m_limits.maxValueBytes >> 10);
        }
        return QStringLiteral("脚本中有超过 %1 KB 的语句或数据（一行数据按其所有的值合计），已停止执行。")
            .arg(m_limits.maxValueBytes >> 10);
    case Stop::OverBudget:
        return QStringLiteral("脚本的运算量超出限制，已停止执行。");
    case Stop::TooLong:
        return QStringLiteral("脚本执行的时间超过 %1，已停止执行。").arg(durationText(m_limits.maxDuration));
    case Stop::DatabaseFull:
        return QStringLiteral("脚本使数据库增长超过 %1 MB，已停止执行。").arg(m_limits.maxGrowthBytes >> 20);
    case Stop::DiskFull:
        return QStringLiteral("数据库所在的磁盘空间不足，已停止执行。请清理磁盘后再试。");
    case Stop::OutOfMemory:
        return QStringLiteral("脚本占用的内存超过 %1 MB，已停止执行。").arg(m_limits.maxMemoryBytes >> 20);
    case Stop::FunctionRefused:
        return QStringLiteral("脚本第 %1 行调用了不允许的函数 %2，已停止执行。")
            .arg(m_stopLine)
            .arg(m_refusedFunction.toUpper());
    case Stop::WithRefused:
        return QStringLiteral("脚本第 %1 行使用了 WITH：更新脚本只能插入、替换、修改和删除数据行，已停止执行。")
            .arg(m_stopLine);
    case Stop::TooComplex:
        return QStringLiteral("脚本第 %1 行的语句过于复杂（%2），已停止执行。")
            .arg(m_stopLine)
            .arg(complexityText(m_lineVerdict, m_limits));
    case Stop::MoreThanOneStatement:
        return QStringLiteral("脚本第 %1 行有不止一条语句：每行只能有一条语句，已停止执行。").arg(m_stopLine);
    case Stop::Failed:
        return QStringLiteral("数据库出错，脚本没有执行完：%1").arg(m_lineError);
    case Stop::Crashed:
        // Line numbers start at 1, so 0 means that no line had begun.
        return m_stopLine > 0 ? QStringLiteral("执行脚本第 %1 行时，执行脚本的进程意外结束（%2），已停止执行。")
                                    .arg(m_stopLine)
                                    .arg(m_processEnd)
                              : QStringLiteral("执行脚本的进程意外结束（%1），已停止执行。").arg(m_processEnd);
    }
    // Reached only by a number outside the enum, which the cast of the process's answer in Run()
    // could yield.
    return QString();
}

const QString& TScriptRun::LastLineError() const
{
    return m_lineError;
}

int64_t TScriptRun::EnginePeakBytes() const
{
    return m_enginePeak;
}

// Three outcomes of the request are told apart: committed, refused with a reason, and no usable
// answer. In the last case the rows may be in all the same, and the mark decides.
bool TScriptRun::Commit(QString* error, const QString& runMark)
{
    // The last look at a cancel; one that comes after the request is sent no longer has an effect.
    if (m_stop == Stop::None && m_running && cancelRequested()) {
        stop(Stop::Cancelled);
    }
    if (m_stop != Stop::None) {
        const QString why = StopText();
        Rollback();
        return fail(error, why);
    }
    if (!m_running) {
        return fail(error, QStringLiteral("数据库没有打开"));
    }
    // Cleared whatever the answer will be: this transaction takes no more lines, and a second
    // Commit() is refused unless Begin() ran again.
    m_running = false;
    QByteArray reply;
    if (exchange(ScriptWire::message(ScriptWire::Kind::Commit, runMark), reply, Watch::Nothing)) {
        bool committed = false;
        QString why;
        QDataStream in(reply);
        ScriptWire::setUp(in) >> committed >> why;
        m_process.finish();
        if (!committed) {
            m_lineError = why;
            stop(Stop::Failed);
            return fail(error, why);
        }
        return true;
    }
    // It ended or went silent while it committed: whether it did, the database tells by the mark.
    m_process.kill();
    // The mark is written in the transaction of the rows, so finding it proves that they are in.
    // It is looked up over the module's own connection, as the process is gone. Both false and
    // nullopt differ from true and leave the run failed, as does an empty mark, which gives
    // nothing to look for.
    if (!runMark.isEmpty() && HasRunMark(m_module.conShare(), runMark) == std::optional<bool>(true)) {
        // The lost answer had set a reason; it is cleared so that Stopped() agrees with the
        // success returned.
        m_stop = Stop::None;
        return true;
    }
    // The text for Crashed would blame the last script line, though the process ended during the
    // commit; Failed with this text says so.
    if (m_stop == Stop::Crashed) {
        m_lineError = QStringLiteral("提交时执行脚本的进程意外结束（%1）").arg(m_processEnd);
        m_stop = Stop::Failed;
    }
    return fail(error, StopText());
}

// No SQL is sent: the transaction goes with the process, which ends without having been told to
// commit.
void TScriptRun::Rollback()
{
    endRun();
}

std::optional<bool> TScriptRun::HasRunMark(Database& db, const QString& runMark)
{
    Statement st = db.prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RunID = ?").arg(LotterySchema::UpdateRunTable()), {runMark});
    // COUNT(*) gives a row even when nothing matches, so a missing row means the query failed, not
    // that the mark is absent.
    if (!st.next() || st.hasError()) {
        return std::nullopt;
    }
    return st.int64(0) > 0;
}

// Removes the mark only; the run's own rows stay. Afterwards HasRunMark() answers false for that
// run although it was committed, so call this once nobody needs to ask any more.
bool TScriptRun::DropRunMark(Database& db, const QString& runMark)
{
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE RunID = ?").arg(LotterySchema::UpdateRunTable()), {runMark});
}
