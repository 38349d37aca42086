#include "services/EnsureDownloaded.h"

#include <QDir>
#include <QFile>

#include "TestArchive.h"
#include "TestSigner.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/QmTempFile.h"
#include "services/HttpDownloader.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    class EnsureDownloadedTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
            scratchBefore = scratch();
        }

        bool ensure(const QString& file, const QString& question, const QString& path, bool archive)
        {
            return EnsureDownloaded(
                file, question, server.url(path), archive, [this](const QString& a, const QString& f) {
                    ++downloads;
                    return THttpDownloader().Download(a, f);
                });
        }

        void publish(const QString& path, const QByteArray& bytes, const QByteArray& signature)
        {
            server.route(path, FakeHttpServer::text(bytes));
            server.route(path + ".sig", FakeHttpServer::text(signature));
        }

        // The scratch files of the run.
        QStringList scratch()
        {
            return QDir(t.ctx().runFolder()).entryList(QDir::Files);
        }

        TestContext t;
        FakeHttpServer server;
        TestSigner maker;
        int downloads = 0;
        QStringList scratchBefore;
    };

    TEST_F(EnsureDownloadedTest, AnExistingFileAsksAndSendsNothing)
    {
        writeFile(t.path("GdiPlus.so"), "present");
        EXPECT_TRUE(
            ensure(t.path("GdiPlus.so"), QStringLiteral("需要更新支持库，是否更新？"), "/down/GdiPlus.so", false));
        EXPECT_EQ(downloads, 0);
        EXPECT_EQ(server.requestCount(), 0);
        EXPECT_TRUE(t.prompter().messages.isEmpty());
    }

    TEST_F(EnsureDownloadedTest, NoToTheQuestionDownloadsNothing)
    {
        t.prompter().answer(Prompter::No);
        EXPECT_FALSE(ensure(t.path("GdiPlus.so"), QStringLiteral("是否更新？"), "/down/GdiPlus.so", false));
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].text, QStringLiteral("是否更新？"));
        EXPECT_EQ(t.prompter().messages[0].buttons, Prompter::Yes | Prompter::No);
        EXPECT_EQ(server.requestCount(), 0);
    }

    TEST_F(EnsureDownloadedTest, ASignedFileIsPutInPlaceWithItsSignature)
    {
        const QByteArray library("\x7f"
                                 "ELF support library");
        publish("/down/GdiPlus.so", library, maker.sign(library));
        t.prompter().answer(Prompter::Yes);
        ASSERT_TRUE(ensure(t.path("GdiPlus.so"), QStringLiteral("是否更新？"), "/down/GdiPlus.so", false));
        EXPECT_EQ(readFile(t.path("GdiPlus.so")), library);
        EXPECT_EQ(readFile(t.path("GdiPlus.so.sig")), maker.sign(library));
        EXPECT_EQ(downloads, 2);
        EXPECT_EQ(scratch(), scratchBefore);
    }

    TEST_F(EnsureDownloadedTest, UnsignedCodeIsNeverPutInPlace)
    {
        const QByteArray library("\x7f"
                                 "ELF support library");
        TestSigner stranger;
        struct Case
        {
            const char* label;
            QByteArray signature;
        };
        for (const Case& c : {Case{"foreign signature", stranger.sign(library)},
                              Case{"signature of other bytes", maker.sign("other")}}) {
            publish("/down/lib.so", library, c.signature);
            t.prompter().clear();
            EXPECT_FALSE(ensure(t.path("lib.so"), QString(), "/down/lib.so", false)) << c.label;
            EXPECT_FALSE(QFile::exists(t.path("lib.so"))) << c.label;
            ASSERT_EQ(t.prompter().messages.size(), 1) << c.label;
            EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning) << c.label;
        }
        // No signature on the server at all.
        server.route("/down/bare.so", FakeHttpServer::text(library));
        EXPECT_FALSE(ensure(t.path("bare.so"), QString(), "/down/bare.so", false));
        EXPECT_FALSE(QFile::exists(t.path("bare.so")));
        // No key configured: nothing downloaded is trusted.
        MainIni().WriteString("Security", "CodeSignKey", QString());
        publish("/down/lib.so", library, maker.sign(library));
        EXPECT_FALSE(ensure(t.path("lib.so"), QString(), "/down/lib.so", false));
        EXPECT_FALSE(QFile::exists(t.path("lib.so")));
        EXPECT_EQ(scratch(), scratchBefore);
    }

    TEST_F(EnsureDownloadedTest, ASignedArchiveIsUnpackedIntoTheProgramFolder)
    {
        const QString packed = t.folder() + "/support.7z";
        ASSERT_TRUE(writeTestArchive(
            packed, {{"Com/Func/a.so", "library"}, {"Com/Func/a.so.sig", "sig"}}, TestArchiveFormat::SevenZip));
        const QByteArray bytes = readFile(packed);
        publish("/down/support.7z", bytes, maker.sign(bytes));
        ASSERT_TRUE(ensure(t.path("Com/Func/a.so"), QString(), "/down/support.7z", true));
        EXPECT_EQ(readFile(t.path("Com/Func/a.so")), QByteArray("library"));
        EXPECT_EQ(scratch(), scratchBefore);
    }

    TEST_F(EnsureDownloadedTest, AHostileArchiveWritesNothingOutsideTheProgramFolder)
    {
        const QString packed = t.folder() + "/support.7z";
        ASSERT_TRUE(writeTestArchive(packed, {{"a.so", "library"}, {"../x", "escaped"}}, TestArchiveFormat::SevenZip));
        const QByteArray bytes = readFile(packed);
        publish("/down/support.7z", bytes, maker.sign(bytes));
        EXPECT_FALSE(ensure(t.path("a.so"), QString(), "/down/support.7z", true));
        EXPECT_FALSE(QFile::exists(t.folder() + "/x"));
        EXPECT_FALSE(QFile::exists(t.path("a.so")));
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_EQ(t.prompter().messages[0].icon, Prompter::Icon::Warning);
    }

    TEST(SignatureAddressTest, SigIsAppendedToThePath)
    {
        EXPECT_EQ(SignatureAddressOf("http://h/down/a.dll"), QStringLiteral("http://h/down/a.dll.sig"));
        EXPECT_EQ(SignatureAddressOf("http://h/down/a.dll?v=2"), QStringLiteral("http://h/down/a.dll.sig?v=2"));
    }

} // namespace
