// The list of the maker's other programs: which ids are taken, the built-in list, the installed
// programs' markers and the check of a downloaded installer.

#include "services/QmSoftList.h"

#include <QDir>
#include <QFile>

#include "TestSigner.h"
#include "engine/base/ExtIniFile.h"
#include "services/AppPath.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    QStringList ids(const QList<TQmSoftEntry>& entries)
    {
        QStringList out;
        for (const TQmSoftEntry& e : entries) {
            out << e.id;
        }
        return out;
    }

    class QmSoftListTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
        }

        TestContext t{AddEngineStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
    };

    TEST(QmSoftListIds, OnlyIdsThatStayInTheirFolderAreTaken)
    {
        const QString text = R"([{"id":"../x","name":"up"},{"id":"a/b","name":"slash"},{"id":"..","name":"dots"},
                                 {"id":"ok_1.2-x","name":"好"},{"id":"","name":"empty"},{"id":"noname"},
                                 {"id":"www","name":"site twice"},{"id":"c d","name":"blank"},{"id":"zc","name":"足彩"}])";
        EXPECT_EQ(ids(TQmSoftList::ParseList(text)), QStringList({"ok_1.2-x", "zc"}));
        EXPECT_TRUE(TQmSoftList::ParseList("{}").isEmpty());
        EXPECT_TRUE(TQmSoftList::ParseList("<html>").isEmpty());
    }

    TEST(QmSoftListHeight, ThreeTilesARow)
    {
        const std::vector<std::pair<int, int>> cases = {{1, 135}, {3, 135}, {4, 225}, {6, 225}, {7, 315}};
        for (const auto& [entries, height] : cases) {
            EXPECT_EQ(TQmSoftList::WindowHeight(entries), height) << entries;
        }
    }

    TEST_F(QmSoftListTest, TheHostsListElseTheBuiltInOneThenTheWebSite)
    {
        MainIni().WriteString("Server", "SoftList", R"([{"id":"builtin","name":"内置"}])");
        EXPECT_EQ(ids(TQmSoftList::LoadSoftList()), QStringList({"builtin", "www"}));
        MainIni().WriteString("Server", "DataHost", server.host());
        server.route("/inf/soft.json", FakeHttpServer::text(R"([{"id":"a","name":"A"},{"id":"b","name":"B"}])"));
        const QList<TQmSoftEntry> entries = TQmSoftList::LoadSoftList();
        EXPECT_EQ(ids(entries), QStringList({"a", "b", "www"}));
        EXPECT_EQ(entries.last().name, "访问禾沐网站");
        server.route("/inf/soft.json", FakeHttpServer::text("[]"));
        EXPECT_EQ(ids(TQmSoftList::LoadSoftList()), QStringList({"builtin", "www"}));
        MainIni().WriteString("Server", "SoftList", "");
        EXPECT_EQ(ids(TQmSoftList::LoadSoftList()), QStringList({"www"}));
    }

    TEST_F(QmSoftListTest, AMarkerCountsOnlyWhileItsProgramExists)
    {
        const QString program = t.path("apps/zc/zc");
        writeFile(program, "#!/bin/sh\n");
        writeFile(AppPath().QmFolder() + "zc/exe", (program + "\r\n").toUtf8());
        writeFile(AppPath().QmFolder() + "gone/exe", t.path("apps/gone").toUtf8());
        EXPECT_EQ(TQmSoftList::GetInstalledExe("zc").value_or(QString()), program);
        EXPECT_FALSE(TQmSoftList::GetInstalledExe("gone"));
        EXPECT_FALSE(TQmSoftList::GetInstalledExe("none"));
        EXPECT_FALSE(TQmSoftList::GetInstalledExe("../qm/zc"));
    }

    TEST_F(QmSoftListTest, AnInstallerStartsOnlyWhenItsSignaturePasses)
    {
        EXPECT_TRUE(TQmSoftList::InstallerUrl("zc").isEmpty());
        MainIni().WriteString("Server", "WebHost", "https://www.example.com/");
        EXPECT_EQ(TQmSoftList::InstallerUrl("zc"), "https://www.example.com/down/qmzc.exe");
        EXPECT_TRUE(TQmSoftList::InstallerUrl("../zc").isEmpty());
        EXPECT_EQ(TQmSoftList::InstallerFile(), AppPath().DataFolder() + "~qmsetup.exe");

        TestSigner maker;
        TestSigner stranger;
        const QString file = TQmSoftList::InstallerFile();
        writeFile(file, "installer");
        writeFile(file + ".sig", stranger.sign("installer"));
        QStringList started;
        const auto run = [&](const QString& f) {
            started << f;
            return true;
        };
        QString error;
        EXPECT_FALSE(TQmSoftList::RunInstaller(file, file + ".sig", run, &error));
        EXPECT_FALSE(error.isEmpty());
        // Refused, neither stays on disk for anyone to start by hand.
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(QFileInfo::exists(file + ".sig"));
        MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
        writeFile(file, "installer");
        writeFile(file + ".sig", stranger.sign("installer"));
        EXPECT_FALSE(TQmSoftList::RunInstaller(file, file + ".sig", run, &error));
        EXPECT_TRUE(started.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(file));
        writeFile(file, "installer");
        writeFile(file + ".sig", maker.sign("installer"));
        EXPECT_TRUE(TQmSoftList::RunInstaller(file, file + ".sig", run, &error));
        EXPECT_EQ(started, QStringList({file}));
        EXPECT_TRUE(QFileInfo(file).isExecutable());
    }

} // namespace
