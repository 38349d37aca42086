#include "services/EnsureDownloaded.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "engine/base/AppContext.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "services/ArchiveExtractor.h"
#include "services/CodeSignature.h"

namespace {

    constexpr qint64 CopyChunk = 256 * 1024;

    // Replaces the file atomically with a copy of another.
    bool installFile(const QString& from, const QString& to, QString& error)
    {
        error = QStringLiteral("无法写入文件：%1").arg(to);
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(to).absolutePath())) {
            return false;
        }
        QSaveFile target(to);
        if (!target.open(QIODevice::WriteOnly)) {
            return false;
        }
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(CopyChunk);
            if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
                target.cancelWriting();
                return false;
            }
        }
        if (!target.commit()) {
            return false;
        }
        error.clear();
        return true;
    }

    // The scratch files of one call, removed when it ends.
    struct ScratchFiles
    {
        QStringList files;
        ~ScratchFiles()
        {
            for (const QString& f : std::as_const(files)) {
                QFile::remove(f);
            }
        }
        QString add(const QString& suffix)
        {
            const QString name = GetTempFile(suffix);
            if (!name.isEmpty()) {
                files.append(name);
            }
            return name;
        }
    };

} // namespace

QString SignatureAddressOf(const QString& address)
{
    QUrl url(address.trimmed());
    if (!url.isValid() || url.path().isEmpty()) {
        return address + QStringLiteral(".sig");
    }
    url.setPath(url.path() + QStringLiteral(".sig"));
    return url.toString();
}

bool EnsureDownloaded(const QString& file,
                      const QString& question,
                      const QString& address,
                      bool archive,
                      const TDownloadRoutine& download)
{
    if (QFileInfo::exists(file)) {
        return true;
    }
    if (!question.isEmpty() && TShareFunc::QuestionBox(question) != Prompter::Yes) {
        return false;
    }
    if (!download) {
        return false;
    }
    ScratchFiles scratch;
    const QString name = QFileInfo(file).fileName();
    const QString target = scratch.add(archive ? QStringLiteral("dl") : name);
    const QString signature = scratch.add(name + QStringLiteral(".sig"));
    if (target.isEmpty() || signature.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("无法创建临时文件：%1").arg(GetWindowsTempDir()));
        return false;
    }
    if (!download(address, target) || !download(SignatureAddressOf(address), signature)) {
        return false;
    }
    const TCodeSignature::Result check = TCodeSignature::VerifyFile(target, signature, TServerConfig::CodeSignKey());
    if (!check.ok) {
        TShareFunc::WarningBox(check.error);
        return false;
    }
    QString error;
    if (archive) {
        if (Extract7z(target, AppContext::current().programFolder(), QString(), &error) != TArchiveExtractor::Ok) {
            TShareFunc::WarningBox(QStringLiteral("解压下载的文件失败：%1").arg(error));
            return false;
        }
        return true;
    }
    // The signature first: a file in place is taken as fetched.
    if (!installFile(signature, TCodeSignature::SignatureFileOf(file), error) || !installFile(target, file, error)) {
        TShareFunc::WarningBox(error);
        return false;
    }
    return true;
}
