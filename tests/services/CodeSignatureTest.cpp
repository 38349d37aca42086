#include "services/CodeSignature.h"

#include <QFile>

#include <memory>

#include "data/ExtIniFile.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

    // A key pair made for the test, standing in for the maker's signing key.
    class Signer
    {
    public:
        Signer()
        {
            EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
            EVP_PKEY_keygen_init(ctx);
            EVP_PKEY_keygen(ctx, &m_key);
            EVP_PKEY_CTX_free(ctx);
        }
        ~Signer()
        {
            EVP_PKEY_free(m_key);
        }

        QString publicKey() const
        {
            unsigned char raw[32];
            size_t size = sizeof(raw);
            EVP_PKEY_get_raw_public_key(m_key, raw, &size);
            return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(size)).toBase64());
        }
        QString publicKeyDer() const
        {
            unsigned char* der = nullptr;
            const int size = i2d_PUBKEY(m_key, &der);
            const QByteArray bytes(reinterpret_cast<const char*>(der), size);
            OPENSSL_free(der);
            return QString::fromLatin1(bytes.toBase64());
        }
        QByteArray sign(const QByteArray& data) const
        {
            EVP_MD_CTX* ctx = EVP_MD_CTX_new();
            EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key);
            QByteArray signature(64, '\0');
            size_t size = size_t(signature.size());
            EVP_DigestSign(ctx,
                           reinterpret_cast<unsigned char*>(signature.data()),
                           &size,
                           reinterpret_cast<const unsigned char*>(data.constData()),
                           size_t(data.size()));
            EVP_MD_CTX_free(ctx);
            return signature;
        }

    private:
        EVP_PKEY* m_key = nullptr;
    };

    class CodeSignatureTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            program = t.path("Com/Func/upgrader");
            writeFile(program, content);
            writeFile(program + ".sig", maker.sign(content));
        }

        TestContext t;
        Signer maker;
        QString program;
        const QByteArray content = QByteArray("\x7f"
                                              "ELF downloaded program",
                                              23);
    };

    TEST_F(CodeSignatureTest, AcceptsAGoodSignatureUnderTheConfiguredKey)
    {
        for (const QString& key : {maker.publicKey(), maker.publicKeyDer()}) {
            MainIni().WriteString("Security", "CodeSignKey", key);
            const TCodeSignature::Result r = TCodeSignature::VerifyFile(program);
            EXPECT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(r.error.isEmpty());
        }
    }

    TEST_F(CodeSignatureTest, RefusesWhatIsNotSignedByTheKey)
    {
        MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
        Signer stranger;
        QByteArray flipped = maker.sign(content);
        flipped[10] = char(flipped[10] ^ 1);
        struct Case
        {
            const char* label;
            QByteArray file;
            std::optional<QByteArray> signature;
        };
        const std::vector<Case> cases = {
            {"changed program", content + "!", maker.sign(content)},
            {"changed signature", content, flipped},
            {"signed by another key", content, stranger.sign(content)},
            {"short signature", content, maker.sign(content).left(63)},
            {"no signature", content, std::nullopt},
        };
        for (const Case& c : cases) {
            writeFile(program, c.file);
            QFile::remove(program + ".sig");
            if (c.signature) {
                writeFile(program + ".sig", *c.signature);
            }
            const TCodeSignature::Result r = TCodeSignature::VerifyFile(program);
            EXPECT_FALSE(r.ok) << c.label;
            EXPECT_FALSE(r.error.isEmpty()) << c.label;
        }
    }

    TEST_F(CodeSignatureTest, RefusesEverythingWithoutAUsableKey)
    {
        for (const QString& key : {QString(), QStringLiteral("not base64 !"), QStringLiteral("AAAA")}) {
            MainIni().WriteString("Security", "CodeSignKey", key);
            const TCodeSignature::Result r = TCodeSignature::VerifyFile(program);
            EXPECT_FALSE(r.ok) << key.toStdString();
            EXPECT_TRUE(r.error.contains(QStringLiteral("CodeSignKey"))) << r.error.toStdString();
        }
    }

} // namespace
