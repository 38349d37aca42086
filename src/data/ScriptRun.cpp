#include "data/ScriptRun.h"

#include <QFile>
#include <QRegularExpression>

#include "data/AdoBaseModule.h"
#include "data/EngineMemory.h"
#include "data/LotterySchema.h"
#include "engine/base/Gbk.h"

#include <sqlcipher/sqlite3.h>

namespace {

    // The progress handler runs every so many virtual-machine steps: often enough that a cancel, the
    // clock and the memory are seen within a fraction of a second also when each step works on
    // values of a megabyte, seldom enough to cost a few percent of a run of small steps.
    constexpr int StepsPerCheck = 100;

    bool fail(QString* error, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return false;
    }

    bool startsWithAsciiLetter(const QString& line)
    {
        if (line.isEmpty()) {
            return false;
        }
        const char16_t c = line.front().unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

    QString durationText(std::chrono::milliseconds d)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
        return seconds >= 60 && seconds % 60 == 0 ? QStringLiteral("%1 分钟").arg(seconds / 60)
                                                  : QStringLiteral("%1 秒").arg(seconds);
    }

    QString tooLargeText(const TScriptLimits& limits)
    {
        return QStringLiteral("脚本超过 %1 MB，未执行。").arg(limits.maxScriptBytes >> 20);
    }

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
        case TScriptLine::Verdict::TooManyCopiedTerms:
            return QStringLiteral("展开后超过 %1 项").arg(limits.maxLineTerms);
        case TScriptLine::Verdict::TooManyAggregateCalls:
            return QStringLiteral("超过 %1 个聚合函数调用").arg(limits.maxLineAggregateCalls);
        case TScriptLine::Verdict::TooManyTables:
            return QStringLiteral("超过 %1 个表或子查询").arg(limits.maxLineTables);
        case TScriptLine::Verdict::TooManyComparisons:
            return QStringLiteral("超过 %1 个比较").arg(limits.maxLineComparisons);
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

TScriptRun::TScriptRun(TdmAdoBase& module, const TScriptLimits& limits)
    : m_module(module)
    , m_limits(limits)
{
}

TScriptRun::~TScriptRun()
{
    Rollback();
}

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
    return names;
}

bool TScriptRun::Begin(QString* error)
{
    Rollback();
    m_stop = Stop::None;
    m_steps = 0;
    m_stopLine = 0;
    m_lineVerdict = TScriptLine::Verdict::Ok;
    m_refusedFunction.clear();
    m_lineError.clear();
    m_cancel = false;
    if (!m_module.OpenSecondConnection(m_db)) {
        return fail(error, m_module.LastError());
    }
    sqlite3* db = m_db.handle();
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, m_limits.maxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, m_limits.maxValueBytes);
    // The growth bound: the pages the file has now and as many again as the bound allows.
    Statement pages = m_db.prepare(QStringLiteral("PRAGMA page_count"));
    const int64_t pageCount = pages.next() ? pages.int64(0) : 0;
    pages = m_db.prepare(QStringLiteral("PRAGMA page_size"));
    const int64_t pageSize = pages.next() ? pages.int64(0) : 0;
    pages = Statement();
    m_growthByDisk = m_limits.diskRoomBytes >= 0 && m_limits.diskRoomBytes < m_limits.maxGrowthBytes;
    const int64_t growth = m_growthByDisk ? m_limits.diskRoomBytes : m_limits.maxGrowthBytes;
    if (pageSize <= 0 || !m_db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pageCount + growth / pageSize)) ||
        !m_db.beginTransaction()) {
        const QString why = m_db.lastError();
        m_db.close();
        return fail(error, why);
    }
    m_tables = m_module.ScriptTables();
    m_db.restrictToTables(m_tables, ScriptFunctions());
    // The soft limit makes the engine give back cached pages before the bound is reached; the bound
    // itself is checked with the steps, and the hard limit refuses what one step would take far
    // beyond it. Both are the whole program's: its own connection shares them while the run lasts.
    m_memoryAtBegin = sqlite3_memory_used();
    m_softHeapLimitBefore = sqlite3_soft_heap_limit64(-1);
    sqlite3_soft_heap_limit64(m_memoryAtBegin + m_limits.maxMemoryBytes);
    m_hardHeapLimitBefore =
        EngineMemory::setHardLimit(EngineMemory::used() + m_limits.maxMemoryBytes + m_limits.maxMemoryBytes / 4);
    m_deadline = std::chrono::steady_clock::now() + m_limits.maxDuration;
    m_running = true;
    sqlite3_progress_handler(db, StepsPerCheck, &TScriptRun::onProgress, this);
    return true;
}

void TScriptRun::endRun()
{
    if (!m_running) {
        return;
    }
    m_running = false;
    sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
    m_db.clearRestriction();
    EngineMemory::setHardLimit(m_hardHeapLimitBefore);
    sqlite3_soft_heap_limit64(m_softHeapLimitBefore);
}

bool TScriptRun::cancelRequested() const
{
    return m_cancel.load(std::memory_order_relaxed) || (m_cancelFlag && m_cancelFlag->load(std::memory_order_relaxed));
}

int TScriptRun::onProgress(void* self)
{
    auto* run = static_cast<TScriptRun*>(self);
    run->m_steps += StepsPerCheck;
    if (run->cancelRequested()) {
        run->stop(Stop::Cancelled);
        return 1;
    }
    if (run->m_steps > run->m_limits.maxSteps) {
        run->stop(Stop::OverBudget);
        return 1;
    }
    if (sqlite3_memory_used() - run->m_memoryAtBegin > run->m_limits.maxMemoryBytes) {
        run->stop(Stop::OutOfMemory);
        return 1;
    }
    if (std::chrono::steady_clock::now() > run->m_deadline) {
        run->stop(Stop::TooLong);
        return 1;
    }
    return 0;
}

void TScriptRun::stop(Stop why)
{
    if (m_stop == Stop::None) {
        m_stop = why;
    }
}

int TScriptRun::Run(const QStringList& lines)
{
    if (!m_db.isOpen() || !m_db.inTransaction()) {
        stop(Stop::Failed);
        return 0;
    }
    int count = 0;
    for (qsizetype i = 0; i < lines.size() && m_stop == Stop::None; ++i) {
        if (cancelRequested()) {
            stop(Stop::Cancelled);
            break;
        }
        // Lines that each take few steps see the clock here.
        if (std::chrono::steady_clock::now() > m_deadline) {
            stop(Stop::TooLong);
            break;
        }
        const QString line = lines[i].trimmed();
        if (!startsWithAsciiLetter(line)) {
            continue;
        }
        const TScriptLine::Verdict verdict = TScriptLine::Check(line, m_limits);
        if (verdict != TScriptLine::Verdict::Ok) {
            m_stopLine = int(i + 1);
            m_lineVerdict = verdict;
            stop(stopFor(verdict));
            break;
        }
        Statement st = m_db.prepare(line);
        const bool ran = st.isValid() && !st.hasError() && st.exec();
        if (ran) {
            ++count;
            continue;
        }
        m_lineError = st.isValid() ? st.errorString() : m_db.lastError();
        if (!m_db.refusedFunction().isEmpty()) {
            m_refusedFunction = m_db.refusedFunction();
            m_stopLine = int(i + 1);
            stop(Stop::FunctionRefused);
            break;
        }
        switch (sqlite3_errcode(m_db.handle()) & 0xff) {
        case SQLITE_TOOBIG:
            stop(Stop::ValueTooLarge);
            break;
        case SQLITE_FULL:
            stop(m_growthByDisk ? Stop::DiskFull : Stop::DatabaseFull);
            break;
        case SQLITE_NOMEM:
            // The hard limit refused an allocation.
            stop(Stop::OutOfMemory);
            break;
        case SQLITE_INTERRUPT:
            // The progress handler said why.
            stop(Stop::Cancelled);
            break;
        default:
            break;
        }
        if (!m_db.inTransaction()) {
            stop(Stop::Failed);
        }
    }
    // A cancel during the last line may have come after its last step.
    if (m_stop == Stop::None && cancelRequested()) {
        stop(Stop::Cancelled);
    }
    return count;
}

void TScriptRun::Cancel()
{
    m_cancel = true;
}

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
    }
    return QString();
}

const QString& TScriptRun::LastLineError() const
{
    return m_lineError;
}

bool TScriptRun::Commit(QString* error, const QString& runMark)
{
    if (m_stop == Stop::None && m_running && cancelRequested()) {
        stop(Stop::Cancelled);
    }
    if (m_stop != Stop::None) {
        const QString why = StopText();
        Rollback();
        return fail(error, why);
    }
    if (!m_db.isOpen()) {
        return fail(error, QStringLiteral("数据库没有打开"));
    }
    endRun();
    if (!runMark.isEmpty() &&
        !m_db.exec(QStringLiteral("INSERT INTO %1 (RunID) VALUES (?)").arg(LotterySchema::UpdateRunTable()),
                   {runMark})) {
        const QString why = m_db.lastError();
        Rollback();
        return fail(error, why);
    }
    if (!m_db.commit()) {
        const QString why = m_db.lastError();
        Rollback();
        return fail(error, why);
    }
    m_db.close();
    return true;
}

void TScriptRun::Rollback()
{
    if (!m_db.isOpen()) {
        return;
    }
    endRun();
    m_db.rollback();
    m_db.close();
}

std::optional<bool> TScriptRun::HasRunMark(Database& db, const QString& runMark)
{
    Statement st = db.prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RunID = ?").arg(LotterySchema::UpdateRunTable()), {runMark});
    if (!st.next() || st.hasError()) {
        return std::nullopt;
    }
    return st.int64(0) > 0;
}

bool TScriptRun::DropRunMark(Database& db, const QString& runMark)
{
    return db.exec(QStringLiteral("DELETE FROM %1 WHERE RunID = ?").arg(LotterySchema::UpdateRunTable()), {runMark});
}
