#include "data/LotterySchema.h"

#include "data/Database.h"

namespace {

    // Version 1. Unique keys are declared in the tables, so that running this over a file whose
    // tables already exist never fails on old rows; the other indexes only speed up lookups.
    const char* const Version1Script = R"SQL(
CREATE TABLE IF NOT EXISTS FL_Issue (
    LotIssue TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
    EndTime TEXT,
    Result TEXT,
    Result2 TEXT,
    Sale INTEGER,
    Bonus1 INTEGER,
    Bonus2 INTEGER,
    Bonus3 INTEGER,
    Count1 INTEGER,
    Count2 INTEGER,
    Count3 INTEGER,
    Memo TEXT
);

CREATE TABLE IF NOT EXISTS FL_Player (
    LotIssue TEXT NOT NULL COLLATE NOCASE,
    ItemID INTEGER NOT NULL,
    MatchID INTEGER DEFAULT 0,
    HostTeam TEXT COLLATE NOCASE,
    VisitTeam TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS FL_Player_Issue ON FL_Player (LotIssue, ItemID);

CREATE TABLE IF NOT EXISTS FL_LossRatio (
    OID INTEGER PRIMARY KEY,
    LotIssue TEXT NOT NULL COLLATE NOCASE,
    PubCompany INTEGER,
    LossRatio TEXT,
    PubDate TEXT,
    LossRatioAvg REAL,
    FirstShot INTEGER,
    SecondShot INTEGER,
    ThirdShot INTEGER
);
CREATE INDEX IF NOT EXISTS FL_LossRatio_Issue ON FL_LossRatio (LotIssue, PubCompany);

CREATE TABLE IF NOT EXISTS FL_MediaCommend (
    LotIssue TEXT NOT NULL COLLATE NOCASE,
    MediaName TEXT NOT NULL COLLATE NOCASE,
    Commend TEXT,
    MatchNum INTEGER,
    FsCount INTEGER,
    UNIQUE (LotIssue, MediaName)
);
CREATE INDEX IF NOT EXISTS FL_MediaCommend_Name ON FL_MediaCommend (MediaName);

CREATE TABLE IF NOT EXISTS FT_MatchInfo (
    MatchID INTEGER PRIMARY KEY,
    HostTeam INTEGER,
    VisitTeam INTEGER,
    MatchDate TEXT,
    Winning INTEGER,
    Losing INTEGER,
    Result310 INTEGER,
    MatchType INTEGER,
    LeagueSeason INTEGER,
    LeagueRound INTEGER
);
CREATE INDEX IF NOT EXISTS FT_MatchInfo_Round ON FT_MatchInfo (MatchType, LeagueSeason, LeagueRound);
CREATE INDEX IF NOT EXISTS FT_MatchInfo_Date ON FT_MatchInfo (MatchDate);
CREATE INDEX IF NOT EXISTS FT_MatchInfo_Host ON FT_MatchInfo (HostTeam);
CREATE INDEX IF NOT EXISTS FT_MatchInfo_Visit ON FT_MatchInfo (VisitTeam);

CREATE TABLE IF NOT EXISTS FT_Teams (
    TeamID INTEGER PRIMARY KEY,
    TeamName TEXT COLLATE NOCASE,
    TeamSimpName TEXT COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS FT_MatchType (
    TypeID INTEGER PRIMARY KEY,
    TypeName TEXT COLLATE NOCASE,
    ShortName TEXT COLLATE NOCASE,
    Selected INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS BetInfo (
    BetID INTEGER PRIMARY KEY,
    BetName TEXT COLLATE NOCASE
);
)SQL";

    struct AddedColumn
    {
        const char* name;
        const char* definition;
    };

    // Version 2: the statistics columns of the odds table, each added only when missing.
    const AddedColumn OddsColumns[] = {
        {"BetMult", "REAL DEFAULT 0"},
        {"ProbID", "INTEGER DEFAULT 0"},
        {"ProbZone", "INTEGER DEFAULT 0"},
        {"BonusExp", "REAL"},
        {"BonusExpZone", "INTEGER"},
        {"WorthyVal", "REAL"},
    };

    // SQLite column names ignore letter case, so a column is there whatever its spelling.
    bool hasColumn(Database& db, const QString& table, const QString& column, bool* ok)
    {
        Statement st = db.prepare(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        bool found = false;
        while (st.next()) {
            if (st.text(1).compare(column, Qt::CaseInsensitive) == 0) {
                found = true;
            }
        }
        *ok = !st.hasError();
        if (!*ok) {
            db.setLastError(st.errorString());
        }
        return found;
    }

    bool addOddsColumns(Database& db, QString* error)
    {
        for (const AddedColumn& c : OddsColumns) {
            bool ok = false;
            const QString name = QString::fromLatin1(c.name);
            if (hasColumn(db, QStringLiteral("FL_LossRatio"), name, &ok)) {
                continue;
            }
            if (!ok || !db.exec(QStringLiteral("ALTER TABLE FL_LossRatio ADD COLUMN %1 %2")
                                    .arg(name, QString::fromLatin1(c.definition)))) {
                *error = QStringLiteral("无法给赔率表添加字段 %1：%2").arg(name, db.lastError());
                return false;
            }
        }
        return true;
    }

    // Version 3.
    const char* const UpdateRunScript = "CREATE TABLE IF NOT EXISTS UpdateRun (RunID TEXT NOT NULL PRIMARY KEY)";

} // namespace

bool LotterySchema::Upgrade(Database& db, QString* error)
{
    QString dummy;
    if (!error) {
        error = &dummy;
    }
    const int version = db.userVersion();
    if (version > CurrentVersion) {
        *error = QStringLiteral("数据库文件来自更新版本的程序（格式 %1，本程序只认识到格式 %2）")
                     .arg(version)
                     .arg(CurrentVersion);
        return false;
    }
    if (version == CurrentVersion) {
        return true;
    }

    TransactionGuard tx(db);
    if (!tx.isActive()) {
        *error = db.lastError();
        return false;
    }
    if (version < 1 && !CreateVersion1(db, error)) {
        return false;
    }
    if (version < 2 && !addOddsColumns(db, error)) {
        return false;
    }
    if (version < 3 && !db.exec(QString::fromLatin1(UpdateRunScript))) {
        *error = QStringLiteral("无法建立数据表 UpdateRun：%1").arg(db.lastError());
        return false;
    }
    if (!db.setUserVersion(CurrentVersion) || !tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

bool LotterySchema::CreateVersion1(Database& db, QString* error)
{
    if (!db.execScript(QString::fromUtf8(Version1Script))) {
        if (error) {
            *error = QStringLiteral("无法建立数据表：%1").arg(db.lastError());
        }
        return false;
    }
    return true;
}

const QStringList& LotterySchema::TableNames()
{
    static const QStringList names = {
        QStringLiteral("FL_Issue"),
        QStringLiteral("FL_Player"),
        QStringLiteral("FL_LossRatio"),
        QStringLiteral("FL_MediaCommend"),
        QStringLiteral("FT_MatchInfo"),
        QStringLiteral("FT_Teams"),
        QStringLiteral("FT_MatchType"),
        QStringLiteral("BetInfo"),
    };
    return names;
}

const QString& LotterySchema::UpdateRunTable()
{
    static const QString s = QStringLiteral("UpdateRun");
    return s;
}

QString LotterySchema::CanonicalTableName(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (const QString& table : TableNames()) {
        if (table.compare(trimmed, Qt::CaseInsensitive) == 0) {
            return table;
        }
    }
    return QString();
}

bool LotterySchema::HasIssueColumn(const QString& canonicalTable)
{
    return canonicalTable == QLatin1StringView("FL_Issue") || canonicalTable == QLatin1StringView("FL_Player") ||
           canonicalTable == QLatin1StringView("FL_LossRatio") ||
           canonicalTable == QLatin1StringView("FL_MediaCommend");
}
