#include "services/DataUpdate.h"

#include <QDir>
#include <QFile>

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
        bool run(const QString& reply, QString* error)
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
            packet({{1, "http://h/a.sql", "data\\媒体.sql"}, {0, "", "skipped"}, {2, "http://h/b", "b"}},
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

    TEST_F(DataUpdateTest, AMissingFileOrAScriptWithoutAnyStatementFailsTheRun)
    {
        server.route("/f/good.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026101', 'b', '3', 1)"));
        server.route("/f/bad.sql", FakeHttpServer::text("pragma writable_schema = 1\r\ndelete from nosuchtable"));
        writeFile(t.path("Data/old.txt"), "kept");
        QString error;
        EXPECT_FALSE(run(packet({{1, server.url("/f/good.sql"), "good.sql"},
                                 {0, server.url("/f/none.txt"), "Data\\old.txt"},
                                 {1, server.url("/f/bad.sql"), "bad.sql"}}),
                         &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Data\\old.txt"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("bad.sql"))) << error.toStdString();
        // What arrived was applied; the file whose download failed is the one that was there.
        EXPECT_EQ(mediaName("2026101"), QStringLiteral("B"));
        EXPECT_EQ(readFile(t.path("Data/old.txt")), QByteArray("kept"));
        EXPECT_FALSE(QFile::exists(t.path("bad.sql")));
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());

        EXPECT_FALSE(TDataUpdate::ExecSqlFile(t.path("none.sql"), &error));
    }

} // namespace
