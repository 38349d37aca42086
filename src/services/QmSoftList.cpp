#include "services/QmSoftList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
#include "services/AppPath.h"
#include "services/CodeSignature.h"
#include "services/HttpDownloader.h"
#include "services/QmHttp.h"
#include "services/QmUtils.h"

namespace {

    constexpr int TilesPerRow = 3;
    constexpr int RowHeight = 90;
    constexpr int ExtraHeight = 45;
    // A marker names one path; anything longer is no marker.
    constexpr qint64 MaxMarkerBytes = 4096;

} // namespace

const QString& TQmSoftList::WebId()
{
    static const QString s = QStringLiteral("www");
    return s;
}

const QString& TQmSoftList::WebName()
{
    static const QString s = QStringLiteral("访问禾沐网站");
    return s;
}

const QString& TQmSoftList::ListPath()
{
    static const QString s = QStringLiteral("inf/soft.json");
    return s;
}

const QString& TQmSoftList::InstallerName()
{
    static const QString s = QStringLiteral("~qmsetup.exe");
    return s;
}

bool TQmSoftList::IsValidId(const QString& id)
{
    return IsPlainFileName(id);
}

QList<TQmSoftEntry> TQmSoftList::ParseList(const QString& text)
{
    QList<TQmSoftEntry> entries;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    const QJsonArray array = doc.array();
    for (const QJsonValue& value : array) {
        const QJsonObject item = value.toObject();
        const QString id = item.value(QStringLiteral("id")).toString().trimmed();
        const QString name = item.value(QStringLiteral("name")).toString().trimmed();
        if (IsValidId(id) && id != WebId() && !name.isEmpty()) {
            entries.append(TQmSoftEntry{id, name});
        }
    }
    return entries;
}

QList<TQmSoftEntry> TQmSoftList::BuiltinList()
{
    return ParseList(TServerConfig::SoftList());
}

QList<TQmSoftEntry> TQmSoftList::LoadSoftList(bool* unreachable)
{
    QList<TQmSoftEntry> entries;
    bool noReply = false;
    const QString host = TServerConfig::DataHost();
    if (!host.isEmpty()) {
        const TRestResult reply = GetQmWebStr(TServerConfig::Url(host, ListPath()));
        noReply = reply.status == 0;
        if (!reply.body.isEmpty()) {
            entries = ParseList(Gbk::decodeUtf8OrGbk(reply.body));
        }
    }
    if (unreachable) {
        *unreachable = noReply;
    }
    if (entries.isEmpty()) {
        entries = BuiltinList();
    }
    entries.append(TQmSoftEntry{WebId(), WebName()});
    return entries;
}

QString TQmSoftList::NoListText(bool unreachable)
{
    if (unreachable) {
        return NetworkFailureText();
    }
    return QStringLiteral("没有其他软件的列表：列表由数据服务器（lantu.ini 中 [Server] 的 DataHost）"
                          "提供，或在 [Server] 的 SoftList 中设置。");
}

int TQmSoftList::WindowHeight(int entries)
{
    const int rows = (qMax(entries, 0) + TilesPerRow - 1) / TilesPerRow;
    return rows * RowHeight + ExtraHeight;
}

std::optional<QString> TQmSoftList::GetInstalledExe(const QString& id)
{
    if (!IsValidId(id)) {
        return std::nullopt;
    }
    QFile marker(QDir(AppPath().QmFolder()).filePath(id + QStringLiteral("/exe")));
    if (marker.size() > MaxMarkerBytes || !marker.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QString path = QString::fromUtf8(marker.readAll()).trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    return path;
}

QString TQmSoftList::InstallerUrl(const QString& id)
{
    const QString host = TServerConfig::WebHost();
    if (host.isEmpty() || !IsValidId(id)) {
        return QString();
    }
    return TServerConfig::Url(host, QStringLiteral("down/qm") + id + QStringLiteral(".exe"));
}

QString TQmSoftList::InstallerFile()
{
    return GetAppPathFile(InstallerName());
}

bool TQmSoftList::RunInstaller(const QString& file, const QString& signature, const Runner& run, QString* error)
{
    const TCodeSignature::Result check = TCodeSignature::VerifyFile(file, signature, TServerConfig::CodeSignKey());
    if (!check.ok) {
        // Nobody starts it later by hand.
        QFile::remove(file);
        QFile::remove(signature);
        if (error) {
            *error = QStringLiteral("安装程序没有通过签名校验，已删除，没有运行：\r\n") + check.error;
        }
        return false;
    }
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    if (!run || !run(file)) {
        if (error) {
            *error = QStringLiteral("无法启动安装程序：%1").arg(file);
        }
        return false;
    }
    return true;
}

QString TQmSoftList::DownloadFailureText(const TDownloadResult& result, bool signature)
{
    if (result.kind == TDownloadResult::Kind::Cancelled) {
        return QString();
    }
    if (!signature) {
        return ::DownloadFailureText(result, QStringLiteral("这个软件的安装程序"));
    }
    return ::DownloadFailureText(result, QStringLiteral("安装程序的签名文件")) +
           QStringLiteral("\r\n安装程序无法校验，已删除，没有运行。");
}

const QString& TQmSoftList::CancelledText()
{
    static const QString s = QStringLiteral("软件下载已取消。");
    return s;
}
