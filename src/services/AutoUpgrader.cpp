#include "services/AutoUpgrader.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>

#include <memory>

#include "engine/base/Gbk.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "services/AsyncCall.h"
#include "services/CodeSignature.h"
#include "services/EnsureDownloaded.h"
#include "services/HttpClient.h"
#include "services/HttpDownloader.h"
#include "services/QmDialogs.h"
#include "services/QmUpdater.h"
#include "services/QuestionQueue.h"

namespace {

    const QString CommandTitle = QStringLiteral("软件在线升级");

    // Replaces the target whole with the file, keeping the target's permissions (a program stays
    // runnable).
    bool replaceFile(const QString& from, const QString& target, QString* error)
    {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法读取下载的文件：%1").arg(from);
            return false;
        }
        const QFileDevice::Permissions permissions =
            QFileInfo::exists(target)
                ? QFile::permissions(target)
                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) != source.size() || !file.commit()) {
            *error = QStringLiteral("无法写入文件 %1：%2").arg(target, file.errorString());
            return false;
        }
        QFile::setPermissions(target, permissions);
        return true;
    }

} // namespace

TAutoUpgrader::TAutoUpgrader(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("acAutoUpgrader1"));
}

TAutoUpgrader::~TAutoUpgrader() = default;

void TAutoUpgrader::SetInfoFile(const QString& address)
{
    m_infoFile = address;
}

const QString& TAutoUpgrader::InfoFile() const
{
    return m_infoFile;
}

void TAutoUpgrader::SetFileList(const QList<FileEntry>& files)
{
    m_files = files;
}

const QList<TAutoUpgrader::FileEntry>& TAutoUpgrader::FileList() const
{
    return m_files;
}

void TAutoUpgrader::SetVersionDate(const QString& date)
{
    m_versionDate = date;
}

const QString& TAutoUpgrader::VersionDate() const
{
    return m_versionDate;
}

bool TAutoUpgrader::IsChecking() const
{
    return m_checking;
}

bool TAutoUpgrader::CheckUpdate(bool silent, DownloadRoutine download)
{
    if (m_infoFile.isEmpty()) {
        if (!silent) {
            TServerConfig::CheckHost(TServerConfig::DataHostKey(), true);
        }
        return false;
    }
    if (m_checking) {
        return false;
    }
    struct Reply
    {
        TDownloadResult fetched;
        QString text;
    };
    auto reply = std::make_shared<Reply>();
    QPointer<TAutoUpgrader> self(this);
    TAsyncCall* call = TAsyncCall::Create(
        [reply](const QString& address) {
            THttpRequest request;
            request.url = address;
            request.headers.emplaceBack(QByteArray("User-Agent"), THttpClient::UserAgent().toUtf8());
            request.headers.emplaceBack(QByteArray("Accept-Encoding"), QByteArray("gzip, deflate"));
            const THttpReply got = THttpClient::Send(request);
            using Kind = TDownloadResult::Kind;
            if (!got.received) {
                reply->fetched.kind = got.timedOut ? Kind::TimedOut : Kind::Network;
            } else if (!got.isSuccess()) {
                reply->fetched.kind = Kind::Status;
                reply->fetched.status = got.status;
            } else {
                reply->fetched.kind = Kind::Saved;
                reply->fetched.status = got.status;
                reply->text = Gbk::decodeUtf8OrGbk(THttpClient::DecodeBody(got));
            }
        },
        [self, reply, silent, download](TAsyncCall&) {
            // The question waits until the background call has gone.
            if (self) {
                QMetaObject::invokeMethod(
                    self,
                    [self, reply, silent, download] {
                        if (self) {
                            self->checkDone(silent, reply->fetched, reply->text, download);
                        }
                    },
                    Qt::QueuedConnection);
            }
        },
        m_infoFile);
    m_checking = call != nullptr;
    return m_checking;
}

QString TAutoUpgrader::InfoFailureText(const TDownloadResult& result)
{
    return DownloadFailureText(result, QStringLiteral("升级信息文件"));
}

void TAutoUpgrader::checkDone(bool silent,
                              const TDownloadResult& fetched,
                              const QString& text,
                              const DownloadRoutine& download)
{
    const std::optional<Release> release = fetched.ok() ? ParseInfo(text) : std::nullopt;
    const bool newer = release && TQmUpdater::IsNewer(release->date.toString(Qt::ISODate), m_versionDate);
    if (!newer) {
        m_checking = false;
        if (!silent) {
            ShowBox(fetched.ok() ? QStringLiteral("暂时无可用更新！") : InfoFailureText(fetched), CommandTitle);
        }
        Q_EMIT checkFinished();
        return;
    }
    // Never over another box: the other release check's question, a tip, or a window the player is
    // working in.
    QPointer<TAutoUpgrader> self(this);
    const Release found = *release;
    TQuestionQueue::AskWhenFree([self, found, download] {
        if (self) {
            self->askAndInstall(found, download);
        }
    });
}

void TAutoUpgrader::askAndInstall(const Release& release, const DownloadRoutine& download)
{
    QString question = QStringLiteral("发现新版本%1（%2 发布），是否现在下载并安装？")
                           .arg(release.version, release.date.toString(Qt::ISODate));
    if (!release.note.isEmpty()) {
        question += QStringLiteral("\r\n\r\n") + release.note;
    }
    if (ShowQuestion(question, CommandTitle)) {
        QString error;
        bool cancelled = false;
        if (Install(download, &error, &cancelled)) {
            ShowBox(QStringLiteral("升级完成，重新启动程序后即可使用新版本。"), CommandTitle);
        } else if (cancelled) {
            TShareFunc::InfoBox(error);
        } else if (!error.isEmpty()) {
            TShareFunc::WarningBox(error);
        }
    }
    m_checking = false;
    Q_EMIT checkFinished();
}

std::optional<TAutoUpgrader::Release> TAutoUpgrader::ParseInfo(const QString& text)
{
    Release release;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) {
            continue;
        }
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1StringView("date")) {
            release.date = TQmUpdater::CnStrToDate(value).value_or(QDate());
        } else if (name == QLatin1StringView("version")) {
            release.version = value;
        } else if (name == QLatin1StringView("note")) {
            release.note = value;
        }
    }
    if (!release.date.isValid()) {
        return std::nullopt;
    }
    return release;
}

bool TAutoUpgrader::Install(const DownloadRoutine& download, QString* error, bool* cancelled) const
{
    QString reason;
    if (!error) {
        error = &reason;
    }
    error->clear();
    if (cancelled) {
        *cancelled = false;
    }
    if (m_files.isEmpty() || !download) {
        return false;
    }
    // Every file is fetched and checked before any installed one is replaced.
    struct Fetched
    {
        QString file;
        QString signature;
        QString target;
    };
    QList<Fetched> fetched;
    const auto cleanUp = [&fetched] {
        for (const Fetched& f : std::as_const(fetched)) {
            QFile::remove(f.file);
            QFile::remove(f.signature);
        }
    };
    // A download that did not end with a file: its cause, or the cancel.
    const auto failed = [&](const TDownloadResult& result, const QString& what, const QString& after) {
        cleanUp();
        if (result.kind == TDownloadResult::Kind::Cancelled) {
            if (cancelled) {
                *cancelled = true;
            }
            *error = QStringLiteral("升级已取消，程序没有更改。");
        } else {
            *error = DownloadFailureText(result, what) + after;
        }
        return false;
    };
    for (const FileEntry& entry : m_files) {
        const QString name = QFileInfo(entry.target).fileName();
        Fetched f{GetTempFile(name), GetTempFile(name + QStringLiteral(".sig")), entry.target};
        fetched.append(f);
        if (f.file.isEmpty() || f.signature.isEmpty()) {
            *error = QStringLiteral("无法创建临时文件：%1").arg(GetWindowsTempDir());
            cleanUp();
            return false;
        }
        const TDownloadResult program = download(entry.address, f.file);
        if (!program.ok()) {
            return failed(program, QStringLiteral("新版本的程序文件"), QString());
        }
        const TDownloadResult signature = download(SignatureAddressOf(entry.address), f.signature);
        if (!signature.ok()) {
            return failed(
                signature, QStringLiteral("新版本的签名文件"), QStringLiteral("\r\n新版本无法校验，没有安装。"));
        }
        const TCodeSignature::Result check =
            TCodeSignature::VerifyFile(f.file, f.signature, TServerConfig::CodeSignKey());
        if (!check.ok) {
            *error = QStringLiteral("新版本没有通过签名校验，没有安装：\r\n") + check.error;
            cleanUp();
            return false;
        }
    }
    for (const Fetched& f : std::as_const(fetched)) {
        if (!replaceFile(f.file, f.target, error)) {
            cleanUp();
            return false;
        }
    }
    cleanUp();
    return true;
}
