/*
 * Runs TLotteryInit::Init under a TestContext and checks what it leaves in the shared lottery
 * record, the lottery state and the connect string. Init takes its settings from the main ini, so
 * a test that wants other values than the defaults writes the keys before calling it. The connect
 * string is checked by parsing it back into a file and a password, and the last test passes it to
 * the shared database module to see how a failed open is reported.
 */
#include "data/LotteryInit.h"

#include <QDir>
#include <QFileInfo>

#include "data/LotteryModule.h"
#include "engine/base/ExtIniFile.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    TEST(LotteryInit, FillsTheLotteryRecordTheWorkFilesAndTheDefaults)
    {
        TestContext test;
        // Set to true first, so the check below proves that Init clears the flag and not merely
        // that it starts out false.
        LotteryState().ProjectChanged = true;
        TLotteryInit::Init();

        const TLotteryInfo& info = CurLotInfo();
        EXPECT_EQ(info.LotID, 219);
        EXPECT_EQ(info.LotName, QStringLiteral("澜途"));
        EXPECT_EQ(info.MatchCount, 14);
        EXPECT_EQ(info.CodeCount, 3);
        EXPECT_EQ(info.ExtraCount, 0);

        const TLotteryState& state = LotteryState();
        EXPECT_FALSE(state.ProjectChanged);
        EXPECT_TRUE(state.ShowChipInfo);
        EXPECT_TRUE(state.ShowFltInfo);
        EXPECT_EQ(state.DefaultChipDir, test.path(QStringLiteral("User/")));
        EXPECT_EQ(state.HelpFile, test.path(QStringLiteral("help")));

        // The names starting with a tilde belong in the run folder, while the Last files sit in
        // the base folder and the ZC sets under data.
        const QString runFolder = test.ctx().runFolder();
        const TWorkFiles& f = state.WorkFiles;
        struct Case
        {
            QString name;
            QString expected;
        };
        const std::vector<Case> cases = {
            {f.CurTZ, runFolder + QStringLiteral("/~CurTZ.tmp")},
            {f.FltTZ, runFolder + QStringLiteral("/~FltTZ.tmp")},
            {f.TempTZ, runFolder + QStringLiteral("/~TempTZ.tmp")},
            {f.TempTZ2, runFolder + QStringLiteral("/~TempTZ2.tmp")},
            {f.FltCheck, runFolder + QStringLiteral("/~FltCheck.htm")},
            {f.LastProj, test.path(QStringLiteral("LastProj.tmp"))},
            {f.LastBat, test.path(QStringLiteral("LastBat.tmp"))},
            {f.LastBB, test.path(QStringLiteral("LastBB.tmp"))},
            {f.ZCMTSet, test.path(QStringLiteral("data/ZCMTSet.mtm"))},
            {f.ZCCompSet, test.path(QStringLiteral("data/ZCCompSet.mtm"))},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.name, c.expected);
            // Both sides of the comparison above come from the same context, so they would also
            // agree on a relative path; this check rules that out.
            EXPECT_TRUE(QDir::isAbsolutePath(c.name)) << c.name.toStdString();
        }

        QString file;
        QString password;
        ASSERT_TRUE(TdmLottery::ParseConnectString(LotConnectString(), file, password));
        EXPECT_EQ(file, test.path(QStringLiteral("data/lantu.db")));
        EXPECT_TRUE(password.isEmpty());
        // An empty password leaves its key out of the string altogether, yet parsing still
        // succeeds and returns an empty password.
        EXPECT_FALSE(LotConnectString().contains(QStringLiteral("Password")));
    }

    TEST(LotteryInit, ReadsTheStartUpKeysOfTheSettingsFile)
    {
        TestContext test;
        TExtIniFile& ini = MainIni();
        // Written without a closing slash; Init has to add one, giving /data/bets/.
        ini.WriteString(QStringLiteral("SYSTEM"), QStringLiteral("DefaultChipDir"), QStringLiteral("/data/bets"));
        ini.WriteString(QStringLiteral("SYSTEM"), QStringLiteral("ShowChipInfo"), QStringLiteral("0"));
        // Text that is not a number must not switch the flag off, unlike the 0 above.
        ini.WriteString(QStringLiteral("SYSTEM"), QStringLiteral("ShowFltInfo"), QStringLiteral("yes"));
        // The outer spaces, the semicolon and the quote must survive both the ini file and the
        // connect string.
        ini.WriteString(QStringLiteral("SYSTEM"), QStringLiteral("DbPassword"), QStringLiteral(" a;b\"c "));
        TLotteryInit::Init();
        EXPECT_EQ(LotteryState().DefaultChipDir, QStringLiteral("/data/bets/"));
        EXPECT_FALSE(LotteryState().ShowChipInfo);
        EXPECT_TRUE(LotteryState().ShowFltInfo);

        QString file;
        QString password;
        ASSERT_TRUE(TdmLottery::ParseConnectString(LotConnectString(), file, password));
        EXPECT_EQ(file, test.path(QStringLiteral("data/lantu.db")));
        EXPECT_EQ(password, QStringLiteral(" a;b\"c "));
    }

    TEST(LotteryInit, ConnectStringsRoundTripAwkwardValues)
    {
        // Values that clash with key=value;key=value syntax: a semicolon would end the value
        // early, an equals sign could be taken for the one after the key, and quotes or outer
        // spaces could be stripped. Each value serves as both file and password, so both fields
        // are covered.
        const QStringList values = {
            QStringLiteral("/home/u/澜途/data/lantu.db"),
            QStringLiteral("/tmp/a;b/lantu.db"),
            QStringLiteral("pass=word"),
            QStringLiteral("\"quoted\""),
            QStringLiteral(" spaced "),
        };
        for (const QString& v : values) {
            QString file;
            QString password;
            ASSERT_TRUE(TdmLottery::ParseConnectString(TdmLottery::MakeConnectString(v, v), file, password));
            EXPECT_EQ(file, v);
            EXPECT_EQ(password, v);
        }
        QString file;
        QString password;
        // A password alone is not enough: without a file the string is refused.
        EXPECT_FALSE(TdmLottery::ParseConnectString(QStringLiteral("Password=x"), file, password));
    }

    TEST(LotteryInit, OpeningFailsWithTheFileNameWhenTheDatabaseCannotBeMade)
    {
        TestContext test;
        TLotteryInit::Init();
        // A file where the data folder should be.
        writeFile(test.path(QStringLiteral("data")), "x");
        EXPECT_FALSE(dmLottery().OpenDatabase(LotConnectString()));
        EXPECT_TRUE(
            dmLottery().LastError().contains(QDir::toNativeSeparators(test.path(QStringLiteral("data/lantu.db")))))
            << dmLottery().LastError().toStdString();
        // A failed open must not leave the shared connection half open.
        EXPECT_FALSE(dmLottery().conShare().isOpen());
    }

} // namespace
