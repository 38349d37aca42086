#include "services/CodeShare.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QUrl>

#include <cmath>
#include <memory>

#include "engine/base/Gbk.h"
#include "engine/base/ServerConfig.h"
#include "services/AppPath.h"
#include "services/ArchiveHandles.h"
#include "services/QmDown.h"
#include "services/QmHash.h"
#include "services/QmHttp.h"

namespace {

    constexpr int CompressionLevel = 5;
    // libarchive gives a regular file the archive attribute (32) and keeps this mode beside it.
    constexpr mode_t FileMode = 0644;
    constexpr size_t ReadBlock = 64 * 1024;

    QString percentEncoded(const QString& part)
    {
        return QString::fromLatin1(QUrl::toPercentEncoding(part));
    }

    la_ssize_t appendToBuffer(struct archive*, void* buffer, const void* data, size_t size)
    {
        static_cast<QByteArray*>(buffer)->append(static_cast<const char*>(data), qsizetype(size));
        return la_ssize_t(size);
    }

    bool shareFailed(QString* error, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return false;
    }

    QString archiveLibraryError(struct archive* a)
    {
        const char* text = archive_error_string(a);
        return text ? QString::fromLocal8Bit(text) : QString();
    }

    // Empty when no host is set or it may not carry the user's number and password.
    QString apiUrl(const QString& path)
    {
        const QString host = TServerConfig::ApiHost();
        if (host.isEmpty() || !THttpClient::IsEncryptedOrLocal(QUrl(host))) {
            return QString();
        }
        return TServerConfig::Url(host, path);
    }

    QJsonDocument parseJson(const QByteArray& body)
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
    }

} // namespace

bool TCodeShare::CheckService()
{
    if (!TServerConfig::CheckHost(TServerConfig::ApiHostKey(), true)) {
        return false;
    }
    const QString host = TServerConfig::ApiHost();
    if (THttpClient::IsEncryptedOrLocal(QUrl(host))) {
        return true;
    }
    TServerConfig::ShowNotice(InsecureHostText(host));
    return false;
}

QString TCodeShare::InsecureHostText(const QString& host)
{
    return QStringLiteral("云端号码服务的地址“%1”不是 https 地址：手机号和密码只能加密发送（或发往本机）。\r\n"
                          "请在 lantu.ini 的 [%2] %3 中设置 https 地址。")
        .arg(host, TServerConfig::Section(), TServerConfig::ApiHostKey());
}

const QString& TCodeShare::CurrentCodesMark()
{
    static const QString mark = QStringLiteral("$当前号码$");
    return mark;
}

QString TCodeShare::UploadPath(const QString& clientId)
{
    return QStringLiteral("/code/uploader/") + percentEncoded(clientId);
}

QString TCodeShare::QueryPath(const QString& mobile, const QString& password)
{
    return QStringLiteral("/code/q/") + percentEncoded(Base64New(mobile + u',' + password));
}

QString TCodeShare::DownloadPath(const QString& id, const QString& password)
{
    QString path = QStringLiteral("/code/i/") + percentEncoded(id);
    if (!password.isEmpty()) {
        path += u'/' + percentEncoded(password);
    }
    return path;
}

QString TCodeShare::EntryName(const QString& mobile, const QString& lot, const QString& issue, const QString& codeFile)
{
    if (codeFile.isEmpty() || codeFile == CurrentCodesMark()) {
        return mobile + u'_' + lot + u'_' + issue + QStringLiteral(".txt");
    }
    return codeFile;
}

QString TCodeShare::FileNamePart(const QString& path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

QString TCodeShare::ArchiveFileName(const QString& entryName)
{
    const QString name = FileNamePart(entryName);
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".7z");
}

QString TCodeShare::SaveFileName(const QString& metaFileName)
{
    QString name = FileNamePart(metaFileName).trimmed();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        name.truncate(dot);
    }
    // A name of dots alone would be a hidden file or a step up.
    while (name.startsWith(u'.')) {
        name.remove(0, 1);
    }
    if (name.isEmpty()) {
        name = QStringLiteral("号码");
    }
    return name + QStringLiteral(".txt");
}

QByteArray TCodeShare::CodeLines(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8 + 2);
    for (const QByteArrayView line : Gbk::splitLines(text)) {
        out.append(line);
        out.append("\r\n", 2);
    }
    return out;
}

bool TCodeShare::BuildArchive(
    const QString& entryName, const QByteArray& content, const QDateTime& time, QByteArray& archive, QString* error)
{
    archive.clear();
    const QString name = FileNamePart(entryName);
    if (name.isEmpty()) {
        return shareFailed(error, QStringLiteral("号码文件名为空。"));
    }
    TArchiveWriter a(archive_write_new());
    if (!a) {
        return shareFailed(error, QStringLiteral("无法创建压缩包。"));
    }
    const QByteArray level = QByteArray::number(CompressionLevel);
    QByteArray out;
    if (archive_write_set_format_7zip(a.get()) != ARCHIVE_OK ||
        archive_write_set_format_option(a.get(), "7zip", "compression", "lzma1") != ARCHIVE_OK ||
        archive_write_set_format_option(a.get(), "7zip", "compression-level", level.constData()) != ARCHIVE_OK ||
        // No padding after the archive: the bytes posted are the archive itself.
        archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
        archive_write_open(a.get(), &out, nullptr, appendToBuffer, nullptr) != ARCHIVE_OK) {
        return shareFailed(error, QStringLiteral("无法创建压缩包：%1").arg(archiveLibraryError(a.get())));
    }
    TArchiveEntry entry(archive_entry_new());
    archive_entry_copy_pathname_w(entry.get(), name.toStdWString().c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), FileMode);
    archive_entry_set_size(entry.get(), content.size());
    const time_t seconds = time_t(time.toSecsSinceEpoch());
    archive_entry_set_mtime(entry.get(), seconds, 0);
    archive_entry_set_ctime(entry.get(), seconds, 0);
    if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK ||
        (!content.isEmpty() &&
         archive_write_data(a.get(), content.constData(), size_t(content.size())) != la_ssize_t(content.size())) ||
        archive_write_close(a.get()) != ARCHIVE_OK) {
        return shareFailed(error, QStringLiteral("无法创建压缩包：%1").arg(archiveLibraryError(a.get())));
    }
    archive = std::move(out);
    return true;
}

TCodeShare::ExtractResult TCodeShare::ExtractFirstFile(const QByteArray& archive, QByteArray& content, qint64 maxBytes)
{
    content.clear();
    TArchiveReader a(archive_read_new());
    if (!a || archive.isEmpty()) {
        return ExtractResult::Damaged;
    }
    archive_read_support_format_7zip(a.get());
    if (archive_read_open_memory(a.get(), archive.constData(), size_t(archive.size())) != ARCHIVE_OK) {
        return ExtractResult::Damaged;
    }
    struct archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            continue;
        }
        if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > maxBytes) {
            return ExtractResult::TooLarge;
        }
        QByteArray data;
        char block[ReadBlock];
        la_ssize_t got = 0;
        while ((got = archive_read_data(a.get(), block, sizeof block)) > 0) {
            if (data.size() + got > maxBytes) {
                return ExtractResult::TooLarge;
            }
            data.append(block, qsizetype(got));
        }
        if (got < 0) {
            return ExtractResult::Damaged;
        }
        content = std::move(data);
        return ExtractResult::Ok;
    }
    return rc == ARCHIVE_EOF ? ExtractResult::Empty : ExtractResult::Damaged;
}

QString TCodeShare::HashStream(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

QList<TFormField>
TCodeShare::UploadFields(const TCodeShareUpload& upload, const QString& entryName, const QByteArray& archive)
{
    const auto text = [](const char* name, const QString& value) {
        return TFormField{QByteArray(name), value.toUtf8(), QString(), QByteArray()};
    };
    QList<TFormField> fields;
    fields.append(text("lot", upload.lot));
    fields.append(text("mobile", upload.mobile));
    fields.append(text("key", upload.key));
    fields.append(text("issue", upload.issue));
    fields.append(text("note", upload.note));
    fields.append(text("count", QString::number(upload.count)));
    fields.append(text("money", QString::number(upload.money)));
    fields.append(TFormField{
        QByteArray("ext"), QJsonDocument(upload.ext).toJson(QJsonDocument::Compact), QString(), QByteArray()});
    fields.append(text("hash", HashStream(archive)));
    fields.append(TFormField{
        QByteArray("file"), archive, ArchiveFileName(entryName), QByteArray("application/x-zip-compressed")});
    return fields;
}

TCodeShare::UploadReply TCodeShare::ParseUploadReply(const QByteArray& body)
{
    UploadReply reply;
    const QJsonDocument doc = parseJson(body);
    if (!doc.isObject()) {
        return reply;
    }
    const QJsonObject object = doc.object();
    if (object.contains(QStringLiteral("error"))) {
        reply.kind = UploadReply::Kind::Error;
        reply.text = JsonText(object.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")));
        return reply;
    }
    reply.text = JsonText(object.value(QStringLiteral("result")));
    reply.kind = reply.text == QLatin1StringView("ok") ? UploadReply::Kind::Ok : UploadReply::Kind::Other;
    return reply;
}

TCodeShare::UploadReply
TCodeShare::Upload(const TCodeShareUpload& upload, const QString& entryName, const QByteArray& archive)
{
    const QString url = apiUrl(UploadPath(GetClientID()));
    if (url.isEmpty()) {
        return UploadReply();
    }
    const THttpReply reply = PostMultipartForm(url, UploadFields(upload, entryName, archive));
    if (!reply.received) {
        UploadReply none;
        none.timedOut = reply.timedOut;
        return none;
    }
    return ParseUploadReply(reply.body);
}

TCodeShare::QueryResult TCodeShare::ParseQueryReply(const QByteArray& body, QJsonArray& items)
{
    items = QJsonArray();
    const QJsonDocument doc = parseJson(body);
    if (!doc.isObject()) {
        return QueryResult::Failed;
    }
    const QJsonValue result = doc.object().value(QStringLiteral("result"));
    if (result.isUndefined() || result.isNull()) {
        return QueryResult::NotFound;
    }
    items = result.toArray();
    return QueryResult::Ok;
}

TCodeShare::QueryResult TCodeShare::Query(const QString& mobile, const QString& password, QJsonArray& items)
{
    items = QJsonArray();
    const QString url = apiUrl(QueryPath(mobile, password));
    if (url.isEmpty()) {
        return QueryResult::Failed;
    }
    return ParseQueryReply(GetWebWideString(url).toUtf8(), items);
}

void TCodeShare::DropOtherLotteries(QJsonArray& items, const QString& lot)
{
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const QJsonObject meta = items[i].toObject().value(QStringLiteral("meta")).toObject();
        if (JsonText(meta.value(QStringLiteral("lot"))) != lot) {
            items.removeAt(i);
        }
    }
}

TCodeShare::DownloadResult TCodeShare::Download(const QJsonObject& item, const QString& password, TShareCode& code)
{
    const QString url = apiUrl(DownloadPath(JsonText(item.value(QStringLiteral("id"))), password));
    QByteArray bytes;
    if (url.isEmpty() || !TqmDownStream().Download(url, bytes)) {
        return DownloadResult::Failed;
    }
    QByteArray content;
    switch (ExtractFirstFile(bytes, content)) {
    case ExtractResult::Ok:
        break;
    case ExtractResult::Damaged:
        return DownloadResult::Failed;
    case ExtractResult::Empty:
        return DownloadResult::Empty;
    case ExtractResult::TooLarge:
        return DownloadResult::TooLarge;
    }
    if (Gbk::lineCount(content) > MaxCodeLines) {
        return DownloadResult::TooLarge;
    }
    code.Codes() = Gbk::decodeLines(content);
    code.SetMeta(item);
    return DownloadResult::Ok;
}

QString TCodeShare::JsonText(const QJsonValue& value)
{
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers up to 2^53 are exact in a double; they are shown digit for digit.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0) {
            return QString::number(qint64(d));
        }
        return QString::number(d, 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return QString();
}

bool TCodeShare::AddMobile(QJsonArray& history, const QString& mobile)
{
    for (const QJsonValue& v : std::as_const(history)) {
        if (JsonText(v) == mobile) {
            return false;
        }
    }
    // As a string: a number would lose leading zeros and digits beyond a double's precision.
    history.append(mobile);
    return true;
}

bool TCodeShare::SaveCodes(const QString& fileName, const QStringList& lines, QString* error)
{
    const QByteArray bytes = Gbk::encodeLines(lines);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return shareFailed(error, file.errorString());
    }
    return true;
}

bool TCodeShare::ReadCodeFile(const QString& fileName, QByteArray& content, QString* error)
{
    content.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return shareFailed(error, QStringLiteral("无法读取文件：%1").arg(fileName));
    }
    if (file.size() > MaxCodeBytes) {
        return shareFailed(error, QStringLiteral("号码文件过大：%1").arg(fileName));
    }
    content = CodeLines(file.readAll());
    return true;
}
