#include "data/AdoBaseModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cmath>
#include <limits>

#include "engine/base/Gbk.h"

namespace {

    // A value as the conversions of the data have always read it: numbers as they are, text
    // parsed in the C locale.
    bool toDouble(const QVariant& value, double& out)
    {
        switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            out = double(value.toLongLong());
            return true;
        case QMetaType::Double:
            out = value.toDouble();
            return std::isfinite(out);
        case QMetaType::QString: {
            bool ok = false;
            out = value.toString().trimmed().toDouble(&ok);
            return ok && std::isfinite(out);
        }
        default:
            return false;
        }
    }

    bool toInt(const QVariant& value, int& out)
    {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            const qint64 v = value.toLongLong();
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return false;
            }
            out = int(v);
            return true;
        }
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const int v = value.toString().trimmed().toInt(&ok);
            if (ok) {
                out = v;
                return true;
            }
        }
        double d = 0;
        if (!toDouble(value, d)) {
            return false;
        }
        // Ties go to the even number, as variant conversions always rounded.
        d = std::nearbyint(d);
        if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max())) {
            return false;
        }
        out = int(d);
        return true;
    }

    QString toText(const QVariant& value)
    {
        if (value.typeId() == QMetaType::Double) {
            return QString::number(value.toDouble(), 'g', 15);
        }
        return value.toString();
    }

    bool startsWithAsciiLetter(const QString& s)
    {
        if (s.isEmpty()) {
            return false;
        }
        const char16_t c = s.front().unicode();
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    }

} // namespace

TdmAdoBase::TdmAdoBase() = default;

TdmAdoBase::~TdmAdoBase() = default;

Database& TdmAdoBase::conShare()
{
    return m_db;
}

const QString& TdmAdoBase::LastError() const
{
    return m_lastError;
}

void TdmAdoBase::SetLastError(const QString& message)
{
    m_lastError = message;
}

QStringList TdmAdoBase::ScriptTables() const
{
    return {};
}

bool TdmAdoBase::ExecSQL(const QString& sql, const QVariantList& params)
{
    if (sql.trimmed().isEmpty()) {
        return false;
    }
    if (!m_db.exec(sql, params)) {
        m_lastError = m_db.lastError();
        return false;
    }
    return true;
}

bool TdmAdoBase::runScriptLine(const QString& line)
{
    Statement st = m_db.prepare(line);
    if (!st.isValid()) {
        m_lastError = m_db.lastError();
        return false;
    }
    if (!st.exec()) {
        m_lastError = st.errorString();
        return false;
    }
    return true;
}

int TdmAdoBase::ExecSQLList(const QStringList& lines)
{
    if (!m_db.beginTransaction()) {
        m_lastError = m_db.lastError();
        return 0;
    }
    m_db.restrictToTables(ScriptTables());
    const bool mainThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    int count = 0;
    int tried = 0;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (!startsWithAsciiLetter(line)) {
            continue;
        }
        if (runScriptLine(line)) {
            ++count;
        }
        if (!m_db.inTransaction()) {
            // A statement with its own ROLLBACK clause ended the whole transaction.
            m_db.clearRestriction();
            return 0;
        }
        // A long script keeps the window alive.
        if (mainThread && (++tried % 64) == 0) {
            QCoreApplication::processEvents();
        }
    }
    m_db.clearRestriction();
    if (!m_db.commit()) {
        m_lastError = m_db.lastError();
        m_db.rollback();
        return 0;
    }
    return count;
}

int TdmAdoBase::ExecSQLFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists()) {
        return 0;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("无法读取文件 %1：%2").arg(fileName, file.errorString());
        return 0;
    }
    const QByteArray bytes = file.readAll();
    QStringList lines;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        lines = QString::fromUtf8(bytes.mid(3)).split(u'\n');
    } else {
        lines = Gbk::decodeLines(bytes);
    }
    return ExecSQLList(lines);
}

QVariant TdmAdoBase::QueryValue(const QString& sql, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    if (st.next()) {
        return st.value(0);
    }
    if (st.hasError()) {
        m_lastError = st.errorString();
    }
    return QVariant(0);
}

int TdmAdoBase::QueryInteger(const QString& sql, int defaultValue, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    if (!st.next()) {
        if (st.hasError()) {
            m_lastError = st.errorString();
        }
        return defaultValue;
    }
    int value = 0;
    return toInt(st.value(0), value) ? value : defaultValue;
}

QString TdmAdoBase::QueryString(const QString& sql, const QString& defaultValue, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    if (!st.next()) {
        if (st.hasError()) {
            m_lastError = st.errorString();
        }
        return defaultValue;
    }
    const QVariant value = st.value(0);
    return value.isNull() ? defaultValue : toText(value);
}

double TdmAdoBase::QueryFloat(const QString& sql, double defaultValue, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    if (!st.next()) {
        if (st.hasError()) {
            m_lastError = st.errorString();
        }
        return defaultValue;
    }
    double value = 0;
    return toDouble(st.value(0), value) ? value : defaultValue;
}

bool TdmAdoBase::QueryIsEmpty(const QString& sql, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    if (st.next()) {
        return false;
    }
    if (st.hasError()) {
        m_lastError = st.errorString();
    }
    return true;
}

QStringList TdmAdoBase::QueryColumnValues(const QString& sql, const QVariantList& params, bool* ok)
{
    QStringList values;
    Statement st = OpenQuery(sql, params);
    while (st.next()) {
        values.append(toText(st.value(0)));
    }
    if (st.hasError()) {
        m_lastError = st.errorString();
    }
    if (ok) {
        *ok = !st.hasError();
    }
    return values;
}

QString TdmAdoBase::QueryColumnText(
    const QString& sql, const QString& separator, bool trimValues, const QVariantList& params, bool* ok)
{
    QStringList values = QueryColumnValues(sql, params, ok);
    if (trimValues) {
        for (QString& v : values) {
            v = v.trimmed();
        }
    }
    return JoinValues(values, separator);
}

bool TdmAdoBase::FieldExists(const QString& table, const QString& column, bool* ok)
{
    const QString name =
        QueryString(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                    QString(),
                    {table.trimmed()});
    if (name.isEmpty()) {
        m_lastError = QStringLiteral("数据库中没有数据表 %1").arg(table);
        if (ok) {
            *ok = false;
        }
        return false;
    }
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    Statement st = OpenQuery(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    bool found = false;
    while (st.next()) {
        if (st.text(1) == column) {
            found = true;
        }
    }
    if (st.hasError()) {
        m_lastError = st.errorString();
    }
    if (ok) {
        *ok = !st.hasError();
    }
    return found;
}

Statement TdmAdoBase::OpenQuery(const QString& sql, const QVariantList& params)
{
    Statement st = m_db.prepare(sql, params);
    if (st.hasError()) {
        m_lastError = st.isValid() ? st.errorString() : m_db.lastError();
    }
    return st;
}

Statement TdmAdoBase::OpenQuery(const SqlQuery& query)
{
    return OpenQuery(query.sql, query.params);
}

QString TdmAdoBase::JoinValues(const QStringList& values, const QString& separator)
{
    QString text;
    for (const QString& v : values) {
        if (!text.isEmpty()) {
            text += separator;
        }
        text += v;
    }
    return text;
}
