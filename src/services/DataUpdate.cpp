#include "services/DataUpdate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryInit.h"
#include "data/LotteryModule.h"
#include "data/ScriptRun.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/WorkThread.h"
#include "engine/filter/PluginRegistry.h"
#include "services/AppPath.h"
#include "services/CodeSignature.h"
#include "services/DBIniFile.h"
#include "services/EnsureDownloaded.h"
#include "services/HttpClient.h"
#include "services/HttpDownloader.h"
#include "services/UpdateJournal.h"

namespace {

    const QString LastUpdateSection = QStringLiteral("sys");
    const QString LastUpdateKey = QStringLiteral("LastUpdate");
    const QString OpenEndDate = QStringLiteral("20990909");

    // The folders of the program, in the spelling its readers use: a place from a packet names
    // them in any letter case, also before they exist.
    const QStringList& programFolders()
    {
        static const QStringList folders = {QStringLiteral("data"),
                                            QStringLiteral("data/pl"),
                                            QStringLiteral("data/mt"),
                                            QStringLiteral("help"),
                                            QStringLiteral("Com"),
                                            QStringLiteral("Com/Flt"),
                                            QStringLiteral("Com/Func"),
                                            QStringLiteral("Matrix"),
                                            QStringLiteral("User")};
        return folders;
    }

    void setError(QString* error, const QString& text)
    {
        if (error) {
            *error = text;
        }
    }

    // Only ASCII letters: the scripts' Chinese texts and full-width letters stay as they are.
    QString asciiLower(QString s)
    {
        for (QChar& c : s) {
            if (c >= u'A' && c <= u'Z') {
                c = QChar(c.unicode() + 32);
            }
        }
        return s;
    }

    QString asciiUpper(QString s)
    {
        for (QChar& c : s) {
            if (c >= u'a' && c <= u'z') {
                c = QChar(c.unicode() - 32);
            }
        }
        return s;
    }

    bool isInside(const QString& path, const QString& root)
    {
        return path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
    }

    bool samePath(const QString& a, const QString& b)
    {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    }

    // The name a folder of the program folder gives an entry: the program's own spelling first, then
    // the entry as it is on the disk (the given spelling when it is there, else the first one of the
    // same letters), else the given name.
    QString entryName(const QString& folder, const QString& relativeFolder, const QString& name)
    {
        const QString relative = relativeFolder.isEmpty() ? name : relativeFolder + u'/' + name;
        for (const QString& own : programFolders()) {
            if (samePath(own, relative)) {
                return own.mid(own.lastIndexOf(u'/') + 1);
            }
        }
        if (QFileInfo::exists(folder + u'/' + name) || QFileInfo(folder + u'/' + name).isSymLink()) {
            return name;
        }
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& entry : entries) {
            if (samePath(entry, name)) {
                return entry;
            }
        }
        return name;
    }

    const QString& NothingAppliedText()
    {
        static const QString s = QStringLiteral("\r\n本次数据更新没有完成，数据没有任何改动。");
        return s;
    }

    // A library or a program by its name: what the loader, the shell or a desktop would run.
    bool isCodeName(const QString& name)
    {
        static const QStringList suffixes = {QStringLiteral(".so"),
                                             QStringLiteral(".dll"),
                                             QStringLiteral(".exe"),
                                             QStringLiteral(".com"),
                                             QStringLiteral(".bat"),
                                             QStringLiteral(".cmd"),
                                             QStringLiteral(".sh"),
                                             QStringLiteral(".bash"),
                                             QStringLiteral(".py"),
                                             QStringLiteral(".run"),
                                             QStringLiteral(".bin"),
                                             QStringLiteral(".appimage"),
                                             QStringLiteral(".desktop"),
                                             QStringLiteral(".sig")};
        const QString lower = name.toLower();
        for (const QString& suffix : suffixes) {
            if (lower.endsWith(suffix)) {
                return true;
            }
        }
        // Versioned libraries: "libx.so.1".
        return lower.contains(QStringLiteral(".so."));
    }

    // The lottery database as configured and as open (they differ when the configured file could not
    // be opened at start), with the files the engine keeps beside it.
    bool isDatabaseFile(const QString& file)
    {
        const QStringList databases = {
            QDir::cleanPath(AppContext::current().appFile(TLotteryInit::DatabaseFile())),
            QDir::cleanPath(dmLottery().conShare().fileName()),
        };
        for (const QString& database : databases) {
            if (!database.isEmpty() &&
                (samePath(file, database) || file.startsWith(database + u'-', Qt::CaseInsensitive))) {
                return true;
            }
        }
        return false;
    }

    // Runs a script file into the run's transaction, which the caller commits or rolls back.
    bool runScriptInto(const QString& file, const QString& shownName, TScriptRun& run, QString* error)
    {
        if (!QFile::exists(file)) {
            setError(error, QStringLiteral("数据文件“%1”不存在！").arg(shownName));
            return false;
        }
        QStringList lines;
        QString why;
        if (!run.ReadScriptFile(file, lines, &why)) {
            setError(error, QStringLiteral("对不起，数据文件“%1”无法执行：%2").arg(shownName, why));
            return false;
        }
        for (QString& line : lines) {
            line = TDataUpdate::ReplaceSQL(line);
        }
        int ran = 0;
        RunBeside([&] {
            ran = run.Run(lines);
        });
        if (run.Stopped() != TScriptRun::Stop::None) {
            setError(error, QStringLiteral("对不起，数据文件“%1”没有执行完：%2").arg(shownName, run.StopText()));
            return false;
        }
        if (ran <= 0) {
            QString text = QStringLiteral("对不起，数据文件“%1”中没有一条更新语句执行成功！").arg(shownName);
            if (!run.LastLineError().isEmpty()) {
                text += QStringLiteral("\r\n") + run.LastLineError();
            }
            setError(error, text);
            return false;
        }
        return true;
    }

    // A record's place must not be a folder: nothing can be put there, and a folder is told as one.
    bool placeIsFolder(const TUpdateFile& record, QString* error)
    {
        if (!QFileInfo(record.file).isDir()) {
            return false;
        }
        setError(error,
                 QStringLiteral("对不起，数据包要把文件“%1”放在一个文件夹的位置，本次数据更新已取消！")
                     .arg(record.localPath));
        return true;
    }

    // Registers a filter plug-in library after its checks: its signature, its description and what
    // the registry can store. False with the reason, naming the library as shown. With taken (the
    // names registered so far in one run, with the library shown for each), a library that describes
    // itself with one of those names is left out rather than replace the other's entry; replaced
    // says which entry of another library it replaced, if any.
    bool registerFilterPlugin(const QString& file,
                              const QString& shown,
                              QString& why,
                              QHash<QString, QString>* taken = nullptr,
                              QString* replaced = nullptr)
    {
        const TCodeSignature::Result check = TCodeSignature::VerifyFile(file);
        if (!check.ok) {
            why = QStringLiteral("过滤插件“%1”没有通过签名校验，未注册：\r\n%2").arg(shown, check.error);
            return false;
        }
        QString failure;
        TDllFltInfo info = TPluginRegistry::GetDllInfo(file, TPluginKind::Filter, &failure);
        if (!failure.isEmpty()) {
            // Its first line is the reason; the rest names the file by its full path.
            why = QStringLiteral("过滤插件“%1”无法装入，未注册：%2")
                      .arg(shown, failure.section(QStringLiteral("\r\n"), 0, 0));
            return false;
        }
        if (!TPluginRegistry::IsValidName(info.Name)) {
            why = QStringLiteral("对不起，“%1”不是正确的过滤插件文件！").arg(shown);
            return false;
        }
        info.FileName = TPluginRegistry::StoredPath(file);
        if (taken && taken->contains(info.Name)) {
            why = QStringLiteral("过滤插件“%1”与本次更新中的“%2”同名（%3），未注册。")
                      .arg(shown, taken->value(info.Name), info.Name);
            return false;
        }
        TDllFltInfo before;
        for (const TDllFltInfo& row : TPluginRegistry::Read(TPluginKind::Filter)) {
            if (row.Name == info.Name) {
                before = row;
            }
        }
        if (!TPluginRegistry::Register(TPluginKind::Filter, info, &failure)) {
            why = QStringLiteral("过滤插件“%1”未注册：%2").arg(shown, failure);
            return false;
        }
        if (taken) {
            taken->insert(info.Name, shown);
        }
        if (replaced && !before.Name.isEmpty() &&
            TPluginRegistry::FullPath(before.FileName) != TPluginRegistry::FullPath(info.FileName)) {
            *replaced = QStringLiteral("过滤插件“%1”（%2）取代了同名插件原来登记的文件“%3”。")
                            .arg(shown, info.Name, QDir::toNativeSeparators(before.FileName));
        }
        return true;
    }

    // One download of a run: a record's file or a plug-in's signature, into the run's folder.
    struct TDownload
    {
        qsizetype record = 0;
        bool signature = false;
        QString address;
        QString file;
    };

    QString runId()
    {
        return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + u'-' +
               QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    bool onConfiguredDatabase()
    {
        const QFileInfo open(dmLottery().conShare().fileName());
        const QFileInfo configured(AppContext::current().appFile(TLotteryInit::DatabaseFile()));
        return dmLottery().conShare().isOpen() && open.exists() &&
               open.canonicalFilePath() == configured.canonicalFilePath();
    }

    // Whether a place (relative to the program folder, "/"-separated) names itself where it resolves:
    // no link on its way leads elsewhere, nor is it another one of the same letters.
    bool resolvesAsNamed(const QString& root, const QString& place)
    {
        QString file;
        return TDataUpdate::LocalFileOf(place, file) && file == QDir::cleanPath(root + u'/' + place);
    }

    // Whether a run may change a place (as resolvesAsNamed takes it) as it stands now, by the
    // packet's rules: a plain file in the data folders, a plug-in library or its signature in the
    // plug-in folder.
    bool placeAllowedNow(const QString& root, const QString& place)
    {
        const QString signature = QStringLiteral(".sig");
        const bool isSignature = place.endsWith(signature, Qt::CaseInsensitive);
        if (!resolvesAsNamed(root, place)) {
            return false;
        }
        TUpdateFile record;
        record.localPath = isSignature ? place.chopped(signature.size()) : place;
        record.file = QDir::cleanPath(root + u'/' + record.localPath);
        if (isSignature && !resolvesAsNamed(root, record.localPath)) {
            return false;
        }
        const QList<int> types =
            isSignature ? QList<int>{TDataUpdate::FilterPlugin} : QList<int>{0, TDataUpdate::FilterPlugin};
        return std::any_of(types.begin(), types.end(), [&record](int type) {
            record.dataType = type;
            return TDataUpdate::PlaceAllowed(record);
        });
    }

    // Whether every place a journal names is one a run may change, by the run's own checks, and the
    // folders it made lie only on their way.
    bool journalAllowed(const TUpdateJournal& journal, const QString& root, QString& why)
    {
        const QStringList targets = journal.Targets();
        const auto refuse = [&why](const QString& place) {
            why = QStringLiteral("其中的文件“%1”要改动“%2”，数据更新不能改动那里")
                      .arg(TUpdateJournal::JournalName(), QDir::toNativeSeparators(place));
            return false;
        };
        for (const QString& target : targets) {
            if (!placeAllowedNow(root, target)) {
                return refuse(target);
            }
        }
        for (const QString& made : journal.MadeFolders()) {
            const bool onTheWay = std::any_of(targets.begin(), targets.end(), [&made](const QString& target) {
                return target.startsWith(made + u'/');
            });
            if (!onTheWay || !resolvesAsNamed(root, made)) {
                return refuse(made);
            }
        }
        return true;
    }

} // namespace

TDataUpdate::ReplyKind TDataUpdate::KindOf(const QString& reply)
{
    if (asciiLower(reply.left(2)) == QStringLiteral("[e")) {
        return ReplyKind::Error;
    }
    if (reply.startsWith(QStringLiteral("<?xml"))) {
        return ReplyKind::Packet;
    }
    return ReplyKind::Unusable;
}

QString TDataUpdate::RequestUrl(const QString& host, const QString& start, const QString& end)
{
    QUrl url(TServerConfig::Url(host, QStringLiteral("data/zc/Update2.asp")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("softid"), QStringLiteral("92"));
    query.addQueryItem(QStringLiteral("LotID"), QStringLiteral("11"));
    query.addQueryItem(QStringLiteral("UpdateStartDate"), start);
    query.addQueryItem(QStringLiteral("UpdateEndDate"), end.isEmpty() ? OpenEndDate : end);
    query.addQueryItem(QStringLiteral("ver"), QStringLiteral("1.7"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool TDataUpdate::ReadPacket(const QString& xml, QList<TUpdateFile>& files, QString* error, int maxRows)
{
    files.clear();
    const QString unusable = QStringLiteral("对不起，数据服务器返回的数据包无法识别！");
    // A text handed in as such: its encoding declaration is not applied again.
    QXmlStreamReader reader(xml);
    QStringList fields;
    const auto field = [&fields](const QString& name) {
        for (const QString& f : std::as_const(fields)) {
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                return f;
            }
        }
        return QString();
    };
    bool root = false;
    bool metadata = false;
    bool rowData = false;
    QList<TUpdateFile> rows;
    // Every place a file of the run goes to, by its letters in any case: a second record for a place
    // would take the first one's file for the file that was there.
    QHash<QString, QString> places;
    // The folders the packet's places make, in the spelling that came first.
    QHash<QString, QString> newFolders;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            metadata = metadata && reader.name() != QStringLiteral("METADATA");
            rowData = rowData && reader.name() != QStringLiteral("ROWDATA");
            continue;
        }
        if (!reader.isStartElement()) {
            continue;
        }
        const QStringView name = reader.name();
        if (!root) {
            if (name != QStringLiteral("DATAPACKET")) {
                break;
            }
            root = true;
        } else if (name == QStringLiteral("METADATA")) {
            metadata = true;
        } else if (metadata && name == QStringLiteral("FIELD")) {
            fields.append(reader.attributes().value(QStringLiteral("attrname")).toString());
        } else if (name == QStringLiteral("ROWDATA")) {
            rowData = true;
        } else if (rowData && name == QStringLiteral("ROW")) {
            const QString dataTypeField = field(QStringLiteral("DataType"));
            const QString urlField = field(QStringLiteral("UpdateURL"));
            const QString pathField = field(QStringLiteral("LocalPath"));
            if (dataTypeField.isEmpty() || urlField.isEmpty() || pathField.isEmpty()) {
                setError(error, unusable + QStringLiteral("\r\n数据包缺少 DataType、UpdateURL 或 LocalPath 字段。"));
                return false;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            const auto value = [&attributes](const QString& key) {
                for (const QXmlStreamAttribute& a : attributes) {
                    if (a.name().compare(key, Qt::CaseInsensitive) == 0) {
                        return a.value().toString();
                    }
                }
                return QString();
            };
            TUpdateFile row;
            row.url = value(urlField).trimmed();
            if (row.url.isEmpty()) {
                continue;
            }
            row.dataType = value(dataTypeField).trimmed().toInt();
            row.localPath = value(pathField);
            if (rows.size() >= maxRows) {
                setError(error, QStringLiteral("对不起，数据包中的文件超过 %1 个，本次数据更新已取消！").arg(maxRows));
                return false;
            }
            QString why;
            if (!LocalFileOf(row.localPath, row.file, &why, &newFolders) || !PlaceAllowed(row, &why)) {
                setError(error, why);
                return false;
            }
            if (row.dataType != SqlScript) {
                QStringList targets = {row.file};
                if (row.dataType == FilterPlugin) {
                    targets.append(TCodeSignature::SignatureFileOf(row.file));
                }
                for (const QString& target : std::as_const(targets)) {
                    const QString key = target.toCaseFolded();
                    if (places.contains(key)) {
                        setError(error,
                                 QStringLiteral("对不起，数据包中的“%1”和“%2”是同一个文件，本次数据更新已取消！")
                                     .arg(places.value(key), row.localPath));
                        return false;
                    }
                    places.insert(key, row.localPath);
                }
            }
            rows.append(row);
        }
    }
    if (reader.hasError() || !root) {
        setError(error, reader.hasError() ? unusable + QStringLiteral("\r\n") + reader.errorString() : unusable);
        return false;
    }
    files = rows;
    return true;
}

bool TDataUpdate::LocalFileOf(const QString& localPath, QString& file, QString* error, QHash<QString, QString>* folders)
{
    file.clear();
    const QString refused =
        QStringLiteral("对不起，数据包中的文件位置“%1”不在程序文件夹内，本次数据更新已取消！").arg(localPath);
    QString path = localPath.trimmed();
    path.replace(u'\\', u'/');
    const bool absolute = path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':');
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    if (absolute || parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
        setError(error, refused);
        return false;
    }
    const QString root = QDir::cleanPath(AppContext::current().programFolder());
    QString full = root;
    QString relative;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString name = entryName(full, relative, parts[i]);
        const QString path = relative.isEmpty() ? name : relative + u'/' + name;
        if (folders && i + 1 < parts.size() && !QFileInfo::exists(full + u'/' + name) &&
            !QFileInfo(full + u'/' + name).isSymLink()) {
            // A folder still to be made: the first spelling of the packet stands.
            name = folders->value(path.toCaseFolded(), name);
            folders->insert(path.toCaseFolded(), name);
        }
        full += u'/' + name;
        relative = relative.isEmpty() ? name : relative + u'/' + name;
    }
    full = QDir::cleanPath(full);
    if (!isInside(full, root) || full == root) {
        setError(error, refused);
        return false;
    }
    // A link on the way (or the file itself) must not lead out of the program folder.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString probe = full;
    while (!QFileInfo(probe).exists() && probe != root) {
        if (QFileInfo(probe).isSymLink()) {
            // A link whose target is missing: where a write would land is not known.
            setError(error, refused);
            return false;
        }
        probe = QFileInfo(probe).path();
    }
    if (!canonicalRoot.isEmpty() && !isInside(QFileInfo(probe).canonicalFilePath(), canonicalRoot)) {
        setError(error, refused);
        return false;
    }
    // The place is where its folder leads: through a link inside the program folder ("data/up"
    // leading to ".."), "data/up/lantu.ini" is the settings file and is judged as that. The entry
    // itself stays as named: a file put there replaces a link, it does not write through it.
    if (!canonicalRoot.isEmpty()) {
        const QString folder = QFileInfo(full).path();
        QString existing = folder;
        while (!QFileInfo::exists(existing) && existing != root) {
            existing = QFileInfo(existing).path();
        }
        const QString resolved =
            QFileInfo(existing).canonicalFilePath() + folder.mid(existing.size()) + u'/' + QFileInfo(full).fileName();
        if (!isInside(resolved, canonicalRoot) || resolved == canonicalRoot) {
            setError(error, refused);
            return false;
        }
        full = root + resolved.mid(canonicalRoot.size());
    }
    file = full;
    return true;
}

QString TDataUpdate::ReplaceSQL(const QString& line)
{
    QString s = asciiLower(line.trimmed());
    s.replace(QStringLiteral("flid"), QStringLiteral("LotIssue"));
    return asciiUpper(s);
}

bool TDataUpdate::RunScriptFile(const QString& file, QString* error)
{
    TScriptRun run(dmLottery());
    QString why;
    if (!run.Begin(&why)) {
        setError(error, why);
        return false;
    }
    return runScriptInto(file, QDir::toNativeSeparators(file), run, error) && run.Commit(error);
}

bool TDataUpdate::PlaceAllowed(const TUpdateFile& record, QString* error)
{
    const QString& file = record.file;
    const QString root = QDir::cleanPath(AppContext::current().programFolder());
    const QStringList parts = QDir(root).relativeFilePath(file).split(u'/', Qt::SkipEmptyParts);
    const QString name = parts.isEmpty() ? QString() : parts.last();
    const QString& shown = record.localPath;
    if (record.dataType == SqlScript) {
        return true;
    }
    if (record.dataType == FilterPlugin) {
        const QString folder = TPluginRegistry::FolderName(TPluginKind::Filter);
        if (parts.size() == folder.count(u'/') + 2 && samePath(parts.mid(0, parts.size() - 1).join(u'/'), folder) &&
            name.endsWith(QStringLiteral(".so"), Qt::CaseInsensitive) && name.size() > 3) {
            return true;
        }
        setError(error,
                 QStringLiteral("对不起，数据包要把过滤插件放到“%1”，插件只能放在 %2 中，本次数据更新已取消！")
                     .arg(shown, QDir::toNativeSeparators(TPluginRegistry::FolderName(TPluginKind::Filter))));
        return false;
    }
    const QString first = parts.size() > 1 ? parts.first().toLower() : QString();
    const bool dataPlace = first == QLatin1StringView("data") || first == QLatin1StringView("help");
    if (!dataPlace || isDatabaseFile(QDir::cleanPath(file)) || isCodeName(name)) {
        setError(error,
                 QStringLiteral("对不起，数据包要替换文件“%1”，数据文件只能放在 data 或 help 文件夹中，且不能是数据库、"
                                "签名、程序或插件，本次数据更新已取消！")
                     .arg(shown));
        return false;
    }
    return true;
}

bool TDataUpdate::IsDataContent(const QString& downloaded, const TUpdateFile& record, QString* error)
{
    const QString& place = record.file;
    QFile f(downloaded);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly)) {
        head = f.read(4);
    }
    const bool program = head.startsWith("\x7F"
                                         "ELF") ||
                         head.startsWith("#!") || head.startsWith("MZ");
    if (placeIsFolder(record, error)) {
        return false;
    }
    const QFileInfo existing(place);
    if (program || (existing.exists() && existing.isExecutable())) {
        setError(
            error,
            QStringLiteral("对不起，数据包中的“%1”是程序，不是数据文件，本次数据更新已取消！").arg(record.localPath));
        return false;
    }
    return true;
}

bool TDataUpdate::RegisterFilterPlugin(const QString& file, QString* error)
{
    QString why;
    if (!registerFilterPlugin(file, QDir::toNativeSeparators(file), why)) {
        setError(error, why);
        return false;
    }
    return true;
}

QString TDataUpdate::GetDataLastUpdate(const QString& kind)
{
    const TDBIniFile* ini = UserIni();
    return ini ? ini->ReadString(LastUpdateSection, LastUpdateKey + kind, QString()) : QString();
}

bool TDataUpdate::SetDataLastUpdate(const QString& value, const QString& kind)
{
    TDBIniFile* ini = UserIni();
    const QString text =
        value.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) : value;
    return ini && ini->WriteString(LastUpdateSection, LastUpdateKey + kind, text);
}

QDate TDataUpdate::SmartStartDate(const QDate& today, const QString& lastUpdate, double lastMediaEndTime)
{
    QDate start = QDate::fromString(lastUpdate.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    if (!start.isValid()) {
        // No update kept (or an unreadable one): from the day before the newest media tips.
        start = lastMediaEndTime > 0 ? DayNumber::toDate(lastMediaEndTime - 1) : today.addDays(-90);
    }
    if (start < today) {
        start = start.addDays(1);
    }
    return start;
}

QDate TDataUpdate::SmartStartDate(const QDate& today)
{
    const QString last = GetDataLastUpdate();
    double mediaEnd = 0;
    if (!QDate::fromString(last.trimmed().left(8), QStringLiteral("yyyyMMdd")).isValid()) {
        const QString issue = TLotIssueOne::GetLastMediaIssue();
        if (!issue.isEmpty()) {
            mediaEnd = TLotIssueOne::GetIssueEndTime(issue);
        }
    }
    return SmartStartDate(today, last, mediaEnd);
}

bool TDataUpdate::RangeOf(TUpdateRange kind, const QDate& today, QDate& start, QDate& end)
{
    switch (kind) {
    case TUpdateRange::Smart:
        start = SmartStartDate(today);
        break;
    case TUpdateRange::Today:
        start = today;
        break;
    case TUpdateRange::Week:
        start = today.addDays(-7);
        break;
    case TUpdateRange::Month:
        start = today.addDays(-30);
        break;
    case TUpdateRange::Custom:
        return false;
    }
    end = today;
    return true;
}

bool TDataUpdate::Run(const QString& start,
                      const QString& end,
                      const TDataUpdateSteps& steps,
                      QString* error,
                      QString* notice,
                      const TDataUpdateLimits& limits)
{
    setError(error, QString());
    setError(notice, QString());
    if (TServerConfig::DataHost().isEmpty()) {
        setError(error, TServerConfig::NotConfiguredText(TServerConfig::DataHostKey()));
        return false;
    }
    // The lock is held until the run's folder is gone again (it outlives everything below).
    const QString root = QDir::cleanPath(AppContext::current().programFolder());
    TUpdateLock lock(root);
    QString why;
    switch (lock.Take(&why)) {
    case TUpdateLock::State::Held:
        break;
    case TUpdateLock::State::Busy:
        setError(error, BusyText());
        return false;
    case TUpdateLock::State::Failed:
        // The reason names the lock file.
        setError(error,
                 QStringLiteral("对不起，无法锁定程序文件夹，本次数据更新已取消，数据没有任何改动。\r\n%1").arg(why));
        return false;
    }
    QString recovered;
    if (!recoverLocked(root, &why, &recovered)) {
        setError(error, why);
        return false;
    }
    const bool ok = runLocked(root, start, end, steps, error, notice, limits);
    // Said once, with whatever the run ended with.
    QString* told = ok ? notice : error;
    if (!recovered.isEmpty() && told) {
        *told = told->isEmpty() ? recovered : recovered + QStringLiteral("\r\n\r\n") + *told;
    }
    return ok;
}

bool TDataUpdate::runLocked(const QString& root,
                            const QString& start,
                            const QString& end,
                            const TDataUpdateSteps& steps,
                            QString* error,
                            QString* notice,
                            const TDataUpdateLimits& limits)
{
    QString why;
    const auto cancelled = [&steps] {
        return steps.cancel && steps.cancel->load();
    };
    const QString reply =
        steps.fetchText ? steps.fetchText(RequestUrl(TServerConfig::DataHost(), start, end)) : QString();
    const ReplyKind kind = KindOf(reply);
    SetServerAnswer(kind == ReplyKind::Unusable ? QString() : reply);
    if (cancelled()) {
        setError(error, CancelledText());
        return false;
    }
    switch (kind) {
    case ReplyKind::Error:
        setError(error, reply);
        return false;
    case ReplyKind::Unusable:
        setError(error, NetworkFailureText());
        return false;
    case ReplyKind::Packet:
        break;
    }
    QList<TUpdateFile> files;
    if (!ReadPacket(reply, files, error, limits.maxRows)) {
        return false;
    }
    TUpdateJournal journal(root);
    // Whatever the run ends with, nothing it fetched stays; what it put in place goes with its journal
    // once it is kept or put back.
    struct FolderGuard
    {
        const TUpdateJournal& journal;
        ~FolderGuard()
        {
            journal.RemoveStaged();
        }
    } folderGuard{journal};

    QStringList shown;
    QList<TDownload> downloads;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TUpdateFile& f = files[i];
        shown.append(QDir::toNativeSeparators(f.file));
        downloads.append({i, false, f.url, journal.StagedFile(int(i))});
        if (f.dataType == FilterPlugin) {
            downloads.append(
                {i, true, SignatureAddressOf(f.url), TCodeSignature::SignatureFileOf(journal.StagedFile(int(i)))});
        }
    }
    if (steps.listed) {
        steps.listed(shown);
    }

    // The downloads share one total, which the disk must hold besides a reserve.
    // A disk that does not say what it has left is bounded by the total alone.
    const auto freeBytes = [&steps, &root]() -> qint64 {
        if (steps.freeBytes) {
            return steps.freeBytes();
        }
        const QStorageInfo storage(root);
        return storage.isValid() ? storage.bytesAvailable() : -1;
    };
    const qint64 freeAtStart = freeBytes();
    const qint64 available = freeAtStart >= 0 ? freeAtStart : limits.maxRunBytes + limits.diskReserveBytes;
    const qint64 budget = qMin(limits.maxRunBytes, available - limits.diskReserveBytes);
    const QString overTotal =
        budget < limits.maxRunBytes
            ? QStringLiteral("对不起，程序文件夹所在的磁盘空间不足（本次更新的文件须留出 %1 MB 的空间），"
                             "本次数据更新已取消，数据没有任何改动。")
                  .arg(limits.diskReserveBytes >> 20)
            : QStringLiteral("对不起，本次数据更新的文件合计超过 %1 MB，本次数据更新已取消，数据没有任何改动。")
                  .arg(limits.maxRunBytes >> 20);
    if (!downloads.isEmpty() && budget <= 0) {
        setError(error, overTotal);
        return false;
    }
    // A file that cannot be kept here is this machine's failure, not the download's.
    const QString notKept = QStringLiteral("对不起，下载的文件无法保存到程序文件夹的“%1”中，本次数据更新已取消，"
                                           "数据没有任何改动。请确认程序文件夹可以写入、磁盘没有写满。")
                                .arg(TUpdateJournal::FolderName());
    if (!downloads.isEmpty() && !QDir().mkpath(QFileInfo(journal.StagedFile(0)).path())) {
        setError(error, notKept);
        return false;
    }
    qint64 used = 0;
    QStringList missing;
    bool stopped = false;
    for (qsizetype d = 0; d < downloads.size() && !stopped; ++d) {
        const TDownload& download = downloads[d];
        if (cancelled()) {
            stopped = true;
            break;
        }
        if (steps.downloading) {
            steps.downloading(int(d + 1), int(downloads.size()));
        }
        const qint64 cap = qMin(THttpDownloader::MaxFileBytes, budget - used);
        if (cap <= 0) {
            setError(error, overTotal);
            return false;
        }
        const TDownloadResult result =
            steps.downloadFile ? steps.downloadFile(download.address, download.file, cap) : TDownloadResult();
        if (result.ok()) {
            used += QFileInfo(download.file).size();
            continue;
        }
        QFile::remove(download.file);
        if (result.kind == TDownloadResult::Kind::Cancelled) {
            stopped = true;
        } else if (result.kind == TDownloadResult::Kind::TooLarge && cap < THttpDownloader::MaxFileBytes) {
            setError(error, overTotal);
            return false;
        } else if (result.kind == TDownloadResult::Kind::Local && !THttpClient::Aborting() &&
                   THttpClient::IsAllowedUrl(QUrl(download.address.trimmed()))) {
            setError(error, notKept);
            return false;
        } else if (!download.signature) {
            // A signature that did not arrive leaves its plug-in out, below.
            missing.append(files[download.record].localPath);
        }
    }
    if (stopped || cancelled()) {
        setError(error, CancelledText());
        return false;
    }

    // Everything must have arrived and passed its checks before anything is applied.
    if (!missing.isEmpty()) {
        setError(error,
                 QStringLiteral("对不起，以下数据文件没有下载成功，本次数据更新没有完成，数据没有任何改动：\r\n") +
                     missing.join(QStringLiteral("\r\n")));
        return false;
    }
    QStringList leftOut;
    QList<qsizetype> applied;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TUpdateFile& f = files[i];
        const QString file = journal.StagedFile(int(i));
        if (f.dataType == FilterPlugin) {
            // An unverified plug-in is left out; the data of the run still comes.
            const TCodeSignature::Result check =
                TCodeSignature::VerifyFile(file, TCodeSignature::SignatureFileOf(file), TServerConfig::CodeSignKey());
            if (!check.ok) {
                leftOut.append(
                    QStringLiteral("过滤插件“%1”没有通过签名校验，未安装：%2").arg(f.localPath, check.error));
                continue;
            }
            if (placeIsFolder(f, error)) {
                return false;
            }
        } else if (f.dataType != SqlScript && !IsDataContent(file, f, error)) {
            return false;
        }
        applied.append(i);
    }

    // The scripts run in one transaction; then the files go to their places keeping what was there
    // and the plug-ins are registered, under the journal; only when all of it worked is the
    // transaction committed, with the run's mark that tells a later start it was.
    // The scripts may grow the database by what the disk has left after the downloads, less the
    // reserve.
    TScriptLimits scriptLimits = limits.scripts;
    if (const qint64 free = freeBytes(); free >= 0) {
        scriptLimits.diskRoomBytes = qMax(qint64(0), free - limits.diskReserveBytes);
    }
    TScriptRun scripts(dmLottery(), scriptLimits);
    scripts.SetCancelFlag(steps.cancel);
    if (!scripts.Begin(&why)) {
        setError(error, QStringLiteral("无法打开数据库，本次数据更新没有完成：%1").arg(why));
        return false;
    }
    // The text says what became of the data: after a cancel, whatever stopped the run, the cancel.
    const auto abandon = [&](const QString& text) {
        scripts.Rollback();
        const bool cancel = cancelled();
        if (!journal.Undo()) {
            setError(error,
                     cancel
                         ? QStringLiteral("数据更新已取消，但被替换的文件暂时无法全部恢复，程序下次启动时会再次恢复。")
                         : text + QStringLiteral("\r\n本次数据更新没有完成，被替换的文件暂时无法恢复，"
                                                 "程序下次启动时会再次恢复。"));
            return false;
        }
        setError(error, cancel ? CancelledText() : text + NothingAppliedText());
        return false;
    };
    QList<qsizetype> plugins;
    for (qsizetype n = 0; n < applied.size(); ++n) {
        const qsizetype i = applied[n];
        const TUpdateFile& f = files[i];
        if (steps.applying) {
            steps.applying(int(i + 1));
        }
        if (f.dataType == SqlScript) {
            if (!runScriptInto(journal.StagedFile(int(i)), f.localPath, scripts, &why)) {
                return abandon(why);
            }
        } else if (f.dataType == FilterPlugin) {
            plugins.append(i);
        }
    }
    if (cancelled()) {
        return abandon(CancelledText());
    }
    journal.Begin(runId(), DateText(QDate::currentDate()));
    QHash<qsizetype, QList<int>> entriesOf;
    QList<qsizetype> recordOf;
    for (const qsizetype i : std::as_const(applied)) {
        const TUpdateFile& f = files[i];
        if (f.dataType == SqlScript) {
            continue;
        }
        const QString staged = journal.StagedFile(int(i));
        if (f.dataType == FilterPlugin) {
            // The signature first: a library in place is taken as checked.
            entriesOf[i].append(
                journal.Add(TCodeSignature::SignatureFileOf(staged), TCodeSignature::SignatureFileOf(f.file)));
            recordOf.append(i);
        }
        entriesOf[i].append(journal.Add(staged, f.file));
        recordOf.append(i);
    }
    // The folders may have changed since the packet was read (a link made meanwhile): each place is
    // judged again as it is now, just before its file goes there, and what is there again for a plain
    // file.
    const auto judgeAgain = [&](int entry, const QString& target, QString* failure) {
        const qsizetype i = recordOf.value(entry, -1);
        if (i < 0 || !placeAllowedNow(root, target)) {
            setError(
                failure,
                QStringLiteral("对不起，数据包中的文件“%1”的位置在检查之后被改动了，现在指向数据更新不能改动的地方。")
                    .arg(i < 0 ? QDir::toNativeSeparators(target) : files[i].localPath));
            return false;
        }
        if (files[i].dataType != FilterPlugin && !IsDataContent(journal.StagedFile(int(i)), files[i], failure)) {
            return false;
        }
        if (steps.placing) {
            steps.placing(int(i + 1));
        }
        return true;
    };
    if (!journal.PlaceAll(&why, judgeAgain)) {
        return abandon(why);
    }

    // Each plug-in is registered after its checks; one that cannot be is taken out again, alone.
    if (!plugins.isEmpty()) {
        if (!journal.KeepSettings(MainIni().GetLines().join(QStringLiteral("\r\n")), &why)) {
            return abandon(why);
        }
        QList<int> unplaced;
        QHash<QString, QString> taken;
        MainIni().BeginUpdate();
        for (const qsizetype i : std::as_const(plugins)) {
            const TUpdateFile& f = files[i];
            QString replaced;
            if (!registerFilterPlugin(f.file, f.localPath, why, &taken, &replaced)) {
                leftOut.append(why);
                unplaced += entriesOf.value(i);
            } else if (!replaced.isEmpty()) {
                leftOut.append(replaced);
            }
        }
        if (!MainIni().Commit(&why)) {
            return abandon(QStringLiteral("无法写入设置文件：%1").arg(why));
        }
        if (!unplaced.isEmpty() && !journal.Unplace(unplaced, &why)) {
            return abandon(why);
        }
    }
    if (steps.placed) {
        steps.placed();
    }
    if (!scripts.Commit(&why, journal.RunId())) {
        return abandon(cancelled() ? CancelledText() : QStringLiteral("本次数据更新没有完成：%1").arg(why));
    }
    // The mark goes only with the journal: a journal without it would have the next start put back
    // what the run brought. One that stays is finished by the next start.
    const QString mark = journal.RunId();
    if (journal.Finish()) {
        TScriptRun::DropRunMark(dmLottery().conShare(), mark);
    }
    setError(notice, leftOut.join(QStringLiteral("\r\n")));
    if (!SetDataLastUpdate(DateText(QDate::currentDate()))) {
        setError(error, QStringLiteral("数据已更新，但无法保存本次数据更新的日期。"));
        return false;
    }
    return true;
}

bool TDataUpdate::Recover(QString* error, QString* notice)
{
    setError(notice, QString());
    const QString root = QDir::cleanPath(AppContext::current().programFolder());
    TUpdateLock lock(root);
    QString why;
    switch (lock.Take(&why)) {
    case TUpdateLock::State::Held:
        break;
    case TUpdateLock::State::Busy:
        // Another program's run is going on: its folder is its own.
        return true;
    case TUpdateLock::State::Failed:
        if (!QFileInfo::exists(TUpdateJournal(root).Folder())) {
            return true;
        }
        setError(error,
                 QStringLiteral("上次数据更新没有完成，但无法锁定程序文件夹，本次启动没有恢复它。\r\n%1\r\n"
                                "排除这个问题后重新启动程序，即可恢复。")
                     .arg(why));
        return false;
    }
    return recoverLocked(root, error, notice);
}

bool TDataUpdate::recoverLocked(const QString& root, QString* error, QString* notice)
{
    TUpdateJournal journal(root);
    const QString& folder = TUpdateJournal::FolderName();
    // The way out of a run folder that cannot be used: aside, whole, and nothing done after it.
    const auto moveAside = [&](const QString& reason) {
        QString name;
        if (!journal.MoveAside(name)) {
            setError(error,
                     QStringLiteral("上次数据更新留下的“%1”无法使用（%2），也无法改名。请关闭程序，把程序文件夹中的"
                                    "“%1”改名或移走，然后重新启动程序。")
                         .arg(folder, reason));
            return false;
        }
        setError(
            notice,
            QStringLiteral("上次数据更新留下的“%1”无法使用（%2）。程序没有按它改动任何文件，已把它改名为“%3”，"
                           "其中的内容都保留着。如果赔率或媒体数据有问题，请重新更新数据；不再需要时可以删除“%3”。")
                .arg(folder, reason, name));
        return true;
    };
    if (!journal.FolderUsable()) {
        return moveAside(QStringLiteral("它不是文件夹"));
    }
    if (!journal.Exists()) {
        // Nothing was placed: what a run fetched goes.
        journal.RemoveFolder();
        return true;
    }
    QString why;
    if (!journal.Load(&why) || !journalAllowed(journal, root, why)) {
        return moveAside(why);
    }
    const std::optional<bool> committed =
        onConfiguredDatabase() ? TScriptRun::HasRunMark(dmLottery().conShare(), journal.RunId()) : std::nullopt;
    if (!committed) {
        setError(error, QStringLiteral("上次数据更新没有完成，需要打开数据库才能恢复，请在数据库可用时重新启动程序。"));
        return false;
    }
    if (*committed) {
        // The commit made it: the files in place belong to it. A journal that cannot go is put aside
        // with its folder, so that no later start takes the run for one to put back.
        if (!journal.Finish()) {
            QString name;
            if (!journal.MoveAside(name)) {
                setError(error,
                         QStringLiteral("上次数据更新已经完成，但程序文件夹中的“%1”无法删除，也无法改名。请关闭程序，"
                                        "删除程序文件夹中的“%1”，然后重新启动程序。")
                             .arg(folder));
                return false;
            }
            setError(notice,
                     QStringLiteral("上次数据更新已经完成，但程序文件夹中的“%1”无法删除，已把它改名为“%2”，可以删除。")
                         .arg(folder, name));
        }
        TScriptRun::DropRunMark(dmLottery().conShare(), journal.RunId());
        if (!journal.Day().isEmpty()) {
            SetDataLastUpdate(journal.Day());
        }
    } else if (!journal.Undo()) {
        setError(error, QStringLiteral("上次数据更新没有完成，被替换的文件暂时无法恢复，程序下次启动时会再次恢复。"));
        return false;
    }
    return true;
}

const QString& TDataUpdate::SuccessText()
{
    static const QString s = QStringLiteral("恭喜，本次赔率及媒体数据下载成功！");
    return s;
}

const QString& TDataUpdate::CancelledText()
{
    static const QString s = QStringLiteral("数据更新已取消，本次没有更改数据。");
    return s;
}

const QString& TDataUpdate::BusyText()
{
    static const QString s =
        QStringLiteral("对不起，另一个程序正在更新这个程序文件夹中的数据，请等它完成后再试，本次数据更新已取消！");
    return s;
}

QString TDataUpdate::DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

namespace {

    TDataUpdateState& dataUpdateState()
    {
        auto* state = AppContext::current().part<TDataUpdateState>();
        if (!state) {
            qFatal("TDataUpdate: no data-update state in the context; the services' start-up step installs it "
                   "(InstallServicesParts).");
        }
        return *state;
    }

} // namespace

QString TDataUpdate::ServerAnswer()
{
    return dataUpdateState().serverAnswer;
}

bool TDataUpdate::HasServerAnswer()
{
    return !ServerAnswer().isEmpty();
}

void TDataUpdate::SetServerAnswer(const QString& reply)
{
    dataUpdateState().serverAnswer = reply;
}
