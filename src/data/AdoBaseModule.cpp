/*
 * Runs SQL on one owned connection and turns the results into plain values, falling back to a
 * default where a row or a usable value is lacking. The query helpers go through OpenQuery, which
 * records a failure to prepare; each helper then records an error met while stepping. A success
 * does not clear the stored message, so it may stem from an earlier call. Work done directly on
 * the connection from conShare() leaves that message alone.
 */
#include "data/AdoBaseModule.h"

#include <cmath>
#include <limits>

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
            // Infinity and NaN count as not convertible, here and for text below, so callers get
            // their default instead.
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
            // A 64-bit value outside the int range is refused rather than cut down: 3000000000
            // yields the caller's default.
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                return false;
            }
            out = int(v);
            return true;
        }
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            // Whole numbers in text are taken directly; anything else falls through to the
            // floating-point route, so "2.5" becomes 2 and "3.5" becomes 4.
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
        // The range must be checked before the cast, because converting an out-of-range double to
        // int is undefined in C++.
        if (d < double(std::numeric_limits<int>::min()) || d > double(std::numeric_limits<int>::max())) {
            return false;
        }
        out = int(d);
        return true;
    }

    QString toText(const QVariant& value)
    {
        if (value.typeId() == QMetaType::Double) {
            // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3".
            return QString::number(value.toDouble(), 'g', 15);
        }
        return value.toString();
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
    // Blank SQL fails without touching the stored message, so LastError does not explain this
    // false.
    if (sql.trimmed().isEmpty()) {
        return false;
    }
    if (!m_db.exec(sql, params)) {
        m_lastError = m_db.lastError();
        return false;
    }
    return true;
}

bool TdmAdoBase::ScriptConnection(QString& fileName, QString& key)
{
    if (!m_db.isOpen()) {
        m_lastError = QStringLiteral("数据库没有打开");
        return false;
    }
    fileName = m_db.fileName();
    key.clear();
    return true;
}

QVariant TdmAdoBase::QueryValue(const QString& sql, const QVariantList& params)
{
    Statement st = OpenQuery(sql, params);
    // next() is false both at the end of the rows and on an error, so hasError() has to tell the
    // two apart.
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
    // A value that does not convert gives the default silently; no error is recorded for it.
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
    // Without the null test a NULL would come out as empty text instead of the default.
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
    // An error midway ends the loop like the last row does, and the rows read so far are still
    // returned; only ok shows that the list is incomplete.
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
    // Trimming comes before joining, so a value of blanks alone counts as empty under the
    // separator rule.
    if (trimValues) {
        for (QString& v : values) {
            v = v.trimmed();
        }
    }
    return JoinValues(values, separator);
}

bool TdmAdoBase::FieldExists(const QString& table, const QString& column, bool* ok)
{
    // The table is looked up first, ignoring case, and the name as stored in the schema is used
    // from there on. A failed query also ends up in the branch for a missing table, whose message
    // then replaces the query's own.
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
        // Column 1 of table_info is the column's name. The loop reads on after a match, so an
        // error in a later row is still noticed.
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
        // A statement that did not compile has no message of its own, so the connection's is
        // taken; a valid one reports its own error.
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
        // The test looks at the text so far, not at the position: "", "a", "", "b" joined with ","
        // give "a,,b", the leading empty value gone and the inner one kept.
        if (!text.isEmpty()) {
            text += separator;
        }
        text += v;
    }
    return text;
}
