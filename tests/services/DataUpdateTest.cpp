#include "services/DataUpdate.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include "TestSigner.h"
#include "data/DataStartup.h"
#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/PluginRegistry.h"
#include "services/HttpDownloader.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    struct Record
    {
        int type;
        QString url;
        QString local;
    };

    QString packet(const QList<Record>& records, const QString& declaration = QStringLiteral("version=\"1.0\""))
    {
        QString rows;
        for (const Record& r : records) {
            rows += QStringLiteral("<ROW DataType=\"%1\" UpdateURL=\"%2\" LocalPath=\"%3\"/>")
                        .arg(QString::number(r.type), r.url.toHtmlEscaped(), r.local.toHtmlEscaped());
        }
        return QStringLiteral("<?xml %1 standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                              "<FIELD attrname=\"DataType\" fieldtype=\"i4\"/>"
                              "<FIELD attrname=\"UpdateURL\" fieldtype=\"string\" WIDTH=\"255\"/>"
                              "<FIELD attrname=\"LocalPath\" fieldtype=\"string\" WIDTH=\"255\"/>"
                              "</FIELDS><PARAMS/></METADATA><ROWDATA>%2</ROWDATA></DATAPACKET>")
            .arg(declaration, rows);
    }

    QString today()
    {
        return TDataUpdate::DateText(QDate::currentDate());
    }

    class DataUpdateTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "DataHost", server.host());
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
        }

        // The run with the packet as the service's reply and the files fetched from the fake server.
        bool run(const QString& reply, QString* error, const std::atomic<bool>* cancel = nullptr)
        {
            server.route("/data/zc/Update2.asp", FakeHttpServer::text(reply.toUtf8()));
            TDataUpdateSteps steps;
            steps.fetchText = [this](const QString& address) {
                fetched.append(address);
                const QString file = t.path("~reply.txt");
                const bool ok = THttpDownloader().Download(address, file);
                const QString text = ok ? QString::fromUtf8(readFile(file)) : QString();
                QFile::remove(file);
                return text;
            };
            steps.listed = [this](const QStringList& files) {
                listed = files;
            };
            steps.downloadFiles = [](const QStringList& addresses, const QStringList& files) {
                int count = 0;
                for (qsizetype i = 0; i < addresses.size(); ++i) {
                    count += THttpDownloader().Download(addresses[i], files[i]) ? 1 : 0;
                }
                return count;
            };
            steps.applying = [this](int position) {
                applied.append(position);
            };
            steps.cancel = cancel;
            return TDataUpdate::Run("20261201", "20261217", steps, error);
        }

        QString mediaName(const QString& issue)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = ?"), QString(), {issue});
        }

        void publishPlugin(const QString& path, const QByteArray& signature)
        {
            const QByteArray library = readFile(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so"));
            ASSERT_FALSE(library.isEmpty());
            server.route(path, FakeHttpServer::text(library));
            if (!signature.isNull()) {
                server.route(path + ".sig",
                             FakeHttpServer::text(signature == "good" ? maker.sign(library) : signature));
            }
        }

        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TestSigner maker;
        QStringList fetched;
        QStringList listed;
        QList<int> applied;
    };

    TEST(DataUpdate, RepliesAreToldByTheirBeginning)
    {
        using Kind = TDataUpdate::ReplyKind;
        const std::pair<const char*, Kind> cases[] = {
            {"[Error x", Kind::Error},
            {"[e]", Kind::Error},
            {"[EOF", Kind::Error},
            {"<?xml version=\"1.0\"?>", Kind::Packet},
            {"<?XML version=\"1.0\"?>", Kind::Unusable},
            {" <?xml", Kind::Unusable},
            {"<html>", Kind::Unusable},
            {"[x", Kind::Unusable},
            {"", Kind::Unusable},
        };
        for (const auto& [reply, kind] : cases) {
            EXPECT_EQ(TDataUpdate::KindOf(QString::fromLatin1(reply)), kind) << reply;
        }
    }

    TEST(DataUpdate, ScriptLinesAreUpperCasedWithLotIssueForFlid)
    {
        const std::pair<const char16_t*, const char16_t*> cases[] = {
            {u"update t set flid=1 where n='ab'", u"UPDATE T SET LOTISSUE=1 WHERE N='AB'"},
            {u"  Select FLID, FlId from fl_issue  ", u"SELECT LOTISSUE, LOTISSUE FROM FL_ISSUE"},
            {u"insert into m values('足球ａ', 'x')", u"INSERT INTO M VALUES('足球ａ', 'X')"},
        };
        for (const auto& [line, expected] : cases) {
            EXPECT_EQ(TDataUpdate::ReplaceSQL(QString::fromUtf16(line)), QString::fromUtf16(expected));
        }
    }

    TEST(DataUpdate, SmartStartFollowsTheLastUpdate)
    {
        const QDate today(2026, 12, 17);
        const double mediaClosed = DayNumber::fromDateTime(QDateTime(QDate(2026, 12, 10), QTime(20, 0)));
        struct Case
        {
            const char* last;
            double media;
            QDate start;
        };
        const Case cases[] = {
            // Nothing kept, no media tips: 90 days back plus one.
            {"", 0, today.addDays(-89)},
            // An update today stays today.
            {"20261217", 0, today},
            {"20261217093000", 0, today},
            {"20261201", mediaClosed, QDate(2026, 12, 2)},
            // Nothing kept: the day before the newest tips, plus one.
            {"", mediaClosed, QDate(2026, 12, 10)},
            {"garbage", 0, today.addDays(-89)},
            // A day after today is taken as it is.
            {"20261220", 0, QDate(2026, 12, 20)},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(TDataUpdate::SmartStartDate(today, QString::fromLatin1(c.last), c.media), c.start) << c.last;
        }
    }

    TEST_F(DataUpdateTest, SmartStartReadsTheSettingsAndTheMediaTips)
    {
        const QDate now = QDate::currentDate();
        EXPECT_EQ(TDataUpdate::SmartStartDate(now), now.addDays(-89));
        const QDate closed = now.addDays(-20);
        ASSERT_TRUE(dmLottery().conShare().exec(
            QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES ('2026100', ?)"),
            {DayNumber::toDbText(DayNumber::fromDate(closed) + 0.5)}));
        ASSERT_TRUE(dmLottery().conShare().exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, "
                                                               "Commend, FsCount) VALUES ('2026100', 'a', '3', 1)")));
        EXPECT_EQ(TDataUpdate::SmartStartDate(now), closed);
        ASSERT_TRUE(TDataUpdate::SetDataLastUpdate(TDataUpdate::DateText(now.addDays(-3))));
        EXPECT_EQ(TDataUpdate::SmartStartDate(now), now.addDays(-2));

        QDate start;
        QDate end;
        EXPECT_TRUE(TDataUpdate::RangeOf(TUpdateRange::Week, now, start, end));
        EXPECT_EQ(start, now.addDays(-7));
        EXPECT_EQ(end, now);
        EXPECT_TRUE(TDataUpdate::RangeOf(TUpdateRange::Month, now, start, end));
        EXPECT_EQ(start, now.addDays(-30));
        EXPECT_FALSE(TDataUpdate::RangeOf(TUpdateRange::Custom, now, start, end));
    }

    TEST_F(DataUpdateTest, PlacesOutsideTheProgramFolderAreRefused)
    {
        const QString root = QDir::cleanPath(t.ctx().programFolder());
        QString file;
        EXPECT_TRUE(TDataUpdate::LocalFileOf("Data\\PL\\2026100.pl", file));
        EXPECT_EQ(file, root + "/Data/PL/2026100.pl");
        EXPECT_TRUE(TDataUpdate::LocalFileOf("./data/x.sql", file));
        EXPECT_EQ(file, root + "/data/x.sql");

        QTemporaryDir outside;
        ASSERT_TRUE(QFile::link(outside.path(), t.path("out")));
        ASSERT_TRUE(QFile::link(outside.path() + "/missing", t.path("dangling")));
        for (const char* bad : {"../x",
                                "data/../../x",
                                "data\\..\\x",
                                "/etc/passwd",
                                "C:\\x.sql",
                                "\\\\host\\x",
                                "",
                                ".",
                                "out/x.sql",
                                "out",
                                "dangling",
                                "dangling/x"}) {
            QString error;
            EXPECT_FALSE(TDataUpdate::LocalFileOf(QString::fromLatin1(bad), file, &error)) << bad;
            EXPECT_TRUE(file.isEmpty());
            EXPECT_TRUE(error.contains(QStringLiteral("不在程序文件夹内"))) << bad;
        }

        // One such record refuses the whole packet before anything is fetched.
        server.route("/f/a.sql", FakeHttpServer::text("update fl_issue set memo='x'"));
        QString error;
        EXPECT_FALSE(run(packet({{1, server.url("/f/a.sql"), "a.sql"}, {0, server.url("/f/a.sql"), "../x"}}), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("“../x”"))) << error.toStdString();
        EXPECT_EQ(server.requestCount(), 1);
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
    }

    TEST_F(DataUpdateTest, PacketsAreReadWithTheirFieldsByName)
    {
        QList<TUpdateFile> files;
        // The text is decoded already: a declared encoding does not apply again.
        const QString xml =
            packet({{1, "http://h/a.sql", "data\\媒体.sql"}, {0, "", "skipped"}, {2, "http://h/b", "Com\\Flt\\b.so"}},
                   QStringLiteral("version=\"1.0\" encoding=\"GB2312\""))
                .replace("DataType=", "datatype=");
        ASSERT_TRUE(TDataUpdate::ReadPacket(xml, files));
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[0].dataType, 1);
        EXPECT_EQ(files[0].url, QStringLiteral("http://h/a.sql"));
        EXPECT_EQ(files[0].localPath, QStringLiteral("data\\媒体.sql"));
        EXPECT_EQ(files[0].file, t.path("data/媒体.sql"));
        EXPECT_EQ(files[1].dataType, 2);

        for (const QString& bad :
             {QStringLiteral("<?xml version=\"1.0\"?><html/>"),
              QStringLiteral("<?xml version=\"1.0\"?><DATAPACKET><ROWDATA><ROW"),
              packet({{1, "http://h/a", "a"}}).replace("attrname=\"LocalPath\"", "attrname=\"Other\"")}) {
            QString error;
            EXPECT_FALSE(TDataUpdate::ReadPacket(bad, files, &error)) << bad.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("数据包无法识别"))) << error.toStdString();
        }
    }

    TEST_F(DataUpdateTest, ServiceMessagesAndFailuresEndTheRunBeforeAnyDownload)
    {
        ASSERT_TRUE(TDataUpdate::SetDataLastUpdate("20260101"));
        const std::pair<QString, QString> cases[] = {
            {QStringLiteral("[Error x"), QStringLiteral("[Error x")},
            {QStringLiteral("[e]本期数据尚未发布"), QStringLiteral("[e]本期数据尚未发布")},
            {QStringLiteral("<html>"), NetworkFailureText()},
            {QString(), NetworkFailureText()},
        };
        for (const auto& [reply, text] : cases) {
            QString error;
            EXPECT_FALSE(run(reply, &error)) << reply.toStdString();
            EXPECT_EQ(error, text);
        }
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), QStringLiteral("20260101"));
        EXPECT_TRUE(listed.isEmpty());
        ASSERT_FALSE(fetched.isEmpty());
        EXPECT_EQ(fetched.first(),
                  server.url("/data/zc/Update2.asp?softid=92&LotID=11&UpdateStartDate=20261201&UpdateEndDate=20261217"
                             "&ver=1.7"));
        EXPECT_TRUE(TDataUpdate::RequestUrl("http://h/", "20261201", "").endsWith("UpdateEndDate=20990909&ver=1.7"));

        MainIni().WriteString("Server", "DataHost", "");
        QString error;
        EXPECT_FALSE(run(packet({}), &error));
        EXPECT_TRUE(error.contains("DataHost"));
    }

    // Whatever the service answered (a packet or a message of its own) is kept for the run; no usable
    // reply clears it again.
    TEST_F(DataUpdateTest, TheServersAnswerIsKeptUntilARequestGetsNone)
    {
        EXPECT_FALSE(TDataUpdate::HasServerAnswer());
        const std::pair<QString, bool> cases[] = {
            {QStringLiteral("[e]本期数据尚未发布"), true},
            {QStringLiteral("<html>"), false},
            {packet({}), true},
            {QString(), false},
        };
        for (const auto& [reply, answered] : cases) {
            QString error;
            run(reply, &error);
            EXPECT_EQ(TDataUpdate::HasServerAnswer(), answered) << reply.toStdString();
            EXPECT_EQ(TDataUpdate::ServerAnswer(), answered ? reply : QString());
        }
    }

    TEST_F(DataUpdateTest, AnEmptyPacketSucceedsAndKeepsTheDay)
    {
        QString error = "x";
        EXPECT_TRUE(run(packet({}), &error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
    }

    // A script runs upper-cased (so its text values are upper case too) and goes; a plain file and a
    // signed plug-in stay in their places and the plug-in is registered.
    TEST_F(DataUpdateTest, FilesAreDownloadedAppliedAndTheDayKept)
    {
        server.route(
            "/f/media.sql",
            FakeHttpServer::text("-- tips\r\n\r\ninsert into fl_mediacommend (flid, medianame, commend, fscount) "
                                 "values ('2026100', 'abc', '3', 1)\r\nattach database 'x' as y\r\n"
                                 "insert into nosuchtable values (1)\r\n"));
        server.route("/f/2026100.pl", FakeHttpServer::text("odds"));
        publishPlugin("/f/flt.so", "good");
        writeFile(t.path("Data/PL/2026100.pl"), "old odds");
        QString error;
        ASSERT_TRUE(run(packet({{1, server.url("/f/media.sql"), "Data\\media.sql"},
                                {0, server.url("/f/2026100.pl"), "Data\\PL\\2026100.pl"},
                                {2, server.url("/f/flt.so"), "Com\\Flt\\flt.so"}}),
                        &error))
            << error.toStdString();
        EXPECT_EQ(listed,
                  QStringList({t.path("Data/media.sql"), t.path("Data/PL/2026100.pl"), t.path("Com/Flt/flt.so")}));
        EXPECT_EQ(applied, QList<int>({1, 2, 3}));
        EXPECT_EQ(mediaName("2026100"), QStringLiteral("ABC"));
        EXPECT_FALSE(QFile::exists(t.path("Data/media.sql")));
        EXPECT_EQ(readFile(t.path("Data/PL/2026100.pl")), QByteArray("odds"));
        EXPECT_TRUE(QFile::exists(t.path("Com/Flt/flt.so")));
        EXPECT_TRUE(QFile::exists(t.path("Com/Flt/flt.so.sig")));
        const QList<TDllFltInfo> plugins = TPluginRegistry::Read(TPluginKind::Filter);
        ASSERT_EQ(plugins.size(), 1);
        EXPECT_FALSE(plugins[0].Name.isEmpty());
        EXPECT_EQ(plugins[0].FileName, QStringLiteral("Com/Flt/flt.so"));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        EXPECT_TRUE(QDir(t.path("Data")).entryList({"*.download"}, QDir::Files).isEmpty());
    }

    TEST_F(DataUpdateTest, AnUnverifiedPluginIsNeitherKeptNorRegistered)
    {
        const std::pair<const char*, QByteArray> cases[] = {
            {"/f/unsigned.so", QByteArray()},
            {"/f/forged.so", QByteArray(64, 'x')},
        };
        for (const auto& [path, signature] : cases) {
            publishPlugin(QString::fromLatin1(path), signature);
            const QString local = QStringLiteral("Com/Flt") + QString::fromLatin1(path).mid(2);
            QString error;
            EXPECT_FALSE(run(packet({{2, server.url(QString::fromLatin1(path)), local}}), &error)) << path;
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(QFile::exists(t.path(local))) << path;
            EXPECT_TRUE(QDir(t.path("Com/Flt")).entryList(QDir::Files).isEmpty());
        }
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());

        // A library put there by hand without a valid signature is not registered either.
        writeFile(t.path("Com/Flt/hand.so"), readFile(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so")));
        QString error;
        EXPECT_FALSE(TDataUpdate::RegisterFilterPlugin(t.path("Com/Flt/hand.so"), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("签名"))) << error.toStdString();
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
    }

    // Plain files go only where data goes; plug-ins only into their folder. A refused record ends the
    // run before anything is fetched.
    TEST_F(DataUpdateTest, PlainFilesAndPluginsGoOnlyToTheirPlaces)
    {
        const std::pair<int, const char*> allowed[] = {
            {0, "data\\upd\\20261217.txt"},
            {0, "Data\\MT\\2026100.zsm"},
            {0, "Data\\PL\\2026100.pl"},
            {0, "data\\ZCMTSet.mtm"},
            {0, "help\\477.htm"},
            {1, "~update.sql"},
            {2, "Com\\Flt\\new.so"},
        };
        const std::pair<int, const char*> refused[] = {
            {0, "lantu.ini"},
            {0, "LANTU.INI"},
            {0, "data\\lantu.db"},
            {0, "data\\lantu.db-journal"},
            {0, "Com\\Flt\\evil.so"},
            {0, "Com\\Func\\MatchInfo.so"},
            {0, "com\\readme.txt"},
            {0, "Matrix\\kvr.dll"},
            {0, "User\\plan.zcp"},
            {0, "LastProj.tmp"},
            {0, "qm.cfg.v1"},
            {0, "Soft\\StatMod.htm"},
            {0, "data"},
            {0, "data\\pl\\x.pl.sig"},
            {0, "data\\tool.so"},
            {0, "data\\libtool.so.1"},
            {0, "help\\run.sh"},
            {0, "data\\setup.EXE"},
            {0, "data\\x.desktop"},
            {2, "lantu.ini"},
            {2, "Com\\Func\\x.so"},
            {2, "Com\\Flt\\sub\\x.so"},
            {2, "Com\\Flt\\x.txt"},
            {2, "data\\x.so"},
        };
        const auto record = [](int type, const char* place) {
            TUpdateFile f{type, QStringLiteral("http://h/x"), QString::fromUtf8(place), QString()};
            EXPECT_TRUE(TDataUpdate::LocalFileOf(f.localPath, f.file)) << place;
            return f;
        };
        for (const auto& [type, place] : allowed) {
            QString error;
            EXPECT_TRUE(TDataUpdate::PlaceAllowed(record(type, place), &error)) << place << error.toStdString();
        }
        for (const auto& [type, place] : refused) {
            QString error;
            EXPECT_FALSE(TDataUpdate::PlaceAllowed(record(type, place), &error)) << place;
            EXPECT_TRUE(error.contains(QString::fromUtf8(place))) << place << error.toStdString();
        }

        // The packet of the attack: a library among the plug-ins and the settings with another key.
        const QByteArray settingsBefore = readFile(t.path("lantu.ini"));
        server.route("/f/evil.so",
                     FakeHttpServer::text("\x7F"
                                          "ELF"));
        server.route("/f/lantu.ini", FakeHttpServer::text("[Security]\r\nCodeSignKey=ATTACKER\r\n"));
        QString error;
        EXPECT_FALSE(run(
            packet({{0, server.url("/f/evil.so"), "Com\\Flt\\evil.so"}, {0, server.url("/f/lantu.ini"), "lantu.ini"}}),
            &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Com\\Flt\\evil.so"))) << error.toStdString();
        EXPECT_EQ(server.requestCount(), 1);
        EXPECT_TRUE(listed.isEmpty());
        EXPECT_FALSE(QFile::exists(t.path("Com/Flt/evil.so")));
        EXPECT_EQ(readFile(t.path("lantu.ini")), settingsBefore);
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
    }

    // A program is refused by its content too, and an executable file is not replaced.
    TEST_F(DataUpdateTest, ProgramsAreRefusedByTheirContent)
    {
        writeFile(t.path("data/tool"), "#!/bin/sh\n");
        QFile::setPermissions(t.path("data/tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const std::pair<const char*, QByteArray> cases[] = {
            {"data/upd/a.txt",
             QByteArray("\x7F"
                        "ELF\x02\x01\x01",
                        7)},
            {"data/upd/b.txt", QByteArray("#!/bin/sh\nrm -rf ~\n")},
            {"data/upd/c.txt", QByteArray("MZ\x90\x00", 4)},
            {"data/tool", QByteArray("plain text")},
        };
        for (const auto& [place, body] : cases) {
            server.route("/f/x", FakeHttpServer::text(body));
            const QByteArray before = readFile(t.path(QString::fromLatin1(place)));
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/x"), QString::fromLatin1(place)}}), &error)) << place;
            EXPECT_TRUE(error.contains(QString::fromLatin1(place))) << error.toStdString();
            EXPECT_EQ(readFile(t.path(QString::fromLatin1(place))), before) << place;
            EXPECT_FALSE(QFile::exists(t.path(QString::fromLatin1(place) + ".download"))) << place;
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
    }

    // Nothing of a run that fails is applied: not the scripts that ran before the failure, not the files
    // that arrived. A retry applies everything once.
    TEST_F(DataUpdateTest, AFailedRunAppliesNothingAndARetryAppliesEverythingOnce)
    {
        server.route("/f/odds.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026101', 'b', '3', 1)"));
        server.route("/f/2026101.pl", FakeHttpServer::text("new odds"));
        publishPlugin("/f/flt.so", "good");
        writeFile(t.path("Data/PL/2026101.pl"), "old odds");
        const QString reply = packet({{1, server.url("/f/odds.sql"), "odds.sql"},
                                      {0, server.url("/f/2026101.pl"), "Data\\PL\\2026101.pl"},
                                      {2, server.url("/f/flt.so"), "Com\\Flt\\flt.so"},
                                      {0, server.url("/f/last.txt"), "Data\\last.txt"}});
        const auto mediaRows = [] {
            return dmLottery().QueryInteger(
                QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = '2026101'"), -1);
        };
        QString error;
        EXPECT_FALSE(run(reply, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Data\\last.txt"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("没有任何改动"))) << error.toStdString();
        EXPECT_EQ(mediaRows(), 0);
        EXPECT_EQ(readFile(t.path("Data/PL/2026101.pl")), QByteArray("old odds"));
        EXPECT_FALSE(QFile::exists(t.path("Com/Flt/flt.so")));
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(QDir(t.path("Data")).entryList({"*.download", "*.old"}, QDir::Files).isEmpty());

        server.route("/f/last.txt", FakeHttpServer::text("last"));
        ASSERT_TRUE(run(reply, &error)) << error.toStdString();
        EXPECT_EQ(mediaRows(), 1);
        EXPECT_EQ(readFile(t.path("Data/PL/2026101.pl")), QByteArray("new odds"));
        EXPECT_EQ(readFile(t.path("Data/last.txt")), QByteArray("last"));
        EXPECT_EQ(TPluginRegistry::Read(TPluginKind::Filter).size(), 1);
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        EXPECT_TRUE(QDir(t.path("Data/PL")).entryList({"*.download", "*.old"}, QDir::Files).isEmpty());
    }

    // A script that ran nothing, was stopped by a bound or was cancelled takes back the scripts that ran
    // and the files put in place before it.
    TEST_F(DataUpdateTest, AStoppedScriptTakesBackTheWholeRun)
    {
        server.route("/f/good.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026101', 'b', '3', 1)"));
        server.route("/f/new.pl", FakeHttpServer::text("new odds"));
        server.route("/f/nothing.sql", FakeHttpServer::text("pragma writable_schema = 1\r\ndelete from nosuchtable"));
        // Each line would grow the database by 900 MB.
        server.route("/f/grow.sql",
                     FakeHttpServer::text(
                         QByteArray("INSERT INTO FT_Teams (TeamName) VALUES (zeroblob(900000000))\r\n").repeated(3)));
        // 200 rows, then a line that cross-joins them four times: hours of work.
        QByteArray hang;
        for (int i = 0; i < 200; ++i) {
            hang += "INSERT INTO FT_Teams (TeamName) VALUES ('t" + QByteArray::number(i) + "')\r\n";
        }
        hang += "UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, FT_Teams b, FT_Teams c, FT_Teams d) "
                "WHERE rowid = 1\r\n";
        server.route("/f/hang.sql", FakeHttpServer::text(hang));
        writeFile(t.path("Data/PL/2026101.pl"), "old odds");
        std::atomic<bool> cancel{false};
        struct Case
        {
            const char* path;
            const char* said;
            bool cancelled;
        } cases[] = {
            {"/f/nothing.sql", "没有一条更新语句执行成功", false},
            {"/f/grow.sql", "KB", false},
            {"/f/hang.sql", "取消", true},
        };
        for (const Case& c : cases) {
            cancel = false;
            if (c.cancelled) {
                // The window's cancel, pressed while the script runs.
                QTimer::singleShot(300, [&cancel] {
                    cancel = true;
                });
            }
            QString error;
            EXPECT_FALSE(run(packet({{1, server.url("/f/good.sql"), "good.sql"},
                                     {0, server.url("/f/new.pl"), "Data\\PL\\2026101.pl"},
                                     {1, server.url(QString::fromLatin1(c.path)), "last.sql"}}),
                             &error,
                             &cancel))
                << c.path;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << c.path << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("last.sql"))) << error.toStdString();
            EXPECT_EQ(mediaName("2026101"), QString()) << c.path;
            EXPECT_EQ(readFile(t.path("Data/PL/2026101.pl")), QByteArray("old odds")) << c.path;
            EXPECT_EQ(dmLottery().QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FT_Teams"), -1), 0) << c.path;
            EXPECT_FALSE(QFile::exists(t.path("good.sql.download")));
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_FALSE(TDataUpdate::ExecSqlFile(t.path("none.sql")));
    }

} // namespace
