/*
 * Exercises the settings object through its whole path: loading from the main ini file,
 * validating, saving and applying to the running program. Each test makes its own TestContext
 * first, because MainIni() and the global state that Apply() changes are reached through the
 * program's context. The cases fix the defaults, how stored values out of range are brought back,
 * and which field is named when validation fails.
 */
#include "data/SystemSettings.h"

#include <vector>

#include "TestContext.h"
#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/stream/UnDoList.h"

#include <gtest/gtest.h>

TEST(SystemSettings, AnEmptyFolderGivesTheDefaultsAndTheyRoundTrip)
{
    TestContext t;
    const TSystemSettings s = TSystemSettings::Load(MainIni());
    EXPECT_EQ(s.DefaultChipDir, t.path(QStringLiteral("User/")));
    EXPECT_EQ(s.ProxyMode, TSystemSettings::Proxy::System);
    EXPECT_EQ(s.ProxyPort, QStringLiteral("80"));
    EXPECT_EQ(s.RedoTimes, 5);
    EXPECT_TRUE(s.ReDo && s.AutoLoadProj && s.ShowChipInfo && s.ShowFltInfo && s.ShowExceed && s.AutoUpdate);
    EXPECT_FALSE(s.UncombineBeforeFlt);
    EXPECT_EQ(s.ClearFlt4Load, 0);
    EXPECT_TRUE(s.Validate(nullptr));

    TSystemSettings changed = s;
    changed.PageConfig = 1;
    changed.ShowFltInfo = false;
    changed.ProxyMode = TSystemSettings::Proxy::None;
    changed.ClearFlt4Load = 2;
    changed.RedoTimes = 12;
    changed.DefaultChipDir = QStringLiteral("/home/玩家/投注");
    QString error;
    ASSERT_TRUE(changed.Save(MainIni(), &error)) << qPrintable(error);
    // Loading through a new TExtIniFile on the same name shows that the values reached the disk
    // and not just the object behind MainIni().
    EXPECT_EQ(TSystemSettings::Load(TExtIniFile(MainIni().FileName())), changed);
    const TExtIniFile file(MainIni().FileName());
    // One ProxyMode is spread over separate switches in the file, so saving None has to set its
    // own switch to 1 and also put the system switch to 0.
    EXPECT_EQ(file.ReadString("SYSTEM", "rdbNotUseProxy", "?"), QStringLiteral("1"));
    EXPECT_EQ(file.ReadString("SYSTEM", "rdbUseSysProxy", "?"), QStringLiteral("0"));
    EXPECT_EQ(file.ReadString("SYSTEM", "ClearFlt4Load", "?"), QStringLiteral("2"));
}

// The proxy switches are read as the downloader reads them: the settings' proxy first, then the
// system's; values out of range come back within it.
TEST(SystemSettings, StoredValuesAreReadAsTheirUsersReadThem)
{
    TestContext t;
    TExtIniFile& ini = MainIni();
    ini.WriteString("SYSTEM", "rdbUseProxy", "1");
    ini.WriteString("SYSTEM", "rdbUseSysProxy", "1");
    // Out-of-range values are not all treated alike: 500 is cut to the maximum, ClearFlt4Load 7
    // falls back to 0, and pageConfig 3 comes back as 1.
    ini.WriteString("SYSTEM", "edtRedoTimes", "500");
    ini.WriteString("SYSTEM", "ClearFlt4Load", "7");
    ini.WriteString("SYSTEM", "pageConfig", "3");
    TSystemSettings s = TSystemSettings::Load(ini);
    EXPECT_EQ(s.ProxyMode, TSystemSettings::Proxy::Manual);
    EXPECT_EQ(s.RedoTimes, TSystemSettings::MaxRedoTimes);
    EXPECT_EQ(s.ClearFlt4Load, 0);
    EXPECT_EQ(s.PageConfig, 1);
    // Both switches stored as 0 mean no proxy, whereas an empty ini file gives System. A missing
    // key and a stored 0 must therefore stay distinct.
    ini.WriteString("SYSTEM", "rdbUseProxy", "0");
    ini.WriteString("SYSTEM", "rdbUseSysProxy", "0");
    EXPECT_EQ(TSystemSettings::Load(ini).ProxyMode, TSystemSettings::Proxy::None);
}

TEST(SystemSettings, TheProxyIsCheckedOnlyWhenItIsUsed)
{
    TestContext t;
    struct Case
    {
        TSystemSettings::Proxy mode;
        const char* ip;
        const char* port;
        TSystemSettings::Field wrong;
    };
    using P = TSystemSettings::Proxy;
    using F = TSystemSettings::Field;
    // Ports are accepted from 1 to 65535 with blanks around them ignored, so 0 and 65536 sit just
    // outside the range. The System row carries the port "abc" to show that unused proxy fields do
    // not block validation.
    const std::vector<Case> cases = {
        {P::Manual, "10.0.0.1", "8080", F::None},
        {P::Manual, "proxy.example", " 3128 ", F::None},
        {P::Manual, "", "8080", F::ProxyIP},
        {P::Manual, "10.0.0.1", "", F::ProxyPort},
        {P::Manual, "10.0.0.1", "0", F::ProxyPort},
        {P::Manual, "10.0.0.1", "65536", F::ProxyPort},
        {P::Manual, "10.0.0.1", "80a", F::ProxyPort},
        {P::System, "", "abc", F::None},
        {P::None, "", "", F::None},
    };
    for (const Case& c : cases) {
        TSystemSettings s;
        s.ProxyMode = c.mode;
        s.ProxyIP = QString::fromLatin1(c.ip);
        s.ProxyPort = QString::fromLatin1(c.port);
        QString error;
        // Starts at a value that no row expects, so a successful Validate has to write None itself
        // for the check below to pass.
        TSystemSettings::Field field = F::ChipDir;
        EXPECT_EQ(s.Validate(&error, &field), c.wrong == F::None) << c.ip << " " << c.port;
        EXPECT_EQ(field, c.wrong) << c.ip << " " << c.port;
        EXPECT_EQ(error.isEmpty(), c.wrong == F::None) << c.ip << " " << c.port;
    }
    TSystemSettings s;
    // The emoji is a character GBK cannot hold, while the Chinese folder name saved in the first
    // test is accepted.
    s.DefaultChipDir = QStringLiteral("/tmp/😀");
    TSystemSettings::Field field = F::None;
    EXPECT_FALSE(s.Validate(nullptr, &field));
    EXPECT_EQ(field, F::ChipDir);
}

TEST(SystemSettings, ApplyPutsTheImmediateKeysIntoEffect)
{
    TestContext t;
    TSystemSettings s;
    s.DefaultChipDir = QStringLiteral("/data/bets");
    s.ShowChipInfo = false;
    s.ShowFltInfo = false;
    s.ReDo = false;
    s.RedoTimes = 9;
    s.Apply();
    // Apply adds the closing slash, so file names can be appended directly to the folder.
    EXPECT_EQ(LotteryState().DefaultChipDir, QStringLiteral("/data/bets/"));
    EXPECT_FALSE(LotteryState().ShowChipInfo);
    EXPECT_FALSE(LotteryState().ShowFltInfo);
    EXPECT_FALSE(UnDoList().Enabled());
    // The capacity follows RedoTimes even though ReDo is off here, and the file list is sized to
    // match it.
    EXPECT_EQ(UnDoList().Capacity(), 9);
    EXPECT_EQ(UnDoList().Files().size(), 9);
}
