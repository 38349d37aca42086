#pragma once

// The shared database connection and the query helpers every database user calls. Each call
// prepares its own statement, so helpers never disturb a caller that is stepping through rows.
// Values from the user, a file or the network go in params, never into the statement text.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "data/Database.h"

class TdmAdoBase
{
public:
    TdmAdoBase();
    virtual ~TdmAdoBase();
    TdmAdoBase(const TdmAdoBase&) = delete;
    TdmAdoBase& operator=(const TdmAdoBase&) = delete;

    Database& conShare();

    // The message of the last error a helper caught; kept until the next one.
    const QString& LastError() const;
    void SetLastError(const QString& message);

    // False for an empty statement or on an error (kept in LastError).
    bool ExecSQL(const QString& sql, const QVariantList& params = {});

    // The first column of the first row; NULL gives a null QVariant, no row or an error gives 0.
    QVariant QueryValue(const QString& sql, const QVariantList& params = {});
    // The default when there is no row, the value is NULL or cannot be converted, or on error.
    int QueryInteger(const QString& sql, int defaultValue, const QVariantList& params = {});
    QString QueryString(const QString& sql, const QString& defaultValue, const QVariantList& params = {});
    double QueryFloat(const QString& sql, double defaultValue, const QVariantList& params = {});
    // True when the result has no row, and on error.
    bool QueryIsEmpty(const QString& sql, const QVariantList& params = {});
    // The first column of every row as text (NULL as empty), in row order. ok is false on an error.
    QStringList QueryColumnValues(const QString& sql, const QVariantList& params = {}, bool* ok = nullptr);
    // Those values joined; the separator goes before a value only when the text so far is not
    // empty, so empty values at the start vanish. ok is false on an error.
    QString QueryColumnText(const QString& sql,
                            const QString& separator,
                            bool trimValues = false,
                            const QVariantList& params = {},
                            bool* ok = nullptr);
    // True when the table has a column of exactly that name (letter case significant). A table
    // that the database lacks gives false with ok = false and LastError set.
    bool FieldExists(const QString& table, const QString& column, bool* ok = nullptr);

    // A statement to step through; check hasError() after the rows. A statement that does not
    // compile sets LastError and is not valid.
    Statement OpenQuery(const QString& sql, const QVariantList& params = {});
    Statement OpenQuery(const SqlQuery& query);

    // Joins values with the separator rule of QueryColumnText.
    static QString JoinValues(const QStringList& values, const QString& separator);

    // The tables a script from the network may touch (see TScriptRun).
    virtual QStringList ScriptTables() const;
    // The file and key of the open database, for a script run that opens a connection of its own
    // in its own process. False with LastError when no database is open.
    virtual bool ScriptConnection(QString& fileName, QString& key);

private:
    Database m_db;
    QString m_lastError;
};
