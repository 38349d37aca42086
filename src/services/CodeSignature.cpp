#include "services/CodeSignature.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

#include "engine/base/ServerConfig.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

    constexpr qsizetype RawKeySize = 32;
    constexpr qsizetype SignatureSize = 64;
    // Nothing the program downloads as code comes near this.
    constexpr qint64 MaxCodeSize = qint64(512) << 20;

    struct PkeyFree
    {
        void operator()(EVP_PKEY* key) const
        {
            EVP_PKEY_free(key);
        }
    };
    struct MdCtxFree
    {
        void operator()(EVP_MD_CTX* ctx) const
        {
            EVP_MD_CTX_free(ctx);
        }
    };
    using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;

    PkeyPtr publicKeyOf(const QString& text)
    {
        const auto decoded =
            QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return nullptr;
        }
        const QByteArray& bytes = *decoded;
        if (bytes.size() == RawKeySize) {
            return PkeyPtr(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519,
                                                       nullptr,
                                                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                       size_t(bytes.size())));
        }
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        PkeyPtr key(d2i_PUBKEY(nullptr, &p, long(bytes.size())));
        if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
            return nullptr;
        }
        return key;
    }

    TCodeSignature::Result refused(const QString& why)
    {
        return TCodeSignature::Result{false, why};
    }

} // namespace

QString TCodeSignature::SignatureFileOf(const QString& fileName)
{
    return fileName + QStringLiteral(".sig");
}

TCodeSignature::Result TCodeSignature::VerifyFile(const QString& fileName)
{
    return VerifyFile(fileName, SignatureFileOf(fileName), TServerConfig::CodeSignKey());
}

TCodeSignature::Result
TCodeSignature::VerifyFile(const QString& fileName, const QString& signatureFile, const QString& publicKey)
{
    const QString name = QFileInfo(fileName).fileName();
    if (publicKey.trimmed().isEmpty()) {
        return refused(QStringLiteral("没有设置代码签名公钥（lantu.ini 的 [%1] %2），不能使用下载的程序：%3")
                           .arg(TServerConfig::SecuritySection(), TServerConfig::CodeSignKeyKey(), name));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCodeSize) {
        return refused(QStringLiteral("无法读取文件：%1").arg(fileName));
    }
    QFile signature(signatureFile);
    if (!signature.open(QIODevice::ReadOnly)) {
        return refused(QStringLiteral("%1 没有签名，不能使用。").arg(name));
    }
    return VerifyData(file.readAll(), signature.read(SignatureSize + 1), publicKey);
}

TCodeSignature::Result
TCodeSignature::VerifyData(const QByteArray& data, const QByteArray& signature, const QString& publicKey)
{
    if (publicKey.trimmed().isEmpty()) {
        return refused(QStringLiteral("没有设置代码签名公钥（lantu.ini 的 [%1] %2），不能使用下载的程序。")
                           .arg(TServerConfig::SecuritySection(), TServerConfig::CodeSignKeyKey()));
    }
    const PkeyPtr key = publicKeyOf(publicKey);
    if (!key) {
        return refused(QStringLiteral("代码签名公钥无效（lantu.ini 的 [%1] %2）。")
                           .arg(TServerConfig::SecuritySection(), TServerConfig::CodeSignKeyKey()));
    }
    const QString badSignature = QStringLiteral("签名校验失败：文件已被改动或来源不可信，不能使用。");
    if (signature.size() != SignatureSize) {
        return refused(badSignature);
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return refused(badSignature);
    }
    const int rc = EVP_DigestVerify(ctx.get(),
                                    reinterpret_cast<const unsigned char*>(signature.constData()),
                                    size_t(signature.size()),
                                    reinterpret_cast<const unsigned char*>(data.constData()),
                                    size_t(data.size()));
    if (rc != 1) {
        return refused(badSignature);
    }
    return Result{true, QString()};
}
