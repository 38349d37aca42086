/*
 * Checks that a program file is accepted only with a matching signature under the key set in the
 * main ini file. The fixture writes a program and, beside it, a ".sig" file made by a test signer,
 * which together are a valid pair. Each test then sets the CodeSignKey setting and calls
 * VerifyFile, which reads the key and both files afresh. The tests spoil either the files or the
 * key, so a refusal has one cause.
 */
#include "services/CodeSignature.h"

#include <QFile>

#include <memory>

#include "TestSigner.h"
#include "engine/base/ExtIniFile.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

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
        TestSigner maker;
        QString program;
        // The literal is split because the hex escape would otherwise take the E as a further
        // digit. The length is 1 byte plus 22 characters, without the closing zero.
        const QByteArray content = QByteArray("\x7f"
                                              "ELF downloaded program",
                                              23);
    };

    TEST_F(CodeSignatureTest, AcceptsAGoodSignatureUnderTheConfiguredKey)
    {
        // The signer gives its key in two encodings, and either one may stand in the setting.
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
        TestSigner stranger;
        QByteArray flipped = maker.sign(content);
        // One changed bit is enough for a refusal, with the length left as it was.
        flipped[10] = char(flipped[10] ^ 1);
        struct Case
        {
            const char* label;
            QByteArray file;
            // No value means that there is no signature file at all, which is not the same as an
            // empty one.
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
            // Removes the file left by the case before; without this the last case would still
            // find a signature.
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
        // No key, a text that isn't Base64, and valid Base64 that gives just three bytes. The
        // files are correctly signed, so the key alone causes the refusal, and the error has to
        // name the setting.
        for (const QString& key : {QString(), QStringLiteral("not base64 !"), QStringLiteral("AAAA")}) {
            MainIni().WriteString("Security", "CodeSignKey", key);
            const TCodeSignature::Result r = TCodeSignature::VerifyFile(program);
            EXPECT_FALSE(r.ok) << key.toStdString();
            EXPECT_TRUE(r.error.contains(QStringLiteral("CodeSignKey"))) << r.error.toStdString();
        }
    }

} // namespace
