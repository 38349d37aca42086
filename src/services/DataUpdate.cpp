#include "services/DataUpdate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include "data/DayNumber.h"
#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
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

    // Replaces a file by another one (same folder), keeping the old one when the move fails.
    bool moveInPlace(const QString& from, const QString& to)
    {
        const QString old = to + QStringLiteral(".old");
        QFile::remove(old);
        const bool hadOld = QFile::exists(to);
        if (hadOld && !QFile::rename(to, old)) {
            return false;
        }
        if (!QFile::rename(from, to)) {
            if (hadOld) {
                QFile::rename(old, to);
            }
            return false;
        }
        QFile::remove(old);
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
            if (!LocalFileOf(row.localPath, row.file, &why)) {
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
    const QString name = QDir::toNativeSeparators(file);
    QFile f(file);
    if (!f.exists()) {
        setError(error, QStringLiteral("数据文件“%1”不存在！").arg(name));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("无法读取数据文件“%1”：%2").arg(name, f.errorString()));
        return false;
    }
    const QByteArray bytes = f.readAll();
    const QStringList lines =
        bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)).split(u'\n') : Gbk::decodeLines(bytes);
    QStringList statements;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            statements.append(ReplaceSQL(line));
        }
    }
    TdmLottery& dm = dmLottery();
    dm.SetLastError(QString());
    if (statements.isEmpty() || dm.ExecSQLList(statements) <= 0) {
        QString text = QStringLiteral("对不起，数据文件“%1”中没有一条更新语句执行成功！").arg(name);
        if (!dm.LastError().isEmpty()) {
            text += QStringLiteral("\r\n") + dm.LastError();
        }
        setError(error, text);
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
    for (const QString& target : std::as_const(targets)) {
        QFile::remove(target);
    }
    if (steps.listed) {
        steps.listed(shown);
    }
    if (!targets.isEmpty() && steps.downloadFiles) {
        steps.downloadFiles(addresses, targets);
    }

    QStringList missing;
    QStringList failures;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const TUpdateFile& f = files[i];
        if (steps.applying) {
            steps.applying(int(i + 1));
        }
        const QString file = staged(f.file);
        if (!QFile::exists(file)) {
            missing.append(f.localPath);
            continue;
        }
        QString why;
        if (f.dataType == SqlScript) {
            if (!ExecSqlFile(file, &why)) {
                failures.append(why.replace(QDir::toNativeSeparators(file), nativePath(f)));
            }
            QFile::remove(file);
        } else if (f.dataType == FilterPlugin) {
            const QString signature = staged(TCodeSignature::SignatureFileOf(f.file));
            const TCodeSignature::Result check =
                TCodeSignature::VerifyFile(file, signature, TServerConfig::CodeSignKey());
            if (!check.ok) {
                // Code that fails the check is not kept, so nobody registers it later by hand.
                failures.append(
                    QStringLiteral("过滤插件“%1”没有通过签名校验，未注册：\r\n%2").arg(nativePath(f), check.error));
                QFile::remove(file);
                QFile::remove(signature);
                continue;
            }
            // The signature first: a library in place is taken as checked.
            if (!moveInPlace(signature, TCodeSignature::SignatureFileOf(f.file)) || !moveInPlace(file, f.file)) {
                failures.append(QStringLiteral("无法写入文件“%1”。").arg(nativePath(f)));
                QFile::remove(file);
                QFile::remove(signature);
                continue;
            }
            if (!RegisterFilterPlugin(f.file, &why)) {
                failures.append(why);
            }
        } else if (!moveInPlace(file, f.file)) {
            failures.append(QStringLiteral("无法写入文件“%1”。").arg(nativePath(f)));
            QFile::remove(file);
        }
    }
    // A signature whose library did not arrive.
    for (const QString& target : std::as_const(targets)) {
        QFile::remove(target);
    }
    if (!missing.isEmpty()) {
        failures.prepend(QStringLiteral("对不起，以下数据文件没有下载成功，本次数据更新没有完成：\r\n") +
                         missing.join(QStringLiteral("\r\n")));
    }
    if (!failures.isEmpty()) {
        setError(error, failures.join(QStringLiteral("\r\n")));
        return false;
    }
    if (!SetDataLastUpdate(DateText(QDate::currentDate()))) {
        setError(error, QStringLiteral("无法保存本次数据更新的日期。"));
        return false;
    }
    return true;
}

const QString& TDataUpdate::SuccessText()
{
    static const QString s = QStringLiteral("恭喜，本次赔率及媒体数据下载成功！");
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
