#include "services/DataUpdate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <optional>

#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "data/ScriptRun.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/WorkThread.h"
#include "engine/filter/PluginRegistry.h"
#include "services/AppPath.h"
#include "services/CodeSignature.h"
#include "services/DBIniFile.h"
#include "services/EnsureDownloaded.h"
#include "services/HttpDownloader.h"

namespace {

    const QString LastUpdateSection = QStringLiteral("sys");
    const QString LastUpdateKey = QStringLiteral("LastUpdate");
    const QString OpenEndDate = QStringLiteral("20990909");
    // A file is fetched beside its place and moved there only once it arrived (and, for code, passed
    // the signature check), so a failed download leaves the file that was there.
    const QString StagedSuffix = QStringLiteral(".download");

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

    // Files put in place by a run, with what was there before, until the run is kept or undone.
    class TFilePlacement
    {
    public:
        ~TFilePlacement()
        {
            Undo();
        }

        // Moves from onto to (same folder), keeping the file that was there beside it.
        bool Place(const QString& from, const QString& to)
        {
            Entry entry{to, to + QStringLiteral(".old"), QFile::exists(to)};
            QFile::remove(entry.backup);
            if (entry.hadOld && !QFile::rename(to, entry.backup)) {
                return false;
            }
            if (!QFile::rename(from, to)) {
                if (entry.hadOld) {
                    QFile::rename(entry.backup, to);
                }
                return false;
            }
            m_entries.append(entry);
            return true;
        }

        // Puts back what was there, last placed first.
        void Undo()
        {
            for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
                const Entry& e = m_entries[i];
                QFile::remove(e.target);
                if (e.hadOld) {
                    QFile::rename(e.backup, e.target);
                }
            }
            m_entries.clear();
        }

        void Keep()
        {
            for (const Entry& e : std::as_const(m_entries)) {
                QFile::remove(e.backup);
            }
            m_entries.clear();
        }

    private:
        struct Entry
        {
            QString target;
            QString backup;
            bool hadOld = false;
        };
        QList<Entry> m_entries;
    };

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

    bool execSqlFile(const QString& file, const QString& shownName, TScriptRun& run, QString* error)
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

    QString staged(const QString& file)
    {
        return file + StagedSuffix;
    }

    QString nativePath(const TUpdateFile& f)
    {
        return QDir::toNativeSeparators(f.file);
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

bool TDataUpdate::ReadPacket(const QString& xml, QList<TUpdateFile>& files, QString* error)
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
            QString why;
            if (!LocalFileOf(row.localPath, row.file, &why) || !PlaceAllowed(row, &why)) {
                setError(error, why);
                return false;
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

bool TDataUpdate::LocalFileOf(const QString& localPath, QString& file, QString* error)
{
    file.clear();
    const QString refused =
        QStringLiteral("对不起，数据包中的文件位置“%1”不在程序文件夹内，本次数据更新已取消！").arg(localPath);
    QString path = localPath.trimmed();
    path.replace(u'\\', u'/');
    const bool absolute = path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (absolute || parts.isEmpty() || parts.contains(QStringLiteral("..")) || parts.last() == QStringLiteral(".")) {
        setError(error, refused);
        return false;
    }
    const QString root = QDir::cleanPath(AppContext::current().programFolder());
    const QString full = QDir::cleanPath(root + u'/' + parts.join(u'/'));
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
    file = full;
    return true;
}

QString TDataUpdate::ReplaceSQL(const QString& line)
{
    QString s = asciiLower(line.trimmed());
    s.replace(QStringLiteral("flid"), QStringLiteral("LotIssue"));
    return asciiUpper(s);
}

bool TDataUpdate::ExecSqlFile(const QString& file, QString* error)
{
    TScriptRun run(dmLottery());
    QString why;
    if (!run.Begin(&why)) {
        setError(error, why);
        return false;
    }
    return execSqlFile(file, QDir::toNativeSeparators(file), run, error) && run.Commit(error);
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
        const QStringList folder = TPluginRegistry::FolderName(TPluginKind::Filter).split(u'/');
        if (parts.size() == folder.size() + 1 && parts.mid(0, folder.size()) == folder &&
            name.endsWith(QStringLiteral(".so")) && name.size() > 3) {
            return true;
        }
        setError(error,
                 QStringLiteral("对不起，数据包要把过滤插件放到“%1”，插件只能放在 %2 中，本次数据更新已取消！")
                     .arg(shown, QDir::toNativeSeparators(TPluginRegistry::FolderName(TPluginKind::Filter))));
        return false;
    }
    const QString first = parts.size() > 1 ? parts.first().toLower() : QString();
    const QString database = QDir::cleanPath(dmLottery().conShare().fileName());
    const bool dataPlace = first == QLatin1StringView("data") || first == QLatin1StringView("help");
    const bool isDatabase = !database.isEmpty() && (file == database || file.startsWith(database + u'-'));
    if (!dataPlace || isDatabase || isCodeName(name)) {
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
    const QFileInfo existing(place);
    if (program || (existing.exists() && existing.isExecutable())) {
        setError(
            error,
            QStringLiteral("对不起，数据包中的“%1”是程序，不是数据文件，本次数据更新已取消！")
                .arg(QDir::toNativeSeparators(QDir(AppContext::current().programFolder()).relativeFilePath(place))));
        return false;
    }
    return true;
}

bool TDataUpdate::RegisterFilterPlugin(const QString& file, QString* error)
{
    const QString name = QDir::toNativeSeparators(file);
    const TCodeSignature::Result check = TCodeSignature::VerifyFile(file);
    if (!check.ok) {
        setError(error, QStringLiteral("过滤插件“%1”没有通过签名校验，未注册：\r\n%2").arg(name, check.error));
        return false;
    }
    QString why;
    TDllFltInfo info = TPluginRegistry::GetDllInfo(file, TPluginKind::Filter, &why);
    if (!why.isEmpty()) {
        setError(error, why);
        return false;
    }
    if (!TPluginRegistry::IsValidName(info.Name)) {
        setError(error, QStringLiteral("对不起，“%1”不是正确的过滤插件文件！").arg(name));
        return false;
    }
    info.FileName = TPluginRegistry::StoredPath(file);
    if (!MainIni().WriteString(
            TPluginRegistry::SectionName(TPluginKind::Filter), info.Name, TPluginRegistry::EncodeValue(info))) {
        setError(error, QStringLiteral("无法写入设置文件，过滤插件“%1”未注册。").arg(info.Name));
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

bool TDataUpdate::Run(const QString& start, const QString& end, const TDataUpdateSteps& steps, QString* error)
{
    setError(error, QString());
    const QString host = TServerConfig::DataHost();
    if (host.isEmpty()) {
        setError(error, TServerConfig::NotConfiguredText(TServerConfig::DataHostKey()));
        return false;
    }
    const QString reply = steps.fetchText ? steps.fetchText(RequestUrl(host, start, end)) : QString();
    const ReplyKind kind = KindOf(reply);
    SetServerAnswer(kind == ReplyKind::Unusable ? QString() : reply);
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
    if (!ReadPacket(reply, files, error)) {
        return false;
    }

    QStringList shown;
    QStringList addresses;
    QStringList targets;
    for (const TUpdateFile& f : std::as_const(files)) {
        shown.append(nativePath(f));
        addresses.append(f.url);
        targets.append(staged(f.file));
        if (f.dataType == FilterPlugin) {
            addresses.append(SignatureAddressOf(f.url));
            targets.append(staged(TCodeSignature::SignatureFileOf(f.file)));
        }
    }
    // Whatever the run ends with, nothing it fetched stays beside the places.
    const TRemovedOnExit stagedFiles(targets);
    stagedFiles.RemoveAll();
    if (steps.listed) {
        steps.listed(shown);
    }
    if (!targets.isEmpty() && steps.downloadFiles) {
        steps.downloadFiles(addresses, targets);
    }
    if (steps.cancel && steps.cancel->load()) {
        setError(error, CancelledText());
        return false;
    }

    // Everything must have arrived and passed its checks before anything is applied.
    QStringList missing;
    for (const TUpdateFile& f : std::as_const(files)) {
        if (!QFile::exists(staged(f.file))) {
            missing.append(f.localPath);
        }
    }
    if (!missing.isEmpty()) {
        setError(error,
                 QStringLiteral("对不起，以下数据文件没有下载成功，本次数据更新没有完成，数据没有任何改动：\r\n") +
                     missing.join(QStringLiteral("\r\n")));
        return false;
    }
    for (const TUpdateFile& f : std::as_const(files)) {
        const QString file = staged(f.file);
        if (f.dataType == FilterPlugin) {
            const TCodeSignature::Result check = TCodeSignature::VerifyFile(
                file, staged(TCodeSignature::SignatureFileOf(f.file)), TServerConfig::CodeSignKey());
            if (!check.ok) {
                setError(error,
                         QStringLiteral("过滤插件“%1”没有通过签名校验，本次数据更新已取消：\r\n%2")
                             .arg(nativePath(f), check.error));
                return false;
            }
        } else if (f.dataType != SqlScript && !IsDataContent(file, f, error)) {
            return false;
        }
    }

    // The scripts run in one transaction, the files go to their places keeping what was there, and
    // the plug-ins are registered; only when all of it worked is the transaction committed.
    TScriptRun scripts(dmLottery());
    scripts.SetCancelFlag(steps.cancel);
    QString why;
    if (!scripts.Begin(&why)) {
        setError(error, QStringLiteral("无法打开数据库，本次数据更新没有完成：%1").arg(why));
        return false;
    }
    TFilePlacement placement;
    const auto abandon = [&](const QString& text) {
        scripts.Rollback();
        placement.Undo();
        setError(error, text + NothingAppliedText());
        return false;
    };
    QList<const TUpdateFile*> plugins;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TUpdateFile& f = files[i];
        if (steps.applying) {
            steps.applying(int(i + 1));
        }
        const QString file = staged(f.file);
        if (f.dataType == SqlScript) {
            if (!execSqlFile(file, nativePath(f), scripts, &why)) {
                return abandon(why);
            }
        } else if (f.dataType == FilterPlugin) {
            // The signature first: a library in place is taken as checked.
            if (!placement.Place(staged(TCodeSignature::SignatureFileOf(f.file)),
                                 TCodeSignature::SignatureFileOf(f.file)) ||
                !placement.Place(file, f.file)) {
                return abandon(QStringLiteral("无法写入文件“%1”。").arg(nativePath(f)));
            }
            plugins.append(&f);
        } else if (!placement.Place(file, f.file)) {
            return abandon(QStringLiteral("无法写入文件“%1”。").arg(nativePath(f)));
        }
    }
    // The settings as they were, put back when the registrations or the commit fail.
    std::optional<QStringList> settingsBefore;
    const auto restoreSettings = [&settingsBefore] {
        if (settingsBefore) {
            MainIni().SetText(settingsBefore->join(QStringLiteral("\r\n")));
            MainIni().Commit();
        }
    };
    if (!plugins.isEmpty()) {
        settingsBefore = MainIni().GetLines();
        MainIni().BeginUpdate();
        QString failure;
        for (const TUpdateFile* f : std::as_const(plugins)) {
            if (failure.isEmpty() && !RegisterFilterPlugin(f->file, &why)) {
                failure = why;
            }
        }
        if (failure.isEmpty() && !MainIni().Commit(&why)) {
            failure = QStringLiteral("无法写入设置文件：%1").arg(why);
        }
        if (!failure.isEmpty()) {
            restoreSettings();
            return abandon(failure);
        }
    }
    if (!scripts.Commit(&why)) {
        restoreSettings();
        return abandon(QStringLiteral("本次数据更新没有完成：%1").arg(why));
    }
    placement.Keep();
    if (!SetDataLastUpdate(DateText(QDate::currentDate()))) {
        setError(error, QStringLiteral("数据已更新，但无法保存本次数据更新的日期。"));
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
