#pragma once

// The lottery data module: the one connection to "data/lantu.db" that every database routine of
// the program goes through.

#include <QString>
#include <QStringList>

#include "data/AdoBaseModule.h"
#include "engine/base/AppContext.h"

// A part of the application context: the data layer installs it at start-up.
class TdmLottery : public TdmAdoBase, public ContextPart
{
public:
    TdmLottery();
    ~TdmLottery() override;

    // Opens the database the connection string names, creating it with its tables on first use
    // and upgrading an older file. False with LastError naming the file on any failure; the
    // connection is then closed.
    bool OpenDatabase(const QString& connectString);

    // "Data Source=<file>;Password=<password>", values quoted where they need it. An empty
    // password is left out.
    static QString MakeConnectString(const QString& fileName, const QString& password);
    // False when the string names no data source.
    static bool ParseConnectString(const QString& connectString, QString& fileName, QString& password);

    QStringList ScriptTables() const override;
    // With the key of the open database.
    bool ScriptConnection(QString& fileName, QString& key) override;

private:
    QString m_connectString;
};

// The lottery data module of the context, installed (closed) when it has none yet. The data layer's
// first start-up step calls it; a context made by hand that uses the database calls it itself.
TdmLottery& InstallLotteryModule(AppContext& ctx);
// The lottery data module of the current context; stops the program when none was installed.
TdmLottery& dmLottery();
