#include "services/QmUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <cstdlib>

#include "services/NetFunc.h"
#include "services/QmRegistry.h"
#include "support/TestContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

    TEST(QmUtils, HashesAndBase64OfUtf8)
    {
        EXPECT_EQ(Sha1(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
        EXPECT_EQ(MD5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        EXPECT_EQ(MD5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        // Texts outside ASCII are hashed as UTF-8.
        EXPECT_EQ(MD5(QStringLiteral("澜")),
                  QString::fromLatin1(QCryptographicHash::hash("\xE6\xBE\x9C", QCryptographicHash::Md5).toHex()));
        EXPECT_EQ(base64(QStringLiteral("13800000000,pw")), QStringLiteral("MTM4MDAwMDAwMDAscHc="));
        // Long texts stay on one line.
        const QString longText(200, u'x');
        EXPECT_FALSE(Base64New(longText).contains(u'\n'));
        EXPECT_EQ(QByteArray::fromBase64(Base64New(longText).toLatin1()), longText.toLatin1());
    }

    TEST(QmUtils, ServerTimesAsDateTimeTexts)
    {
        struct Case
        {
            QString text;
            QString expected;
            QDateTime time;
        };
        const std::vector<Case> cases = {
            {"2024-03-05T07:08:09.123+08:00", "2024-03-05 07:08:09", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
            {"2023-12-31T23:59:59Z", "2023-12-31 23:59:59", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))},
            {"2024-01-02T03:04:05", "2024-01-02 03:04:05", QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))},
            {"2024-02-30T00:00:00", "2024-02-30 00:00:00", QDateTime()},
            {"yesterday", "yesterday ", QDateTime()},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(GetGoDateTimeString(c.text), c.expected) << c.text.toStdString();
            EXPECT_EQ(GetGoDateTime(c.text), c.time) << c.text.toStdString();
        }
    }

    TEST(QmUtils, LotteryCodesOfThePrintingProgram)
    {
        const std::vector<std::pair<int, int>> cases = {
            {11, 130011},
            {19, 130019},
            {33, 110033},
            {51, 220051},
            {52, 210053},
            {219, 0},
            {0, 0},
            {53, 0},
        };
        for (const auto& [lottery, code] : cases) {
            EXPECT_EQ(GetPrintLotID(lottery), code) << lottery;
        }
    }

    class PrintingTest : public ::testing::Test
    {
    protected:
        TQmRegistry registry() const
        {
            return TQmRegistry(t.configFolder() + QStringLiteral("/qm/"));
        }
        // A printing program that writes its arguments, one a line, beside itself.
        QString makeProgram(const QString& name)
        {
            const QString program = t.folder() + u'/' + name;
            writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return program;
        }

        TestContext t;
    };

    TEST_F(PrintingTest, NoPrintingProgramGives255)
    {
        EXPECT_EQ(PrintFileToMachine(130011, QStringLiteral("a b")), 255);
        // A path to nothing is no program either.
        ASSERT_TRUE(registry().WriteString("\\software\\rvsoft\\Slipmate", "path", t.folder() + "/missing"));
        EXPECT_EQ(PrintFileToMachine(130011, QStringLiteral("a b")), 255);
    }

    TEST_F(PrintingTest, StartsTheProgramWithCodeAndData)
    {
        const QString program = makeProgram(QStringLiteral("slip mate.sh"));
        ASSERT_TRUE(registry().WriteString("\\software\\qmsoft\\Slipmate", "path", program));
        const QString data = QStringLiteral("/tmp/投注 结果  x;rm -rf.txt");
        EXPECT_EQ(PrintFileToMachine(130019, data), 0);
        const QString args = t.folder() + QStringLiteral("/args.txt");
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return readFile(args).endsWith('\n');
        }));
        // Blanks become "|"; the data is one argument, never read by a shell.
        EXPECT_EQ(QString::fromUtf8(readFile(args)), QStringLiteral("130019\n/tmp/投注|结果||x;rm|-rf.txt\n"));
    }

    TEST_F(PrintingTest, AProgramThatCannotStartGives157)
    {
        const QString program = t.folder() + QStringLiteral("/not-executable");
        writeFile(program, "plain text");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(registry().WriteString("software\\rvsoft\\Slipmate", "path", program));
        EXPECT_EQ(PrintFileToMachine(130011, QStringLiteral("x")), 157);
    }

    TEST(QmUtils, SystemFacts)
    {
        EXPECT_EQ(TNetFunc::GetWinVersion(), -1);
        static const QRegularExpression mac(QStringLiteral("^[0-9A-F]{12}$"));
        for (int i = 0; i < 4; ++i) {
            const QString address = TNetFunc::GetMacAddress(i);
            EXPECT_TRUE(address.isEmpty() || mac.match(address).hasMatch()) << address.toStdString();
        }
        EXPECT_TRUE(TNetFunc::GetMacAddress(-1).isEmpty());
        EXPECT_TRUE(TNetFunc::GetMacAddress(1000).isEmpty());

        EXPECT_EQ(GetFileVersion(QString(), false), QStringLiteral("1.7.0"));
        EXPECT_EQ(GetFileVersion(QCoreApplication::applicationFilePath(), true), QStringLiteral("1.7.0.0"));
        // Nothing else carries a version here.
        EXPECT_TRUE(GetFileVersion(QStringLiteral("/bin/sh"), true).isEmpty());
        EXPECT_TRUE(GetFileVersion(QStringLiteral("/no/such/file"), false).isEmpty());
    }

    TEST(QmUtilsDeathTest, KillSelfEndsTheProcessAtOnce)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(
            {
                std::atexit([] {
                    std::fputs("clean-up ran", stderr);
                });
                KillSelf(3);
            },
            ::testing::ExitedWithCode(3),
            ::testing::Not(::testing::HasSubstr("clean-up ran")));
    }

    TEST(QmUtils, RunExeStartsOnlyPrograms)
    {
        TestContext t;
        const QString program = t.folder() + QStringLiteral("/bin/tool.sh");
        writeFile(program, "#!/bin/sh\npwd > out.txt\n");
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(RunExe(program, {}, true));
        // The program's own folder is its working folder.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return readFile(t.folder() + QStringLiteral("/bin/out.txt")).endsWith('\n');
        }));
        EXPECT_EQ(readFile(t.folder() + QStringLiteral("/bin/out.txt")).trimmed(),
                  QFile::encodeName(QFileInfo(t.folder() + QStringLiteral("/bin")).canonicalFilePath()));
        EXPECT_FALSE(RunExe(t.folder() + QStringLiteral("/bin/none"), {}, false));
        EXPECT_FALSE(RunExe(QString(), {}, false));
    }

} // namespace
