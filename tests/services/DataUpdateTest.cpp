/*
 * Drives whole data updates against a fake HTTP server and a temporary program folder. A run
 * fetches a packet, checks the place of each record, downloads into .update, runs SQL scripts,
 * puts files and signed plug-ins in place under a journal, and then commits with a mark in the
 * database. The tests hook into these steps to cancel, copy the folder, change files or start a
 * second program at a chosen moment. They hold the run to one promise: a failed run leaves
 * database, files, settings and date as they were, and an interrupted one is put back or completed
 * by Recover or at the next start. Helpers such as dmLottery() and MainIni() act on the current
 * context, so a context created later in a test redirects them.
 */
#include "services/DataUpdate.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <thread>
#include <tuple>

#include "HostileScripts.h"
#include "TestSigner.h"
#include "data/DataStartup.h"
#include "data/Database.h"
#include "data/DayNumber.h"
#include "data/LotteryModule.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/Gbk.h"
#include "engine/filter/PluginRegistry.h"
#include "services/HttpDownloader.h"
#include "services/ServicesStartup.h"
#include "support/FakeHttpServer.h"
#include "support/ScriptProcesses.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

    // One row of a packet: type 0 is a plain file, 1 an SQL script that is run and not kept, 2 a
    // filter plug-in. The local place is written as the service sends it, often with backslashes
    // and in any letter case.
    struct Record
    {
        int type;
        QString url;
        QString local;
    };

    // Builds the service's XML reply. Addresses and places are escaped for attributes, and the
    // values go in through one arg call at a time, so a percent sequence inside an inserted text
    // is not taken for a placeholder. An empty list gives a valid packet without rows.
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

    // Each test gets a started program folder, a server to fetch from and a signing key the
    // program accepts. run() wires the update's steps to this server and to the hooks below, which
    // a test sets to act in the middle of a run.
    class DataUpdateTest : public ::testing::Test
    {
    protected:
        // A run needs three settings: the host to ask, no system proxy between it and the local
        // server, and the public key that matches maker, without which no plug-in signed here
        // would verify.
        void SetUp() override
        {
            ASSERT_TRUE(t.startup().problems().isEmpty()) << t.startup().problems().join(u'\n').toStdString();
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "DataHost", server.host());
            MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
            MainIni().WriteString("Security", "CodeSignKey", maker.publicKey());
        }

        // The run with the packet as the service's reply and the files fetched from the fake server.
        bool run(const QString& reply,
                 QString* error,
                 const std::atomic<bool>* cancel = nullptr,
                 const TDataUpdateLimits& limits = TDataUpdateLimits(),
                 const std::function<void()>& placed = {})
        {
            // The reply is served over HTTP like any file, so a run makes one request for the
            // packet before those for its files. Tests that expect a request count of 1 rely on
            // this to show that nothing else was fetched.
            server.route("/data/zc/Update2.asp", FakeHttpServer::text(reply.toUtf8()));
            TDataUpdateSteps steps;
            // Notes the address and fetches the reply through a temporary file, which is removed
            // again. A failed download gives a null text, which the run reports as a network
            // failure.
            steps.fetchText = [this](const QString& address) {
                fetched.append(address);
                const QString file = t.path("~reply.txt");
                const bool ok = THttpDownloader().Download(address, file);
                const QString text = ok ? QString::fromUtf8(readFile(file)) : QString();
                QFile::remove(file);
                return text;
            };
            // The list is stored before the hook runs, so a hook can already use it. It is
            // replaced, not extended, and keeps its old content when a later run ends before this
            // step.
            steps.listed = [this](const QStringList& files) {
                listed = files;
                if (onListed) {
                    onListed();
                }
            };
            // The limit comes from the run and is set on a new downloader for each file. The
            // downloader's result is returned instead of a plain yes or no.
            steps.downloadFile = [](const QString& address, const QString& file, qint64 maxBytes) {
                THttpDownloader http;
                http.SetMaxBytes(maxBytes);
                http.Download(address, file);
                return http.Result();
            };
            // Positions count from 1 in packet order. This step comes for each record before its
            // place is judged again; placing comes after that judgement, just before the file
            // moves.
            steps.applying = [this](int position) {
                applied.append(position);
                if (onApplying) {
                    onApplying(position);
                }
            };
            steps.placing = [this](int position) {
                if (onPlacing) {
                    onPlacing(position);
                }
            };
            // Called once the files are in place and before the commit. A test uses it to cancel
            // at the last moment or to copy the folder in the state a crash would leave.
            steps.placed = placed;
            steps.cancel = cancel;
            steps.freeBytes = freeBytes;
            // The dates are fixed because the server's answer does not depend on them; the day
            // kept after a success is today's, not the end date passed here. The notice goes to
            // the member, where the test reads it after the run.
            return TDataUpdate::Run("20261201", "20261217", steps, error, &notice, limits);
        }

        // Nothing of a run stays beside the program's files.
        bool runFolderGone()
        {
            return !QFileInfo::exists(t.path(".update"));
        }

        // Gives an empty string when no row of that issue exists, which the tests take as proof
        // that a script's insert was not committed. It reads the database of the current context,
        // so after a restart it looks into the restarted program's copy.
        QString mediaName(const QString& issue)
        {
            return dmLottery().QueryString(
                QStringLiteral("SELECT MediaName FROM FL_MediaCommend WHERE LotIssue = ?"), QString(), {issue});
        }

        // Serves a built library and, under the same path plus .sig, its signature. A null
        // signature publishes none, the word good has maker sign the library, and other bytes are
        // served as they are.
        void publishPlugin(const QString& path,
                           const QByteArray& signature,
                           const QString& built = QStringLiteral("samplefilter.so"))
        {
            const QByteArray library = readFile(QStringLiteral(LANTU_PLUGINS_DIR "/") + built);
            // A fatal failure ends this helper but not the calling test, which would then go on
            // without the route.
            ASSERT_FALSE(library.isEmpty());
            server.route(path, FakeHttpServer::text(library));
            if (!signature.isNull()) {
                server.route(path + ".sig",
                             FakeHttpServer::text(signature == "good" ? maker.sign(library) : signature));
            }
        }

        // Declared first, so it is constructed before the members below and destroyed after them.
        TestContext t{AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};
        FakeHttpServer server;
        TestSigner maker;
        // fetched and applied grow over all runs of a test, so a test that compares them makes one
        // run or looks at the first entry.
        QStringList fetched;
        QStringList listed;
        QList<int> applied;
        QString notice;
        // Called as each file of a run is applied (a script runs then).
        std::function<void(int position)> onApplying;
        // Called when the files are listed, before the downloads.
        std::function<void()> onListed;
        // Called as each file is about to go to its place, after its place was judged again.
        std::function<void(int position)> onPlacing;
        // The disk's free bytes; unset: the real disk's.
        std::function<qint64()> freeBytes;
    };

    // The startup steps for a full program, for contexts created inside tests. A list defined at
    // namespace scope keeps its elements alive as long as itself.
    const std::initializer_list<TestContext::StartupLayer> AllLayers = {
        AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps};

    // The lock a killed program leaves behind: as this program writes it, but its process is gone.
    void writeStaleLock(const QString& file)
    {
        // The child ends at once with _exit, which skips the exit handlers and buffered output
        // inherited from the test program. Once it is waited for, its number belongs to no
        // process.
        const pid_t gone = ::fork();
        if (gone == 0) {
            ::_exit(0);
        }
        ASSERT_GT(gone, 0);
        ::waitpid(gone, nullptr, 0);
        // A real lock is taken in a folder of its own to copy its layout, and read while it is
        // held, since unlocking removes the file. The assertion below checks that the first line
        // is the process number.
        QTemporaryDir dir;
        QLockFile own(dir.path() + "/own.lock");
        ASSERT_TRUE(own.tryLock(0));
        const QByteArray held = readFile(dir.path() + "/own.lock");
        own.unlock();
        ASSERT_TRUE(held.startsWith(QByteArray::number(::getpid()) + '\n')) << held.toStdString();
        // Everything from the first line break on is kept and the number before it exchanged:
        // "700\nname\nhost\n" becomes "650\nname\nhost\n" when the child was 650.
        writeFile(file, QByteArray::number(gone) + held.mid(held.indexOf('\n')));
    }

    // Written in lower case with the old column name flid, as the service does. The run turns the
    // line into upper case with LOTISSUE, so a name given as first is read back as FIRST.
    QString mediaRow(const QString& issue, const char* name)
    {
        return QStringLiteral(
                   "insert into fl_mediacommend (flid, medianame, commend, fscount) values ('%1', '%2', '3', 1)")
            .arg(issue, QString::fromLatin1(name));
    }

    TEST(DataUpdate, RepliesAreToldByTheirBeginning)
    {
        using Kind = TDataUpdate::ReplyKind;
        // The beginning is matched exactly: a blank before <?xml or a capital XML makes the reply
        // unusable. A bracket alone is not enough for an error either, as [x shows.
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
        // Upper-casing covers the whole line, also inside quotes, so 'ab' is stored as 'AB'; tests
        // that read script rows back expect that. Full-width letters and Chinese stay, blanks at
        // both ends go, and flid is replaced in whatever case it stands.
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
        // The newest tips close at 20:00, so the day number has a fraction. The expected start is
        // the whole day, which shows that the time of day does not count.
        const double mediaClosed = DayNumber::fromDateTime(QDateTime(QDate(2026, 12, 10), QTime(20, 0)));
        struct Case
        {
            const char* last;
            double media;
            QDate start;
        };
        // A kept date wins over the tips: with 20261201 and tips of December 10 the start is
        // December 2. Without one, the day before the tips plus one gives December 10, and with
        // neither it is 90 days back plus one, September 19. An unreadable date counts as none.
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
        // Half a day is added so that the issue closes at noon. The tip row carries no time of its
        // own; its day comes from the issue with the same LotIssue, so both rows are needed.
        ASSERT_TRUE(dmLottery().conShare().exec(
            QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime) VALUES ('2026100', ?)"),
            {DayNumber::toDbText(DayNumber::fromDate(closed) + 0.5)}));
        ASSERT_TRUE(dmLottery().conShare().exec(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, "
                                                               "Commend, FsCount) VALUES ('2026100', 'a', '3', 1)")));
        // One day before the closing day, plus one, is the closing day again. After the next line
        // a kept date three days old takes over and gives two days ago.
        EXPECT_EQ(TDataUpdate::SmartStartDate(now), closed);
        ASSERT_TRUE(TDataUpdate::SetDataLastUpdate(TDataUpdate::DateText(now.addDays(-3))));
        EXPECT_EQ(TDataUpdate::SmartStartDate(now), now.addDays(-2));

        QDate start;
        QDate end;
        // The fixed ranges end today and reach back 7 or 30 days. Custom returns false, so a
        // caller has to bring its own dates for it.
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
        // Backslashes become slashes, the letter case becomes that of the program's own folders,
        // and a leading ./ is dropped. The result is an absolute path.
        EXPECT_TRUE(TDataUpdate::LocalFileOf("Data\\PL\\2026100.pl", file));
        EXPECT_EQ(file, root + "/data/pl/2026100.pl");
        EXPECT_TRUE(TDataUpdate::LocalFileOf("./data/x.sql", file));
        EXPECT_EQ(file, root + "/data/x.sql");

        QTemporaryDir outside;
        // Two links inside the program folder lead out of it, one to a real folder and one to
        // nothing. A purely textual check would accept both; the dangling one also shows that a
        // missing target is not read as a free place.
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
            // The result is cleared on refusal, so the path of the previous good call cannot be
            // used by mistake.
            EXPECT_TRUE(file.isEmpty());
            EXPECT_TRUE(error.contains(QStringLiteral("不在程序文件夹内"))) << bad;
        }

        // One such record refuses the whole packet before anything is fetched.
        server.route("/f/a.sql", FakeHttpServer::text("update fl_issue set memo='x'"));
        QString error;
        // The good script stands before the bad record, yet the count of 1 shows that the packet
        // alone was requested. Places are checked for the whole packet first, and the message
        // quotes the place as the packet spells it.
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
        // Three records give two files: the one without an address is skipped. Its place is not
        // among those resolved.
        ASSERT_EQ(files.size(), 2);
        EXPECT_EQ(files[0].dataType, 1);
        EXPECT_EQ(files[0].url, QStringLiteral("http://h/a.sql"));
        EXPECT_EQ(files[0].localPath, QStringLiteral("data\\媒体.sql"));
        EXPECT_EQ(files[0].file, t.path("data/媒体.sql"));
        EXPECT_EQ(files[1].dataType, 2);

        // The three bad texts are a wrong root element, XML that breaks off, and a field list
        // without LocalPath although the row has that attribute. A packet is therefore judged by
        // its declared fields too.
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
        // An earlier date is set first so that the check after the loop can tell a kept date from
        // one overwritten by a failed run.
        ASSERT_TRUE(TDataUpdate::SetDataLastUpdate("20260101"));
        // A message of the service reaches the user word for word. A web page or an empty reply,
        // which could come from something between the program and the service, is told as a
        // network failure.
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
        // Start and end date are those run() passes; the host setting supplies the part before the
        // path. An empty end date is sent as 20990909.
        EXPECT_EQ(fetched.first(),
                  server.url("/data/zc/Update2.asp?softid=92&LotID=11&UpdateStartDate=20261201&UpdateEndDate=20261217"
                             "&ver=1.7"));
        EXPECT_TRUE(TDataUpdate::RequestUrl("http://h/", "20261201", "").endsWith("UpdateEndDate=20990909&ver=1.7"));

        // Without a host there is no address to ask, and the error names the missing setting.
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
        // Replies with and without an answer alternate, so each false case follows a true one and
        // shows that the older answer is cleared, not just left unset.
        const std::pair<QString, bool> cases[] = {
            {QStringLiteral("[e]本期数据尚未发布"), true},
            {QStringLiteral("<html>"), false},
            {packet({}), true},
            {QString(), false},
        };
        for (const auto& [reply, answered] : cases) {
            QString error;
            // The outcome of the run is ignored here: the answer is kept for a message that fails
            // the run as well as for a packet that succeeds.
            run(reply, &error);
            EXPECT_EQ(TDataUpdate::HasServerAnswer(), answered) << reply.toStdString();
            EXPECT_EQ(TDataUpdate::ServerAnswer(), answered ? reply : QString());
        }
    }

    TEST_F(DataUpdateTest, AnEmptyPacketSucceedsAndKeepsTheDay)
    {
        // The text is filled beforehand to show that success clears it. Nothing is listed as there
        // is nothing to download, but the day moves on, so the next smart update starts from
        // today.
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
        // One script mixes a comment, a blank line, a good insert, an attach and an insert into a
        // missing table. The run succeeds because one statement took effect; a script in which
        // none does fails the run.
        server.route(
            "/f/media.sql",
            FakeHttpServer::text("-- tips\r\n\r\ninsert into fl_mediacommend (flid, medianame, commend, fscount) "
                                 "values ('2026100', 'abc', '3', 1)\r\nattach database 'x' as y\r\n"
                                 "insert into nosuchtable values (1)\r\n"));
        server.route("/f/2026100.pl", FakeHttpServer::text("odds"));
        publishPlugin("/f/flt.so", "good");
        writeFile(t.path("data/pl/2026100.pl"), "old odds");
        QString error;
        ASSERT_TRUE(run(packet({{1, server.url("/f/media.sql"), "Data\\media.sql"},
                                {0, server.url("/f/2026100.pl"), "Data\\PL\\2026100.pl"},
                                {2, server.url("/f/flt.so"), "Com\\Flt\\flt.so"}}),
                        &error))
            << error.toStdString();
        // The listed paths are absolute and in the program's spelling, although the packet writes
        // Data and PL. Their order is that of the packet.
        EXPECT_EQ(listed,
                  QStringList({t.path("data/media.sql"), t.path("data/pl/2026100.pl"), t.path("Com/Flt/flt.so")}));
        EXPECT_EQ(applied, QList<int>({1, 2, 3}));
        EXPECT_EQ(mediaName("2026100"), QStringLiteral("ABC"));
        EXPECT_FALSE(QFile::exists(t.path("data/media.sql")));
        EXPECT_EQ(readFile(t.path("data/pl/2026100.pl")), QByteArray("odds"));
        EXPECT_TRUE(QFile::exists(t.path("Com/Flt/flt.so")));
        // The packet names just the library. The signature is fetched from the library's address
        // plus .sig and stays beside it, where a later check can find it.
        EXPECT_TRUE(QFile::exists(t.path("Com/Flt/flt.so.sig")));
        const QList<TDllFltInfo> plugins = TPluginRegistry::Read(TPluginKind::Filter);
        ASSERT_EQ(plugins.size(), 1);
        EXPECT_FALSE(plugins[0].Name.isEmpty());
        // The registry holds the path relative to the program folder with forward slashes, so the
        // entry stays valid when the folder is moved.
        EXPECT_EQ(plugins[0].FileName, QStringLiteral("Com/Flt/flt.so"));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        EXPECT_TRUE(notice.isEmpty());
        EXPECT_TRUE(runFolderGone());
    }

    // A plug-in without a valid signature is left out and named; the rest of the run is applied and
    // the day kept, so the next smart update does not ask for the same packet again.
    TEST_F(DataUpdateTest, AnUnverifiedPluginIsLeftOutAndTheRestApplied)
    {
        const std::pair<const char*, QByteArray> cases[] = {
            {"/f/unsigned.so", QByteArray()},
            {"/f/forged.so", QByteArray(64, 'x')},
        };
        // A new issue number for each case gives it its own script and row: 2026110, then 2026111.
        // Otherwise the first case's row could satisfy the second case's check.
        int issue = 2026110;
        for (const auto& [path, signature] : cases) {
            publishPlugin(QString::fromLatin1(path), signature);
            // mid(2) cuts the leading /f, so /f/unsigned.so becomes Com\Flt/unsigned.so. The mixed
            // separators are accepted, and the notice repeats the place exactly so.
            const QString local = QStringLiteral("Com\\Flt") + QString::fromLatin1(path).mid(2);
            const QString sql = QStringLiteral("/f/odds%1.sql").arg(issue);
            server.route(sql,
                         FakeHttpServer::text(QStringLiteral("insert into fl_mediacommend (flid, medianame, commend, "
                                                             "fscount) values ('%1', 'odds', '3', 1)")
                                                  .arg(issue)
                                                  .toUtf8()));
            QString error;
            // The plug-in stands before the script, so the check of the script's row shows that
            // the run went on after leaving the plug-in out.
            ASSERT_TRUE(run(packet({{2, server.url(QString::fromLatin1(path)), local},
                                    {1, server.url(sql), "data\\upd\\odds.sql"}}),
                            &error))
                << path << error.toStdString();
            EXPECT_TRUE(notice.contains(local)) << notice.toStdString();
            EXPECT_TRUE(notice.contains(QStringLiteral("签名"))) << notice.toStdString();
            EXPECT_EQ(mediaName(QString::number(issue)), QStringLiteral("ODDS")) << path;
            EXPECT_TRUE(QDir(t.path("Com/Flt")).entryList(QDir::Files).isEmpty()) << path;
            EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
            EXPECT_TRUE(runFolderGone());
            ++issue;
        }
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());

        // A library put there by hand without a valid signature is not registered either.
        writeFile(t.path("Com/Flt/hand.so"), readFile(QStringLiteral(LANTU_PLUGINS_DIR "/samplefilter.so")));
        QString error;
        // Registration checks the signature itself and not just the download path, so a copied
        // library without one is refused with the same reason.
        EXPECT_FALSE(TDataUpdate::RegisterFilterPlugin(t.path("Com/Flt/hand.so"), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("签名"))) << error.toStdString();
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
    }

    // Plain files go only where data goes; plug-ins only into their folder. A refused record ends the
    // run before anything is fetched.
    TEST_F(DataUpdateTest, PlainFilesAndPluginsGoOnlyToTheirPlaces)
    {
        // Plain files may go under data and help, and plug-ins directly into Com\Flt in any letter
        // case. A script may name the program folder itself because it is run and removed, not
        // left there.
        const std::pair<int, const char*> allowed[] = {
            {0, "data\\upd\\20261217.txt"},
            {0, "Data\\MT\\2026100.zsm"},
            {0, "Data\\PL\\2026100.pl"},
            {0, "data\\ZCMTSet.mtm"},
            {0, "help\\477.htm"},
            {1, "~update.sql"},
            {2, "Com\\Flt\\new.so"},
            {2, "com\\flt\\lower.so"},
        };
        // The refusals cover the settings and the database with its companion files in any letter
        // case, libraries and signatures sent as plain files, folders the program uses for itself,
        // and endings of runnable files. A plug-in must end as a library and lie directly in its
        // folder.
        const std::pair<int, const char*> refused[] = {
            {0, "lantu.ini"},
            {0, "LANTU.INI"},
            {0, "data\\lantu.db"},
            {0, "data\\lantu.db-journal"},
            {0, "DATA\\Lantu.DB"},
            {0, "Data\\lantu.db-WAL"},
            {0, "data\\LANTU.db-shm"},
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
        // The place goes through LocalFileOf first and has to pass it, so a refusal in the loops
        // below is the work of PlaceAllowed and not of the check for places outside the folder.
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
        // The literal is split because a hexadecimal escape takes in all hex digits that follow,
        // and the E of ELF would be one of them.
        server.route("/f/evil.so",
                     FakeHttpServer::text("\x7F"
                                          "ELF"));
        server.route("/f/lantu.ini", FakeHttpServer::text("[Security]\r\nCodeSignKey=ATTACKER\r\n"));
        QString error;
        // The error names the first refused record. With one request made and nothing listed,
        // neither file was fetched, and the settings are compared byte for byte.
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
        // This file has the executable bit and is the target of one case below, whose new content
        // is plain text. That refusal therefore depends on what stands at the place and not on
        // what arrives.
        writeFile(t.path("data/tool"), "#!/bin/sh\n");
        QFile::setPermissions(t.path("data/tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The first three bodies begin as an ELF file, a script with an interpreter line and a
        // Windows program, each under a .txt name that the check of places lets pass. The last two
        // send plain text to an executable file and to a folder.
        const std::pair<const char*, QByteArray> cases[] = {
            {"data/upd/a.txt",
             QByteArray("\x7F"
                        "ELF\x02\x01\x01",
                        7)},
            {"data/upd/b.txt", QByteArray("#!/bin/sh\nrm -rf ~\n")},
            {"data/upd/c.txt", QByteArray("MZ\x90\x00", 4)},
            {"data/tool", QByteArray("plain text")},
            {"data/folder", QByteArray("plain text")},
        };
        ASSERT_TRUE(QDir().mkpath(t.path("data/folder")));
        for (const auto& [place, body] : cases) {
            server.route("/f/x", FakeHttpServer::text(body));
            // The content before is compared with that after the run, which also covers places
            // where no file was.
            const QByteArray before = readFile(t.path(QString::fromLatin1(place)));
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/x"), QString::fromLatin1(place)}}), &error)) << place;
            EXPECT_TRUE(error.contains(QString::fromLatin1(place))) << error.toStdString();
            // A folder is told as one, not as a program.
            EXPECT_EQ(error.contains(QStringLiteral("文件夹的位置")), QByteArray(place) == "data/folder")
                << error.toStdString();
            EXPECT_EQ(readFile(t.path(QString::fromLatin1(place))), before) << place;
            EXPECT_TRUE(runFolderGone()) << place;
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
        writeFile(t.path("data/pl/2026101.pl"), "old odds");
        // The last file has no route on the first run and fails to download. It comes last so that
        // the other three are fetched by then and the check shows that none of them was applied.
        const QString reply = packet({{1, server.url("/f/odds.sql"), "odds.sql"},
                                      {0, server.url("/f/2026101.pl"), "Data\\PL\\2026101.pl"},
                                      {2, server.url("/f/flt.so"), "Com\\Flt\\flt.so"},
                                      {0, server.url("/f/last.txt"), "Data\\last.txt"}});
        // The default -1 stands for a failed query, so an expected 0 means that the table was read
        // and held no such row.
        const auto mediaRows = [] {
            return dmLottery().QueryInteger(
                QStringLiteral("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = '2026101'"), -1);
        };
        QString error;
        EXPECT_FALSE(run(reply, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("Data\\last.txt"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("没有任何改动"))) << error.toStdString();
        EXPECT_EQ(mediaRows(), 0);
        EXPECT_EQ(readFile(t.path("data/pl/2026101.pl")), QByteArray("old odds"));
        EXPECT_FALSE(QFile::exists(t.path("Com/Flt/flt.so")));
        EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(runFolderGone());

        server.route("/f/last.txt", FakeHttpServer::text("last"));
        ASSERT_TRUE(run(reply, &error)) << error.toStdString();
        // One row, not two: had the failed run left its insert behind, the retry would have added
        // a second.
        EXPECT_EQ(mediaRows(), 1);
        EXPECT_EQ(readFile(t.path("data/pl/2026101.pl")), QByteArray("new odds"));
        EXPECT_EQ(readFile(t.path("data/last.txt")), QByteArray("last"));
        EXPECT_EQ(TPluginRegistry::Read(TPluginKind::Filter).size(), 1);
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        // No temporary or backup names may remain in the folder the program reads, where a search
        // by ending could find them.
        EXPECT_TRUE(QDir(t.path("data/pl")).entryList({"*.download", "*.old"}, QDir::Files).isEmpty());
        EXPECT_TRUE(runFolderGone());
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
        // A function no update needs, on the second line.
        server.route("/f/blob.sql",
                     FakeHttpServer::text("INSERT INTO FT_Teams (TeamName) VALUES ('a')\r\n"
                                          "INSERT INTO FT_Teams (TeamName) VALUES (zeroblob(900000000))\r\n"));
        // 200 rows, then a line that cross-joins them four times: hours of work.
        QByteArray hang;
        // 200 rows joined with themselves four times are 200^4, or 1.6 billion, combinations to
        // count. The script can end in time only by being stopped.
        for (int i = 0; i < 200; ++i) {
            hang += "INSERT INTO FT_Teams (TeamName) VALUES ('t" + QByteArray::number(i) + "')\r\n";
        }
        hang += "UPDATE FT_Teams SET TeamName = (SELECT count(*) FROM FT_Teams a, FT_Teams b, FT_Teams c, FT_Teams d) "
                "WHERE rowid = 1\r\n";
        server.route("/f/hang.sql", FakeHttpServer::text(hang));
        writeFile(t.path("data/pl/2026101.pl"), "old odds");
        // Atomic because the run reads the flag while it works and something outside it sets it.
        // It is set back for each case, or a cancel would carry over to the next.
        std::atomic<bool> cancel{false};
        struct Case
        {
            const char* path;
            const char* said;
            bool cancelled;
        } cases[] = {
            {"/f/nothing.sql", "没有一条更新语句执行成功", false},
            {"/f/blob.sql", "第 2 行调用了不允许的函数 ZEROBLOB", false},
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
            // A good script and a plain file come before the failing script, so each case has rows
            // and a file that must be undone.
            EXPECT_FALSE(run(packet({{1, server.url("/f/good.sql"), "good.sql"},
                                     {0, server.url("/f/new.pl"), "Data\\PL\\2026101.pl"},
                                     {1, server.url(QString::fromLatin1(c.path)), "last.sql"}}),
                             &error,
                             &cancel))
                << c.path;
            if (c.cancelled) {
                // Once, as it is: nothing changed.
                EXPECT_EQ(error, TDataUpdate::CancelledText());
            } else {
                EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << c.path << error.toStdString();
                EXPECT_TRUE(error.contains(QStringLiteral("last.sql"))) << error.toStdString();
            }
            // Three traces are checked: the row of the good script, the replaced file and the rows
            // the failing script itself had inserted before it was stopped.
            EXPECT_EQ(mediaName("2026101"), QString()) << c.path;
            EXPECT_EQ(readFile(t.path("data/pl/2026101.pl")), QByteArray("old odds")) << c.path;
            EXPECT_EQ(dmLottery().QueryInteger(QStringLiteral("SELECT COUNT(*) FROM FT_Teams"), -1), 0) << c.path;
            EXPECT_TRUE(runFolderGone());
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_FALSE(TDataUpdate::RunScriptFile(t.path("none.sql")));
    }

    // A place may be named once, however it is spelt; a run keeps what it replaces where no record can
    // name it.
    TEST_F(DataUpdateTest, APlaceIsNamedOnceAndNothingIsLost)
    {
        server.route("/f/1", FakeHttpServer::text("one"));
        server.route("/f/2", FakeHttpServer::text("two"));
        writeFile(t.path("data/dup.txt"), "original");
        publishPlugin("/f/p.so", "good");
        // The pairs name one file by a detour through a dot, by the same text, in another letter
        // case, and as a plug-in in another letter case. Comparing the texts of the records would
        // find just the second.
        const QList<QList<Record>> twice = {
            {{0, server.url("/f/1"), "data\\dup.txt"}, {0, server.url("/f/2"), "data\\.\\dup.txt"}},
            {{0, server.url("/f/1"), "data\\dup.txt"}, {0, server.url("/f/2"), "data\\dup.txt"}},
            {{0, server.url("/f/1"), "data\\dup.txt"}, {0, server.url("/f/2"), "DATA\\Dup.TXT"}},
            {{2, server.url("/f/p.so"), "Com\\Flt\\p.so"}, {2, server.url("/f/p.so"), "com\\flt\\P.so"}},
        };
        for (const QList<Record>& records : twice) {
            // Requests are counted anew for each pair, so the 1 below stands for this run's packet
            // alone.
            server.clearRequests();
            QString error;
            EXPECT_FALSE(run(packet(records), &error)) << records[1].local.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("同一个文件"))) << error.toStdString();
            // Both records are quoted in their own spelling, since the two texts may look
            // different to whoever reads the message.
            EXPECT_TRUE(error.contains(records[0].local) && error.contains(records[1].local)) << error.toStdString();
            EXPECT_EQ(server.requestCount(), 1);
            EXPECT_EQ(readFile(t.path("data/dup.txt")), QByteArray("original"));
            EXPECT_TRUE(runFolderGone());
        }
        EXPECT_FALSE(QFile::exists(t.path("Com/Flt/p.so")));

        // A file named like a backup is a file of its own.
        writeFile(t.path("data/keep.txt"), "original");
        QString error;
        // The first record takes the name a backup beside keep.txt might have had. Backups lie in
        // .update/old instead, so the second record replaces keep.txt without touching the file
        // just placed.
        ASSERT_TRUE(run(
            packet({{0, server.url("/f/1"), "data\\keep.txt.old"}, {0, server.url("/f/2"), "data\\keep.txt"}}), &error))
            << error.toStdString();
        EXPECT_EQ(readFile(t.path("data/keep.txt.old")), QByteArray("one"));
        EXPECT_EQ(readFile(t.path("data/keep.txt")), QByteArray("two"));
        EXPECT_EQ(QDir(t.path("data")).entryList({"keep*"}, QDir::Files), QStringList({"keep.txt", "keep.txt.old"}));
        EXPECT_TRUE(runFolderGone());
    }

    // The program's folders and files in another letter case are the program's: the files land where
    // the readers look, and no second folder of the same name is made.
    TEST_F(DataUpdateTest, PlacesInAnyLetterCaseLandWhereTheProgramReads)
    {
        server.route("/f/pl", FakeHttpServer::text("pl 120"));
        server.route("/f/pl2", FakeHttpServer::text("pl 121"));
        server.route("/f/mt", FakeHttpServer::text("mt 120"));
        server.route("/f/set", FakeHttpServer::text("new set"));
        publishPlugin("/f/x.so", "good");
        // The existing file has capitals that the packet does not repeat. Its own spelling has to
        // survive, since the program looks for that name.
        writeFile(t.path("data/ZCMTSet.mtm"), "old set");
        QString error;
        ASSERT_TRUE(run(packet({{0, server.url("/f/pl"), "Data\\PL\\2026120.pl"},
                                {0, server.url("/f/mt"), "DATA\\mt\\2026120.zsm"},
                                {0, server.url("/f/pl2"), "data\\pl\\2026121.pl"},
                                {0, server.url("/f/set"), "DATA\\zcmtset.MTM"},
                                {2, server.url("/f/x.so"), "com\\flt\\x.so"}}),
                        &error))
            << error.toStdString();
        EXPECT_EQ(readFile(t.path("data/pl/2026120.pl")), QByteArray("pl 120"));
        EXPECT_EQ(readFile(t.path("data/pl/2026121.pl")), QByteArray("pl 121"));
        EXPECT_EQ(readFile(t.path("data/mt/2026120.zsm")), QByteArray("mt 120"));
        EXPECT_EQ(readFile(t.path("data/ZCMTSet.mtm")), QByteArray("new set"));
        // Lists the entries whose whole name matches in any letter case. On a file system that
        // tells cases apart, a folder made twice would appear as two entries. The name is a
        // regular expression, hence the escaped dot in the call for zcmtset.
        const auto sameLetters = [](const QString& folder, const QString& name) {
            return QDir(folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .filter(
                    QRegularExpression(QStringLiteral("^%1$").arg(name), QRegularExpression::CaseInsensitiveOption));
        };
        EXPECT_EQ(sameLetters(t.folder() + "/home", "data"), QStringList({"data"}));
        EXPECT_EQ(sameLetters(t.path("data"), "pl"), QStringList({"pl"}));
        EXPECT_EQ(sameLetters(t.path("data"), "mt"), QStringList({"mt"}));
        EXPECT_EQ(sameLetters(t.path("data"), "zcmtset\\.mtm"), QStringList({"ZCMTSet.mtm"}));
        EXPECT_EQ(sameLetters(t.folder() + "/home", "com"), QStringList({"Com"}));
        EXPECT_TRUE(QFile::exists(t.path("Com/Flt/x.so")));
        const QList<TDllFltInfo> plugins = TPluginRegistry::Read(TPluginKind::Filter);
        ASSERT_EQ(plugins.size(), 1);
        // The entry has the program's spelling, not the com\flt\x.so of the packet, so registering
        // the same file from another spelling leads to one path.
        EXPECT_EQ(plugins[0].FileName, QStringLiteral("Com/Flt/x.so"));
    }

    // A run is bounded in its records and in what it fetches, which the disk must also hold; a run past
    // a bound places and leaves nothing.
    TEST_F(DataUpdateTest, ARunIsBoundedInRowsBytesAndDiskSpace)
    {
        // One file has 400 KiB. Two are 819200 bytes and fit into 1 MiB (1048576), and the third
        // brings the sum to 1228800 and over the bound.
        server.route("/f/big", FakeHttpServer::text(QByteArray(400 << 10, 'a')));
        const QString three = packet({{0, server.url("/f/big"), "data\\big1.txt"},
                                      {0, server.url("/f/big"), "data\\big2.txt"},
                                      {0, server.url("/f/big"), "data\\big3.txt"}});
        TDataUpdateLimits bytes;
        bytes.maxRunBytes = 1 << 20;
        TDataUpdateLimits rows;
        rows.maxRows = 2;
        TDataUpdateLimits disk;
        // The reserve is set 1 GiB above what the disk has free, so the run lacks space whatever
        // the machine. The margin also covers space that is freed while the test runs.
        disk.diskReserveBytes = QStorageInfo(t.folder()).bytesAvailable() + (qint64(1) << 30);
        struct Case
        {
            const char* what;
            TDataUpdateLimits limits;
            const char16_t* said;
            // The requests tell when a bound is met: rows and disk space before the first
            // download, so 1 for the packet, and bytes while the third file comes, so 4.
            int requests;
        } cases[] = {
            {"bytes", bytes, u"合计超过 1 MB", 4},
            {"rows", rows, u"超过 2 个", 1},
            {"disk", disk, u"磁盘空间不足", 1},
        };
        for (const Case& c : cases) {
            server.clearRequests();
            QString error;
            EXPECT_FALSE(run(three, &error, nullptr, c.limits)) << c.what;
            EXPECT_TRUE(error.contains(QString::fromUtf16(c.said))) << c.what << error.toStdString();
            EXPECT_EQ(server.requestCount(), c.requests) << c.what;
            EXPECT_TRUE(QDir(t.path("data")).entryList({"big*"}).isEmpty()) << c.what;
            EXPECT_TRUE(runFolderGone()) << c.what;
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        QString error;
        // The same packet passes with the default limits, so the refusals above came from the
        // lowered bounds and not from the packet.
        EXPECT_TRUE(run(three, &error)) << error.toStdString();
        EXPECT_EQ(QDir(t.path("data")).entryList({"big*"}).size(), 3);
    }

    // The scripts may grow the database by what the disk has after the downloads, less the reserve; a
    // disk too small for that is told as a full disk.
    TEST_F(DataUpdateTest, TheDatabaseGrowsOnlyIntoWhatTheDiskHasLeft)
    {
        server.route("/f/big", FakeHttpServer::text(QByteArray(1 << 20, 'b')));
        // Eight rows of 512 KiB from a short script: 4 MiB of growth.
        QByteArray grow = "insert into ft_teams (teamname) values ('a')\r\n";
        for (int i = 0; i < 19; ++i) {
            grow += "update ft_teams set teamname = teamname || teamname\r\n";
        }
        for (int i = 0; i < 3; ++i) {
            grow += "insert into ft_teams (teamname) select teamname from ft_teams\r\n";
        }
        server.route("/f/grow.sql", FakeHttpServer::text(grow));
        const QString reply =
            packet({{0, server.url("/f/big"), "data\\big.txt"}, {1, server.url("/f/grow.sql"), "data\\grow.sql"}});
        const TDataUpdateLimits limits;
        // A disk of the reserve and a few MiB beside the program's files, less what the run fetched.
        qint64 spare = 0;
        // Stands in for the disk and subtracts what lies in .update, so the free space shrinks as
        // the run downloads. It refers to locals of this test and is valid only while the test
        // body runs.
        freeBytes = [&] {
            qint64 fetched = 0;
            QDirIterator it(t.path(".update"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                fetched += QFileInfo(it.next()).size();
            }
            return limits.diskReserveBytes + spare - fetched;
        };
        // 3 MiB to spare less the 1 MiB file leave about 2 MiB for a growth of 4 MiB, so the
        // script fails. With 8 MiB, set further down, about 7 remain and the same packet succeeds.
        spare = 3 << 20;
        QString error;
        EXPECT_FALSE(run(reply, &error, nullptr, limits));
        EXPECT_TRUE(error.contains(QStringLiteral("磁盘空间不足"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("data\\grow.sql"))) << error.toStdString();
        // The message has to speak of the disk that is too small here and must not mention 256 MB.
        EXPECT_FALSE(error.contains(QStringLiteral("256 MB"))) << error.toStdString();
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FT_Teams", -1), 0);
        EXPECT_FALSE(QFileInfo::exists(t.path("data/big.txt")));
        EXPECT_TRUE(runFolderGone());

        spare = 8 << 20;
        EXPECT_TRUE(run(reply, &error, nullptr, limits)) << error.toStdString();
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FT_Teams", -1), 8);
        EXPECT_EQ(QFileInfo(t.path("data/big.txt")).size(), 1 << 20);
    }

    // What a crash while a script runs, or between placing the files and the commit, leaves is put back
    // at the next start; had the commit been made, the start completes the run instead.
    TEST_F(DataUpdateTest, ARunCutShortIsPutBackOrCompletedAtTheNextStart)
    {
        writeFile(t.path("data/j.txt"), "original");
        server.route("/f/j", FakeHttpServer::text("new j"));
        server.route("/f/n", FakeHttpServer::text("new n"));
        server.route("/f/s.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026130', 'crash', '3', 1)"));
        server.route("/f/s2.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026131', 'crash', '3', 1)"));
        publishPlugin("/f/flt.so", "good");
        const QByteArray settingsBefore = readFile(t.path("lantu.ini"));
        // Three copies of the program folder: one taken in the middle of the scripts, and two of
        // the same moment after placing and before the commit. One of those two gets the commit's
        // mark added by hand.
        QTemporaryDir inScript;
        QTemporaryDir crash;
        QTemporaryDir committed;
        // The second script runs after the first one's rows went in.
        onApplying = [&](int position) {
            if (position == 5) {
                EXPECT_TRUE(t.snapshot(inScript.path()));
            }
        };
        QString error;
        // The run itself goes on and succeeds. The crashes exist just in the copies, each of which
        // is started later as a program that was cut off there.
        ASSERT_TRUE(run(packet({{0, server.url("/f/j"), "data\\j.txt"},
                                {0, server.url("/f/n"), "data\\new\\n.txt"},
                                {2, server.url("/f/flt.so"), "Com\\Flt\\flt.so"},
                                {1, server.url("/f/s.sql"), "data\\s.sql"},
                                {1, server.url("/f/s2.sql"), "data\\s2.sql"}}),
                        &error,
                        nullptr,
                        TDataUpdateLimits(),
                        [&] {
                            EXPECT_TRUE(t.snapshot(crash.path()));
                            EXPECT_TRUE(t.snapshot(committed.path()));
                        }))
            << error.toStdString();
        // The copies must really hold an unfinished run: a journal after placing, and the
        // downloaded files while the scripts ran. Without these the checks below would pass on a
        // clean folder.
        ASSERT_TRUE(QFile::exists(crash.path() + "/home/.update/journal"));
        ASSERT_TRUE(QFileInfo::exists(inScript.path() + "/home/.update/new"));

        // The killed program's lock is still there; a start takes it over.
        writeStaleLock(crash.path() + "/home/.update.lock");
        for (const QTemporaryDir* left : {&inScript, &crash}) {
            // Starting a context on the copy performs the recovery and makes it the current one,
            // so the registry, the database and the last update date below are those of the
            // restarted program.
            TestContext again(TestContext::CopyOf{left->path()},
                              {AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps});
            EXPECT_TRUE(again.startup().problems().isEmpty()) << again.startup().problems().join(u'\n').toStdString();
            EXPECT_EQ(readFile(again.path("data/j.txt")), QByteArray("original"));
            // The folder the run made for its new file goes too, not just the file in it. The
            // settings must equal those from before the run, which also rules out a leftover
            // plug-in entry.
            EXPECT_FALSE(QFileInfo::exists(again.path("data/new")));
            EXPECT_FALSE(QFileInfo::exists(again.path("Com/Flt/flt.so")));
            EXPECT_FALSE(QFileInfo::exists(again.path("Com/Flt/flt.so.sig")));
            EXPECT_FALSE(QFileInfo::exists(again.path(".update")));
            EXPECT_EQ(readFile(again.path("lantu.ini")), settingsBefore);
            EXPECT_TRUE(TPluginRegistry::Read(TPluginKind::Filter).isEmpty());
            EXPECT_EQ(mediaName("2026130"), QString());
            EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        }

        // The same moment, but the commit had been made (the run's mark is in the database).
        QFile journal(committed.path() + "/home/.update/journal");
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        // The journal names its run. The same identifier in UpdateRun tells a start that the
        // commit was made and that it has to go forward instead of back.
        const QString id = QJsonDocument::fromJson(journal.readAll()).object().value("run").toString();
        ASSERT_FALSE(id.isEmpty());
        {
            Database db;
            ASSERT_TRUE(db.open(committed.path() + "/home/data/lantu.db", QString()));
            ASSERT_TRUE(db.exec("INSERT INTO UpdateRun (RunID) VALUES (?)", {id}));
        }
        TestContext again(TestContext::CopyOf{committed.path()},
                          {AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps});
        EXPECT_TRUE(again.startup().problems().isEmpty()) << again.startup().problems().join(u'\n').toStdString();
        // With the mark present the placed files stay, the plug-in is registered and the day is
        // kept. The mark is then removed, so no later start finds it again.
        EXPECT_EQ(readFile(again.path("data/j.txt")), QByteArray("new j"));
        EXPECT_EQ(readFile(again.path("data/new/n.txt")), QByteArray("new n"));
        EXPECT_TRUE(QFileInfo::exists(again.path("Com/Flt/flt.so")));
        EXPECT_EQ(TPluginRegistry::Read(TPluginKind::Filter).size(), 1);
        EXPECT_FALSE(QFileInfo::exists(again.path(".update")));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM UpdateRun", -1), 0);
    }

    // The database is never the place of a file, also when the program could not open it and works on
    // an empty one.
    TEST_F(DataUpdateTest, TheDatabaseIsRefusedAsAPlaceWhenItIsNotOpen)
    {
        QTemporaryDir broken;
        // The file holds plain text, so opening it as a database fails and the start reports a
        // problem, which is asserted before the test goes on.
        writeFile(broken.path() + "/home/data/lantu.db", "no database");
        TestContext again(TestContext::CopyOf{broken.path()},
                          {AddEngineStartupSteps, AddDataStartupSteps, AddServicesStartupSteps});
        ASSERT_FALSE(again.startup().problems().isEmpty());
        // The new context has settings of its own and does not know the fixture's server yet.
        // Places are resolved in its folder from here on, as it is the current one.
        MainIni().WriteString("Server", "DataHost", server.host());
        server.route("/f/x", FakeHttpServer::text("x"));
        for (const char* place : {"data\\lantu.db", "DATA\\Lantu.db-journal", "data\\lantu.db-wal"}) {
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/x"), QString::fromLatin1(place)}}), &error)) << place;
            EXPECT_TRUE(error.contains(QString::fromLatin1(place))) << error.toStdString();
        }
        // The unreadable file is left exactly as it was, so whatever can still be rescued from it
        // is not overwritten by an update.
        EXPECT_EQ(readFile(again.path("data/lantu.db")), QByteArray("no database"));
        EXPECT_FALSE(QFileInfo::exists(again.path("data/lantu.db-journal")));
    }

    // Scripts that would work long inside one function call or sort, a cancel that comes after the
    // last line: the run ends with a message naming the file as the packet does, and nothing stays.
    TEST_F(DataUpdateTest, ScriptsThatWorkInsideOneCallAndLateCancelsCommitNothing)
    {
        writeFile(t.path("data/pl/2026140.pl"), "old odds");
        server.route("/f/new.pl", FakeHttpServer::text("new odds"));
        // Each of these scripts is stopped by a function it calls, and the common part of the
        // message is about that. The record before it replaces a file, which must be back after
        // each pass.
        for (const char* script :
             {"script_like_hang.sql", "script_instr_slow.sql", "script_sort_4GB.sql", "script_insert_select_2GB.sql"}) {
            server.route("/f/s.sql",
                         FakeHttpServer::text(
                             readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QString::fromLatin1(script))));
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026140.pl"},
                                     {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                             &error))
                << script;
            EXPECT_TRUE(error.contains(QStringLiteral("“data\\upd\\odds.sql”"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("不允许的函数"))) << error.toStdString();
            // Messages name a file as the packet does; the absolute path of the program folder
            // must not show up in them.
            EXPECT_FALSE(error.contains(t.folder())) << error.toStdString();
            EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FT_Teams", -1), 0) << script;
            EXPECT_EQ(readFile(t.path("data/pl/2026140.pl")), QByteArray("old odds")) << script;
        }

        // The scripts ran to their end; the player's cancel arrives just before the commit.
        server.route("/f/s.sql",
                     FakeHttpServer::text("insert into fl_mediacommend (flid, medianame, commend, fscount) values "
                                          "('2026140', 'late', '3', 1)"));
        std::atomic<bool> cancel{false};
        QString error;
        EXPECT_FALSE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026140.pl"},
                                 {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                         &error,
                         &cancel,
                         TDataUpdateLimits(),
                         [&cancel] {
                             cancel = true;
                         }));
        EXPECT_EQ(error, TDataUpdate::CancelledText());
        EXPECT_EQ(mediaName("2026140"), QString());
        EXPECT_EQ(readFile(t.path("data/pl/2026140.pl")), QByteArray("old odds"));
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        EXPECT_TRUE(runFolderGone());
    }

    // Scripts of a hostile host that would take minutes and gigabytes (lines the engine expands while
    // it prepares them, steps on large values, large rows copied or sorted): each ends with a message
    // naming the file, the engine's memory stays near its bound and nothing stays.
    TEST_F(DataUpdateTest, ScriptsThatWouldRunLongOrLargeEndWithAMessageAndCommitNothing)
    {
        writeFile(t.path("data/pl/2026141.pl"), "old odds");
        server.route("/f/new.pl", FakeHttpServer::text("new odds"));
        const auto fixture = [](const char* name) {
            return readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QString::fromLatin1(name));
        };
        // Each case meets one bound; the other is far, so that a busy machine does not reach it first.
        TDataUpdateLimits memory;
        memory.scripts.maxDuration = std::chrono::minutes(1);
        memory.scripts.maxMemoryBytes = 32 << 20;
        TDataUpdateLimits clock;
        clock.scripts.maxDuration = std::chrono::seconds(2);
        const std::tuple<QByteArray, const char*, TDataUpdateLimits> cases[] = {
            {fixture("script_cte_expand_20.sql"), "第 1 行使用了 WITH", memory},
            {fixture("script_cte_expand_24.sql"), "第 1 行使用了 WITH", memory},
            {HostileScripts::upperJoin(100), "执行的时间超过 2 秒", clock},
            {HostileScripts::upperJoin(1000), "执行的时间超过 2 秒", clock},
            {fixture("script_copy_rows_memory.sql"), "内存超过 32 MB", memory},
            {fixture("script_sort_pairs_memory.sql"), "内存超过 32 MB", memory},
        };
        for (const auto& [script, said, limits] : cases) {
            server.route("/f/s.sql", FakeHttpServer::text(script));
            sqlite3_int64 atBegin = 0;
            sqlite3_int64 peak = 0;
            // The last argument resets SQLite's high-water mark to the current use, so the peak
            // read after the run belongs to this case. The counter covers SQLite's use in this
            // process.
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &atBegin, &peak, 1);
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026141.pl"},
                                     {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                             &error,
                             nullptr,
                             limits))
                << said;
            sqlite3_int64 now = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
            // Half as much again is allowed over the bound: for 32 MiB the peak may rise by 48
            // MiB. The value at the start is subtracted because the open database already uses
            // memory.
            EXPECT_LE(peak - atBegin, limits.scripts.maxMemoryBytes * 3 / 2) << said;
            EXPECT_TRUE(error.contains(QStringLiteral("“data\\upd\\odds.sql”"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(said))) << error.toStdString();
            EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FT_Teams", -1), 0) << said;
            EXPECT_EQ(readFile(t.path("data/pl/2026141.pl")), QByteArray("old odds")) << said;
            EXPECT_TRUE(runFolderGone()) << said;
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
    }

    // The engine of a script may crash, or the system may kill its process while it works: the run
    // says which file and line it was on and that nothing changed, the program goes on, and the next
    // update works.
    TEST_F(DataUpdateTest, AScriptProcessThatCrashesOrIsKilledChangesNothing)
    {
        writeFile(t.path("data/pl/2026142.pl"), "old odds");
        server.route("/f/new.pl", FakeHttpServer::text("new odds"));
        const QByteArray first = mediaRow("2026142", "first").toUtf8() + "\r\n";
        TDataUpdateLimits hooks;
        // Makes lantu_test_abort() available to scripts, so the first case can end the script's
        // process from within.
        hooks.scripts.testFunctions = true;
        // Minutes of steps on its second line; the process is killed once it has worked a second there
        // (processor time: its start and the first line take a fraction of it).
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(dmLottery().conShare().exec(QStringLiteral("INSERT INTO FL_Issue (LotIssue) VALUES (?)"),
                                                    {QStringLiteral("2025%1").arg(i, 3, 10, QChar(u'0'))}));
        }
        const QByteArray hang = first + "UPDATE FL_Issue SET Sale = (SELECT count(*) FROM FL_Issue a, FL_Issue b, "
                                        "FL_Issue c, FL_Issue d) WHERE LotIssue = '2025000'\r\n";
        // Looks every 20 milliseconds for a script process that has used a full second of
        // processor time and kills it. After 60 seconds it gives up, so the thread ends and can be
        // joined even when no such process appears. The timer is invalid until its first start,
        // which lets the loop begin.
        const auto killWhenBusy = [] {
            for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 60000;) {
                if (!waited.isValid()) {
                    waited.start();
                }
                for (const pid_t pid : ScriptProcesses::running()) {
                    if (ScriptProcesses::cpuSeconds(pid) >= 1.0) {
                        ::kill(pid, SIGKILL);
                        return;
                    }
                }
                QThread::msleep(20);
            }
        };
        const struct
        {
            const char* what;
            QByteArray script;
            std::function<void()> meanwhile;
            const char* says;
        } cases[] = {
            {"a crash",
             first + "SELECT lantu_test_abort()\r\n",
             {},
             "第 2 行时，执行脚本的进程意外结束（信号 6（SIGABRT））"},
            {"a kill", hang, killWhenBusy, "第 2 行时，执行脚本的进程意外结束（信号 9（SIGKILL））"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            server.route("/f/s.sql", FakeHttpServer::text(c.script));
            std::thread meanwhile;
            // The kill needs a thread of its own, since run() does not return before the script's
            // process has ended.
            if (c.meanwhile) {
                meanwhile = std::thread(c.meanwhile);
            }
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026142.pl"},
                                     {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                             &error,
                             nullptr,
                             hooks));
            // A thread that is still joinable when it is destroyed ends the whole program. The
            // check of the run above is an EXPECT for that reason: an ASSERT would leave before
            // the join.
            if (meanwhile.joinable()) {
                meanwhile.join();
            }
            EXPECT_TRUE(error.contains(QStringLiteral("数据文件“data\\upd\\odds.sql”没有执行完：执行脚本")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("数据没有任何改动"))) << error.toStdString();
            EXPECT_EQ(mediaName("2026142"), QString());
            EXPECT_EQ(readFile(t.path("data/pl/2026142.pl")), QByteArray("old odds"));
            EXPECT_TRUE(runFolderGone());
            // The run has to collect its process as well; one still running could go on using the
            // script's input after the run is over.
            EXPECT_TRUE(ScriptProcesses::running().isEmpty());
        }
        EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());

        server.route("/f/s.sql", FakeHttpServer::text(first));
        QString error;
        EXPECT_TRUE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026142.pl"},
                                {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                        &error))
            << error.toStdString();
        EXPECT_EQ(mediaName("2026142"), QStringLiteral("FIRST"));
        EXPECT_EQ(readFile(t.path("data/pl/2026142.pl")), QByteArray("new odds"));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
    }

    // A second program started on the same folder while a run works (a script running, or the files in
    // place before the commit) leaves the run's folder alone and may not start a run of its own; the
    // run completes with everything it brought. A lock left by a killed program is taken over.
    TEST_F(DataUpdateTest, ASecondProgramLeavesARunningRunAlone)
    {
        server.route("/f/j", FakeHttpServer::text("new j"));
        server.route("/f/n", FakeHttpServer::text("new n"));
        server.route("/f/s1.sql", FakeHttpServer::text(mediaRow("2026150", "one").toUtf8()));
        server.route("/f/s2.sql", FakeHttpServer::text(mediaRow("2026150", "two").toUtf8()));
        const QString reply = packet({{0, server.url("/f/j"), "data\\j.txt"},
                                      {0, server.url("/f/n"), "data\\new\\n.txt"},
                                      {1, server.url("/f/s1.sql"), "data\\s1.sql"},
                                      {1, server.url("/f/s2.sql"), "data\\s2.sql"}});
        // The second program starts at two moments: with files downloaded but not placed, and with
        // files placed but not committed. Each needs another part of .update, the downloads or the
        // journal.
        for (const bool inScript : {true, false}) {
            SCOPED_TRACE(inScript ? "while a script runs" : "between placing and commit");
            writeFile(t.path("data/j.txt"), "original");
            // Rows of the pass before are deleted so that the count of 2 at the end belongs to
            // this pass.
            ASSERT_TRUE(dmLottery().conShare().exec("DELETE FROM FL_MediaCommend"));
            // Set inside the hook and checked after the run, because the checks in secondProgram
            // would go unnoticed if the hook were not called.
            bool started = false;
            const auto secondProgram = [&] {
                started = true;
                const qsizetype requests = server.requestCount();
                // This start shares the folder with a run in progress. It has to succeed without
                // reporting a problem and without recovering what it finds there.
                TestContext second(TestContext::SameFolderAs{t}, AllLayers);
                EXPECT_TRUE(second.startup().problems().isEmpty())
                    << second.startup().problems().join(u'\n').toStdString();
                // What the run fetched, or put in place, is as it left it.
                EXPECT_TRUE(QFileInfo::exists(t.path(inScript ? ".update/new/1" : ".update/journal")));
                EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray(inScript ? "original" : "new j"));
                QString error;
                // The steps are empty, so the refusal has to come before the first of them is
                // used. The unchanged request count confirms it.
                EXPECT_FALSE(TDataUpdate::Run("20261201", "20261217", TDataUpdateSteps(), &error));
                EXPECT_EQ(error, TDataUpdate::BusyText());
                EXPECT_EQ(server.requestCount(), requests);
            };
            // The second script is next; the first one's rows are in.
            onApplying = [&](int position) {
                if (inScript && position == 4) {
                    secondProgram();
                }
            };
            QString error;
            ASSERT_TRUE(run(reply, &error, nullptr, TDataUpdateLimits(), [&] {
                if (!inScript) {
                    secondProgram();
                }
            })) << error.toStdString();
            EXPECT_TRUE(started);
            EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("new j"));
            EXPECT_EQ(readFile(t.path("data/new/n.txt")), QByteArray("new n"));
            EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_MediaCommend WHERE LotIssue = '2026150'", -1),
                      2);
            EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM UpdateRun", -1), 0);
            EXPECT_TRUE(runFolderGone());
        }
        // The hook refers to variables of the loop that no longer exist, so it is removed before
        // the next run can call it.
        onApplying = nullptr;

        writeStaleLock(t.path(".update.lock"));
        QString error;
        EXPECT_TRUE(run(packet({}), &error)) << error.toStdString();
    }

    // A run whose journal cannot be removed after its commit keeps its mark, so that the next start
    // completes it instead of putting back what it brought.
    TEST_F(DataUpdateTest, ACommittedRunWhoseJournalStaysIsCompletedNotPutBack)
    {
        writeFile(t.path("data/j.txt"), "original");
        server.route("/f/j", FakeHttpServer::text("new j"));
        server.route("/f/s.sql", FakeHttpServer::text(mediaRow("2026160", "kept").toUtf8()));
        QByteArray journal;
        QString error;
        // The run reports success although its folder cannot be cleared: the commit is made and
        // the data is there.
        ASSERT_TRUE(run(packet({{0, server.url("/f/j"), "data\\j.txt"}, {1, server.url("/f/s.sql"), "data\\s.sql"}}),
                        &error,
                        nullptr,
                        TDataUpdateLimits(),
                        [&] {
                            // Where the journal is, something the program cannot remove (a folder
                            // with a file in it: not even root unlinks that).
                            journal = readFile(t.path(".update/journal"));
                            EXPECT_TRUE(QFile::remove(t.path(".update/journal")));
                            writeFile(t.path(".update/journal/stays"), "x");
                        }))
            << error.toStdString();
        ASSERT_FALSE(journal.isEmpty());
        // The mark stays as long as the journal may still be found. If it were deleted first, a
        // start would read the journal as that of an unfinished run and put the old file back.
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM UpdateRun", -1), 1);
        EXPECT_TRUE(QFileInfo::exists(t.path(".update")));

        // The journal as a failed removal leaves it; the next start finds it with the run's mark.
        ASSERT_TRUE(QDir(t.path(".update/journal")).removeRecursively());
        writeFile(t.path(".update/journal"), journal);
        // Starting on the same folder completes the run: the new file and the script's row stay,
        // and journal, folder and mark go together.
        TestContext again(TestContext::SameFolderAs{t}, AllLayers);
        EXPECT_TRUE(again.startup().problems().isEmpty()) << again.startup().problems().join(u'\n').toStdString();
        EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("new j"));
        EXPECT_EQ(mediaName("2026160"), QStringLiteral("KEPT"));
        EXPECT_FALSE(QFileInfo::exists(t.path(".update")));
        EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM UpdateRun", -1), 0);
    }

    // The places of one packet make one new folder, in the spelling that came first.
    TEST_F(DataUpdateTest, ANewFolderIsMadeOnceHoweverThePacketSpellsIt)
    {
        server.route("/f/a", FakeHttpServer::text("a"));
        server.route("/f/b", FakeHttpServer::text("b"));
        QString error;
        // The first spelling decides at each level: new6 comes from the first record and Deep from
        // the third, so the fourth record's new6\deep leads into new6/Deep.
        ASSERT_TRUE(run(packet({{0, server.url("/f/a"), "data\\new6\\a.txt"},
                                {0, server.url("/f/b"), "data\\NEW6\\b.txt"},
                                {0, server.url("/f/a"), "Data\\New6\\Deep\\c.txt"},
                                {0, server.url("/f/b"), "DATA\\new6\\deep\\d.txt"}}),
                        &error))
            << error.toStdString();
        const auto sameLetters = [](const QString& folder, const QString& name) {
            return QDir(folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
                .filter(
                    QRegularExpression(QStringLiteral("^%1$").arg(name), QRegularExpression::CaseInsensitiveOption));
        };
        EXPECT_EQ(sameLetters(t.path("data"), "new6"), QStringList({"new6"}));
        EXPECT_EQ(sameLetters(t.path("data/new6"), "deep"), QStringList({"Deep"}));
        EXPECT_EQ(readFile(t.path("data/new6/a.txt")), QByteArray("a"));
        EXPECT_EQ(readFile(t.path("data/new6/b.txt")), QByteArray("b"));
        EXPECT_EQ(readFile(t.path("data/new6/Deep/c.txt")), QByteArray("a"));
        EXPECT_EQ(readFile(t.path("data/new6/Deep/d.txt")), QByteArray("b"));
    }

    // After a cancel the run says what became of the data: nothing changed (once), or what it put in
    // place could not all be put back yet (the next start does); a commit that made it is never told
    // as a cancel.
    TEST_F(DataUpdateTest, AfterACancelTheRunSaysWhatBecameOfTheData)
    {
        server.route("/f/j", FakeHttpServer::text("new j"));
        server.route("/f/s.sql", FakeHttpServer::text(mediaRow("2026170", "x").toUtf8()));
        const QString reply =
            packet({{0, server.url("/f/j"), "data\\j.txt"}, {1, server.url("/f/s.sql"), "data\\s.sql"}});
        // The moments of the cancel: before the run starts, when the script is about to be
        // applied, after the files are placed, and after placing with one file that cannot be put
        // back.
        enum class At
        {
            Request,
            Script,
            Placed,
            PlacedAndStuck,
        };
        const std::pair<At, QString> cases[] = {
            {At::Request, TDataUpdate::CancelledText()},
            {At::Script, TDataUpdate::CancelledText()},
            {At::Placed, TDataUpdate::CancelledText()},
            {At::PlacedAndStuck,
             QStringLiteral("数据更新已取消，但被替换的文件暂时无法全部恢复，程序下次启动时会再次恢复。")},
        };
        std::atomic<bool> cancel{false};
        for (const auto& [at, said] : cases) {
            SCOPED_TRACE(int(at));
            writeFile(t.path("data/j.txt"), "original");
            // Assigned and not just set, so the flag from the case before is cleared as well.
            cancel = at == At::Request;
            // The name at comes from a structured binding and is copied into the lambda under its
            // own name, since a plain reference capture of such a name is not available in C++17.
            onApplying = [&, at = at](int position) {
                if (at == At::Script && position == 2) {
                    cancel = true;
                }
            };
            QString error;
            EXPECT_FALSE(run(reply, &error, &cancel, TDataUpdateLimits(), [&, at = at] {
                // In the first two cases this step is not reached. If a run ignored the earlier
                // cancel and came here, the flag would be cleared, the run would succeed and the
                // check would fail.
                cancel = at == At::Placed || at == At::PlacedAndStuck;
                if (at == At::PlacedAndStuck) {
                    // The file the run replaced cannot go back: a folder took its place.
                    EXPECT_TRUE(QFile::remove(t.path("data/j.txt")));
                    writeFile(t.path("data/j.txt/in"), "x");
                }
            }));
            EXPECT_EQ(error, said);
            EXPECT_EQ(mediaName("2026170"), QString());
            EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
            // The journal must remain here, as it is the only record of what still has to be put
            // back. With the blocking folder gone, Recover does what the run could not.
            if (at == At::PlacedAndStuck) {
                EXPECT_TRUE(QFileInfo::exists(t.path(".update/journal")));
                ASSERT_TRUE(QDir(t.path("data/j.txt")).removeRecursively());
                QString why;
                EXPECT_TRUE(TDataUpdate::Recover(&why)) << why.toStdString();
            }
            EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("original"));
            EXPECT_TRUE(runFolderGone());
        }
        onApplying = nullptr;

        // Committed, but the day cannot be kept (this start has no user settings): said as it is.
        TestContext bare{AddEngineStartupSteps, AddDataStartupSteps};
        MainIni().WriteString("Server", "DataHost", server.host());
        MainIni().WriteBool("SYSTEM", "rdbUseSysProxy", false);
        cancel = false;
        QString error;
        // The run returns false although the commit was made, so the return value alone does not
        // tell whether data changed; the text does, and the file and row below confirm it.
        EXPECT_FALSE(run(reply, &error, &cancel));
        EXPECT_EQ(error, QStringLiteral("数据已更新，但无法保存本次数据更新的日期。"));
        EXPECT_EQ(readFile(bare.path("data/j.txt")), QByteArray("new j"));
        EXPECT_EQ(mediaName("2026170"), QStringLiteral("X"));
    }

    // A run folder that cannot be used (".update" a file or a link, a journal that cannot be read) is
    // set aside whole, told once by its name in the program folder, and updates go on: in a run and
    // at a start.
    TEST_F(DataUpdateTest, ABrokenRunFolderIsSetAsideOnceAndUpdatesGoOn)
    {
        server.route("/f/x", FakeHttpServer::text("x"));
        const QString reply = packet({{0, server.url("/f/x"), "data\\x.txt"}});
        const QByteArray unreadable =
            readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/update_journal_unreadable.txt"));
        ASSERT_FALSE(unreadable.isEmpty());
        QTemporaryDir outside;
        writeFile(outside.path() + "/kept.txt", "outside");
        // make puts something unusable in the place of .update, and check looks at it again under
        // its new name. Both take paths, so they serve the fixture's folder and that of a
        // restarted program.
        struct Case
        {
            const char* what;
            std::function<void(const QString& home)> make;
            // What the folder set aside holds, by name.
            std::function<void(const QString& aside)> check;
        };
        const Case cases[] = {
            {"a file",
             [](const QString& home) {
                 writeFile(home + "/.update", "not a folder");
             },
             [](const QString& aside) {
                 EXPECT_EQ(readFile(aside), QByteArray("not a folder"));
             }},
            {"a journal that cannot be read",
             [&](const QString& home) {
                 writeFile(home + "/.update/journal", unreadable);
                 writeFile(home + "/.update/old/0", "backup");
             },
             [&](const QString& aside) {
                 EXPECT_EQ(readFile(aside + "/journal"), unreadable);
                 EXPECT_EQ(readFile(aside + "/old/0"), QByteArray("backup"));
             }},
            {"a link",
             [&](const QString& home) {
                 // Setting aside renames the link itself. The folder it leads to lies outside the
                 // program folder and has to keep its content.
                 EXPECT_TRUE(QFile::link(outside.path(), home + "/.update"));
             },
             [&](const QString& aside) {
                 EXPECT_EQ(QFileInfo(aside).symLinkTarget(), outside.path());
                 EXPECT_EQ(readFile(outside.path() + "/kept.txt"), QByteArray("outside"));
             }},
        };
        // The name begins with a dot, which needs Hidden, and System brings in links without a
        // target. Files, folders and links are therefore found alike.
        const auto setAside = [](const QString& home) {
            return QDir(home).entryList({".update.broken-*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString home = t.folder() + "/home";
            // In a run: told with its success, then never again.
            c.make(home);
            QString error;
            // The broken folder does not fail the run: it is renamed, a new one is used and the
            // notice tells the new name. The second run further down finds nothing unusual and
            // gives no notice.
            ASSERT_TRUE(run(reply, &error)) << error.toStdString();
            const QStringList aside = setAside(home);
            ASSERT_EQ(aside.size(), 1);
            EXPECT_TRUE(notice.contains(QStringLiteral("“.update”无法使用"))) << notice.toStdString();
            EXPECT_TRUE(notice.contains(aside[0])) << notice.toStdString();
            EXPECT_FALSE(notice.contains(t.folder())) << notice.toStdString();
            c.check(home + u'/' + aside[0]);
            EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("x"));
            EXPECT_TRUE(runFolderGone());
            ASSERT_TRUE(run(reply, &error)) << error.toStdString();
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
            // A file or link is removed by the first call, a folder by the second. The order
            // matters for the link: once it is gone, the recursive removal cannot follow it to the
            // outside folder.
            QFile::remove(home + u'/' + aside[0]);
            QDir(home + u'/' + aside[0]).removeRecursively();

            // At a start: one problem, then none.
            c.make(home);
            QTemporaryDir left;
            // The broken state is copied and then cleared from the fixture's folder, so that the
            // start below meets it in the copy and the next case begins clean.
            ASSERT_TRUE(t.snapshot(left.path()));
            QFile::remove(home + "/.update");
            QDir(home + "/.update").removeRecursively();
            TestContext again(TestContext::CopyOf{left.path()}, AllLayers);
            ASSERT_EQ(again.startup().problems().size(), 1);
            const QString problem = again.startup().problems().first();
            EXPECT_TRUE(problem.contains(QStringLiteral("“.update”无法使用"))) << problem.toStdString();
            EXPECT_FALSE(problem.contains(again.folder())) << problem.toStdString();
            ASSERT_EQ(setAside(again.folder() + "/home").size(), 1);
            c.check(again.folder() + "/home/" + setAside(again.folder() + "/home")[0]);
            // Nothing left to tell the next start.
            EXPECT_FALSE(QFileInfo::exists(again.path(".update")) || QFileInfo(again.path(".update")).isSymLink());
        }
    }

    // A downloaded file that cannot be kept in the run's folder is this machine's failure, told as
    // such, not as a file the host did not send.
    TEST_F(DataUpdateTest, AFileThatCannotBeKeptIsALocalFailure)
    {
        writeFile(t.path("data/x.txt"), "original");
        server.route("/f/x", FakeHttpServer::text("x"));
        onListed = [this] {
            // Where the download goes, a folder with a file in it.
            writeFile(t.path(".update/new/0/in"), "x");
        };
        QString error;
        EXPECT_FALSE(run(packet({{0, server.url("/f/x"), "data\\x.txt"}}), &error));
        // The first text is about saving in .update, and the text for a failed download must be
        // absent: the host did send the file, and trying another time would not help.
        EXPECT_TRUE(error.contains(QStringLiteral("无法保存到程序文件夹的“.update”中"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("没有下载成功"))) << error.toStdString();
        EXPECT_FALSE(error.contains(t.folder())) << error.toStdString();
        EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("original"));
        EXPECT_TRUE(runFolderGone());
    }

    // A journal is held to the places a run may change: one that names the database, its companions,
    // the settings, a place behind a link out of the program folder, a backup outside the run's folder
    // or a folder off the way is not acted on; its folder is set aside and the player told at the
    // start, and the next update goes on.
    TEST_F(DataUpdateTest, AJournalNamingAPlaceNoRunMayChangeIsNotActedOn)
    {
        QTemporaryDir outside;
        writeFile(outside.path() + "/victim.txt", "outside");
        ASSERT_TRUE(QFile::link(outside.path(), t.path("data/out")));
        writeFile(t.path("data/keep.txt"), "keep");
        // Builds a journal with one entry. hadOld false says that no file was there before the
        // run, so undoing the entry would mean removing its target; each target below is something
        // that must stay.
        const auto journalOf = [](const char* target, const char* backup, const QStringList& made = {}) {
            const QJsonObject entry{{"target", target}, {"backup", backup}, {"hadOld", false}};
            return QJsonDocument(QJsonObject{{"run", "r3"},
                                             {"day", "20261217"},
                                             {"entries", QJsonArray{entry}},
                                             {"madeFolders", QJsonArray::fromStringList(made)}})
                .toJson(QJsonDocument::Compact);
        };
        const auto fixture = [](const char* name) {
            return readFile(QStringLiteral(LANTU_FIXTURES_DIR "/bad-input/") + QString::fromLatin1(name));
        };
        const std::pair<QByteArray, const char*> cases[] = {
            {fixture("update_journal_database.json"), "“data/lantu.db”"},
            {fixture("update_journal_settings.json"), "“lantu.ini”"},
            {journalOf("data/lantu.db-wal", ".update/old/0"), "“data/lantu.db-wal”"},
            {journalOf("data/out/victim.txt", ".update/old/0"), "“data/out/victim.txt”"},
            {journalOf("Data/keep.txt", ".update/old/0"), "“Data/keep.txt”"},
            {journalOf("data/keep.txt", "data/keep.txt"), "无法识别"},
            {journalOf("data/new/x.txt", ".update/old/0", {"data/new", "User"}), "“User”"},
        };
        const QByteArray settings = readFile(t.path("lantu.ini"));
        // Looks at the current context's folder, so the same checks serve the fixture and the
        // program restarted further down. The query shows that the database still answers.
        const auto untouched = [&] {
            EXPECT_TRUE(QFileInfo(AppContext::current().appFile("data/lantu.db")).isFile());
            EXPECT_GE(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_Issue", -1), 0);
            EXPECT_EQ(readFile(AppContext::current().appFile("lantu.ini")), settings);
            EXPECT_EQ(readFile(outside.path() + "/victim.txt"), QByteArray("outside"));
            EXPECT_EQ(readFile(AppContext::current().appFile("data/keep.txt")), QByteArray("keep"));
            EXPECT_FALSE(QFileInfo::exists(AppContext::current().appFile(".update")));
        };
        const auto setAside = [](const QString& home) {
            return QDir(home).entryList({".update.broken-*"}, QDir::Dirs | QDir::Hidden);
        };
        for (const auto& [journal, said] : cases) {
            SCOPED_TRACE(said);
            ASSERT_FALSE(journal.isEmpty());
            writeFile(t.path(".update/journal"), journal);
            ASSERT_TRUE(QDir().mkpath(t.path(".update/old")));
            QString error;
            QString told;
            // Recover returns true, since setting the journal aside lets updates go on. What
            // happened is said in the second text, not in the error.
            EXPECT_TRUE(TDataUpdate::Recover(&error, &told)) << error.toStdString();
            EXPECT_TRUE(told.contains(QString::fromUtf8(said))) << told.toStdString();
            EXPECT_FALSE(told.contains(t.folder())) << told.toStdString();
            untouched();
            const QStringList aside = setAside(t.folder() + "/home");
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(t.folder() + "/home/" + aside[0] + "/journal"), journal);
            // Removed so that the next journal is again the only one set aside.
            QDir(t.folder() + "/home/" + aside[0]).removeRecursively();
        }

        // At a start, as the program met it: the journal that names the database. The start says so and
        // goes on with the database, and so does the next update.
        writeFile(t.path(".update/journal"), cases[0].first);
        ASSERT_TRUE(QDir().mkpath(t.path(".update/old")));
        QTemporaryDir left;
        ASSERT_TRUE(t.snapshot(left.path()));
        // Taken away from the fixture's folder after the copy was made, so the journal is met by
        // the restarted program alone.
        ASSERT_TRUE(QDir(t.path(".update")).removeRecursively());
        TestContext again(TestContext::CopyOf{left.path()}, AllLayers);
        ASSERT_EQ(again.startup().problems().size(), 1);
        const QString problem = again.startup().problems().first();
        EXPECT_TRUE(problem.contains(QStringLiteral("“data/lantu.db”"))) << problem.toStdString();
        EXPECT_FALSE(problem.contains(again.folder())) << problem.toStdString();
        untouched();
        EXPECT_EQ(setAside(again.folder() + "/home").size(), 1);
        server.route("/f/x", FakeHttpServer::text("x"));
        QString error;
        EXPECT_TRUE(run(packet({{0, server.url("/f/x"), "data\\x.txt"}}), &error)) << error.toStdString();
        // The start has told of the folder set aside, and the update after it does not tell it
        // again.
        EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        EXPECT_EQ(readFile(again.path("data/x.txt")), QByteArray("x"));
    }

    // The run registers its plug-ins through the one routine with all its checks: a signed library
    // whose description the settings cannot hold, or a signed file that is no library, is left out
    // alone and named as the packet names it; the rest of the run comes.
    TEST_F(DataUpdateTest, APluginThatCannotBeRegisteredIsLeftOutAlone)
    {
        publishPlugin("/f/good.so", "good");
        publishPlugin("/f/bad.so", "good", QStringLiteral("samplefilter_badtext.so"));
        // The signature of this text is valid, so the file passes that check and fails where it is
        // loaded. The other bad plug-in is a real library whose description is the problem.
        const QByteArray text = "not a library";
        server.route("/f/text.so", FakeHttpServer::text(text));
        server.route("/f/text.so.sig", FakeHttpServer::text(maker.sign(text)));
        server.route("/f/x", FakeHttpServer::text("x"));
        QString error;
        ASSERT_TRUE(run(packet({{2, server.url("/f/good.so"), "Com\\Flt\\good.so"},
                                {2, server.url("/f/bad.so"), "Com\\Flt\\bad.so"},
                                {2, server.url("/f/text.so"), "com\\flt\\text.so"},
                                {0, server.url("/f/x"), "data\\x.txt"}}),
                        &error))
            << error.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("过滤插件“Com\\Flt\\bad.so”未注册"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("过滤插件“com\\flt\\text.so”无法装入"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("good.so"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(t.folder())) << notice.toStdString();
        // Libraries left out are not kept in the plug-in folder either, nor are their signatures:
        // two files remain for the one good plug-in.
        EXPECT_EQ(QDir(t.path("Com/Flt")).entryList(QDir::Files), QStringList({"good.so", "good.so.sig"}));
        const QList<TDllFltInfo> plugins = TPluginRegistry::Read(TPluginKind::Filter);
        ASSERT_EQ(plugins.size(), 1);
        EXPECT_EQ(plugins[0].FileName, QStringLiteral("Com/Flt/good.so"));
        EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("x"));
        EXPECT_EQ(TDataUpdate::GetDataLastUpdate(), today());
        EXPECT_TRUE(runFolderGone());
    }

    // Scripts a hostile data host may publish within every other bound, whose lines the engine would
    // prepare for seconds to minutes, in hundreds of megabytes, past its 16-bit index of aggregate
    // calls or with a second statement: each ends at once with its file and line.
    TEST_F(DataUpdateTest, ALineCostlyToPrepareEndsTheRunWithItsLine)
    {
        writeFile(t.path("data/pl/2026141.pl"), "old odds");
        server.route("/f/new.pl", FakeHttpServer::text("new odds"));
        const QByteArray good = "INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) VALUES "
                                "('2026120', 7, '1.60 3.10 4.20', '2026-12-18')\r\n";
        QByteArray copies;
        for (int i = 0; i < 40; ++i) {
            copies += HostileScripts::nestedCopies(8, 6) + "\r\n";
        }
        // 33000 aggregate calls lie above 32767, the largest signed 16-bit number. Other entries
        // nest copies, join many tables or add terms. The last one has a second statement behind a
        // harmless first and is refused for that, with a message of its own.
        const std::pair<QByteArray, const char*> cases[] = {
            {HostileScripts::aggregateCalls(33000), "第 1 行的语句过于复杂"},
            {HostileScripts::constantTerms(90000), "第 1 行的语句过于复杂"},
            {"SELECT max(1) FROM (" + HostileScripts::aggregateCalls(33000) + ")\r\n", "第 1 行的语句过于复杂"},
            {good + HostileScripts::nestedCopies(8, 7) + "\r\n", "第 2 行的语句过于复杂"},
            {good + HostileScripts::nestedCopies(4, 10) + "\r\n", "第 2 行的语句过于复杂"},
            {good + HostileScripts::nestedCopies(8, 7, "key") + "\r\n", "第 2 行的语句过于复杂"},
            {good + HostileScripts::nestedCopies(8, 7, "X", true) + "\r\n", "第 2 行的语句过于复杂"},
            {copies, "第 1 行的语句过于复杂"},
            {good + HostileScripts::naturalJoin(16) + "\r\n", "第 2 行的语句过于复杂"},
            {good + HostileScripts::joinEqualities(4, 9) + "\r\n", "第 2 行的语句过于复杂"},
            {good + "SELECT 1; " + HostileScripts::joinEqualities(4, 9) + "\r\n", "第 2 行有不止一条语句"},
        };
        for (const auto& [script, line] : cases) {
            SCOPED_TRACE(line);
            server.route("/f/s.sql", FakeHttpServer::text(script));
            sqlite3_int64 atBegin = 0;
            sqlite3_int64 peak = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &atBegin, &peak, 1);
            QElapsedTimer clock;
            clock.start();
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/new.pl"), "data\\pl\\2026141.pl"},
                                     {1, server.url("/f/s.sql"), "data\\upd\\odds.sql"}}),
                             &error));
            // Seconds to minutes and hundreds of megabytes when prepared; nothing of that now.
            EXPECT_LT(clock.elapsed(), 60000);
            sqlite3_int64 now = 0;
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &peak, 0);
            EXPECT_LE(peak - atBegin, 64 << 20);
            EXPECT_TRUE(error.contains(QStringLiteral("“data\\upd\\odds.sql”"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(line))) << error.toStdString();
            EXPECT_EQ(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_LossRatio", -1), 0);
            EXPECT_EQ(readFile(t.path("data/pl/2026141.pl")), QByteArray("old odds"));
            EXPECT_TRUE(runFolderGone());
        }
    }

    // A lock file that no live program locks, whatever it says (or anything else in its place), neither
    // refuses updates nor keeps a start from putting back a half-placed run.
    TEST_F(DataUpdateTest, AnUpdateLockNoLiveProgramHoldsIsTakenOver)
    {
        server.route("/f/x", FakeHttpServer::text("x"));
        const QString lock = t.path(".update.lock");
        // Each entry leaves something in the place of the lock file. None of them is locked by
        // anyone, which alone decides; the process number written in the file does not.
        const struct
        {
            const char* what;
            std::function<void()> leave;
        } cases[] = {
            {"empty",
             [&] {
                 writeFile(lock, QByteArray());
             }},
            {"junk",
             [&] {
                 writeFile(lock, "\x01\x02 junk");
             }},
            {"this process, alive",
             [&] {
                 // The text names this very process on this computer, as a number used again after
                 // a restart might. A check for a living process would take the lock as held.
                 writeFile(lock,
                           QByteArray::number(::getpid()) + "\nlantu\n" + QSysInfo::machineHostName().toUtf8() + "\n");
             }},
            {"another computer",
             [&] {
                 writeFile(lock, "4242\nlantu\nelsewhere.example\n");
             }},
            {"a pipe",
             [&] {
                 // The case before leaves a file here that has to go first. Opening a pipe for
                 // reading waits until someone writes to it, so a program that simply read the
                 // lock would hang.
                 QFile::remove(lock);
                 ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);
             }},
            {"an empty folder",
             [&] {
                 ASSERT_TRUE(QDir().mkpath(lock));
             }},
            {"a dangling link",
             [&] {
                 ASSERT_TRUE(QFile::link(t.path("gone"), lock));
             }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            c.leave();
            // A run whose files were placed, cut short before its commit.
            writeFile(t.path("data/j.txt"), "new j");
            writeFile(t.path(".update/old/0"), "original");
            // The entry says that a file was there and where its backup is, so recovery puts the
            // backup in its place. The journal has neither a day nor a list of folders and is
            // still read.
            const QJsonObject entry{{"target", "data/j.txt"}, {"backup", ".update/old/0"}, {"hadOld", true}};
            writeFile(t.path(".update/journal"),
                      QJsonDocument(QJsonObject{{"run", "r9"}, {"entries", QJsonArray{entry}}}).toJson());
            QString error;
            QString told;
            EXPECT_TRUE(TDataUpdate::Recover(&error, &told)) << error.toStdString();
            EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("original"));
            EXPECT_TRUE(runFolderGone());

            // Recover has dealt with the lock by now, so it is left a second time for the run. The
            // downloaded file is removed at the end to give the next case an empty place.
            c.leave();
            EXPECT_TRUE(run(packet({{0, server.url("/f/x"), "data\\x.txt"}}), &error)) << error.toStdString();
            EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("x"));
            QFile::remove(t.path("data/x.txt"));
        }
    }

    // Through a link in the program folder that leads elsewhere in it ("data/up" to the folder itself),
    // a place is judged where it lands; a link that stays among the data is followed.
    TEST_F(DataUpdateTest, PlacesAreJudgedWhereTheirFoldersLead)
    {
        // data/up leads to the program folder itself, which makes every file of the program
        // reachable by a path that begins with data. data/pl leads to data/odds and stays within
        // the data.
        ASSERT_TRUE(QFile::link(t.path("."), t.path("data/up")));
        ASSERT_TRUE(QDir().mkpath(t.path("data/odds")));
        ASSERT_TRUE(QFile::link(t.path("data/odds"), t.path("data/pl")));
        server.route("/f/x", FakeHttpServer::text("downloaded"));
        const QByteArray settings = readFile(t.path("lantu.ini"));
        // By their text these places lie under data and do not end like a library. They are
        // refused for where they land: the settings, the plug-in folder and the database.
        for (const char* place : {"data\\up\\lantu.ini", "data\\up\\Com\\Flt\\evil.txt", "data\\up\\data\\lantu.db"}) {
            SCOPED_TRACE(place);
            QString error;
            EXPECT_FALSE(run(packet({{0, server.url("/f/x"), place}}), &error));
            EXPECT_TRUE(error.contains(QString::fromLatin1(place))) << error.toStdString();
        }
        EXPECT_EQ(readFile(t.path("lantu.ini")), settings);
        EXPECT_FALSE(QFileInfo::exists(t.path("Com/Flt/evil.txt")));
        EXPECT_TRUE(QFileInfo(AppContext::current().appFile("data/lantu.db")).size() > 0);
        // The same file by two ways is one place.
        QString error;
        // data\odds\a.pl and data\pl\a.pl have different texts but meet in one file once the link
        // is followed, so the packet is refused as naming it twice.
        EXPECT_FALSE(run(
            packet({{0, server.url("/f/x"), "data\\odds\\a.pl"}, {0, server.url("/f/x"), "data\\pl\\a.pl"}}), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("是同一个文件"))) << error.toStdString();
        EXPECT_TRUE(run(packet({{0, server.url("/f/x"), "data\\pl\\a.pl"}}), &error)) << error.toStdString();
        EXPECT_EQ(readFile(t.path("data/odds/a.pl")), QByteArray("downloaded"));
    }

    // A journal is acted on only where its entries lead and with backups that are files of its own
    // folder; it may not change the security keys of the settings. Otherwise it is set aside whole.
    TEST_F(DataUpdateTest, AJournalWithLinksOrOtherSecurityKeysIsSetAside)
    {
        QTemporaryDir outside;
        writeFile(outside.path() + "/0", "from outside");
        writeFile(t.path("data/j.txt"), "j");
        ASSERT_TRUE(QFile::link(t.path("."), t.path("data/up")));
        // Builds a journal for one entry with the backup .update/old/0. The settings text and the
        // link are added only when given, so their absence differs from an empty value.
        const auto journalOf =
            [](const char* target, bool hadOld, const QString& settings = QString(), const QString& link = QString()) {
                QJsonObject entry{{"target", target}, {"backup", ".update/old/0"}, {"hadOld", hadOld}};
                if (!link.isEmpty()) {
                    entry.insert("link", link);
                }
                QJsonObject root{{"run", "r4"}, {"entries", QJsonArray{entry}}};
                if (!settings.isNull()) {
                    root.insert("settings", settings);
                }
                return QJsonDocument(root).toJson();
            };
        const QString current = QString::fromUtf8(readFile(t.path("lantu.ini")));
        // The assertion after the replacement makes sure that a key was there to be changed;
        // otherwise the case would test the current settings against themselves.
        QString changedKey = current;
        changedKey.replace(QRegularExpression("CodeSignKey=[^\r\n]*"), "CodeSignKey=somebody else's key");
        ASSERT_NE(changedKey, current);
        // A header line with a blank before it is no header to the settings reader: the forged key is
        // read as the section's, though the current section follows unchanged.
        const QString forgedBeforeCurrent =
            "[Security]\r\n [x]\r\nCodeSignKey=" + TestSigner().publicKey() + "\r\n" + current;
        const struct
        {
            const char* what;
            QByteArray journal;
            std::function<void()> leave;
        } cases[] = {
            {"a place through a link", journalOf("data/up/data/lantu.db", false), [] {}},
            {"the backups' folder a link",
             journalOf("data/j.txt", true),
             [&] {
                 ASSERT_TRUE(QFile::link(outside.path(), t.path(".update/old")));
             }},
            {"a backup a link",
             journalOf("data/j.txt", true),
             [&] {
                 ASSERT_TRUE(QDir().mkpath(t.path(".update/old")));
                 ASSERT_TRUE(QFile::link(outside.path() + "/0", t.path(".update/old/0")));
             }},
            {"a backup a link out of the program folder, named as one",
             journalOf("data/j.txt", true, QString(), outside.path() + "/0"),
             [&] {
                 ASSERT_TRUE(QDir().mkpath(t.path(".update/old")));
                 ASSERT_TRUE(QFile::link(outside.path() + "/0", t.path(".update/old/0")));
             }},
            {"other security keys",
             journalOf("data/j.txt", true, changedKey),
             [&] {
                 writeFile(t.path(".update/old/0"), "j before");
             }},
            {"other security keys before the current ones",
             journalOf("data/j.txt", true, forgedBeforeCurrent),
             [&] {
                 writeFile(t.path(".update/old/0"), "j before");
             }},
        };
        const QByteArray settings = readFile(t.path("lantu.ini"));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The journal is written first, which creates .update; the links the cases make inside
            // it need that folder.
            writeFile(t.path(".update/journal"), c.journal);
            c.leave();
            QString error;
            QString told;
            EXPECT_TRUE(TDataUpdate::Recover(&error, &told)) << error.toStdString();
            // The notice has to say that something was set aside, while the target, the settings,
            // the outside file and the database are as before: a journal that fails one check is
            // not carried out in part.
            EXPECT_FALSE(told.isEmpty());
            EXPECT_TRUE(runFolderGone());
            EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("j"));
            EXPECT_EQ(readFile(t.path("lantu.ini")), settings);
            EXPECT_EQ(readFile(outside.path() + "/0"), QByteArray("from outside"));
            EXPECT_GE(dmLottery().QueryInteger("SELECT COUNT(*) FROM FL_Issue", -1), 0);
            EXPECT_TRUE(QFileInfo(AppContext::current().appFile("data/lantu.db")).isFile());
            for (const QString& aside : QDir(t.path(".")).entryList({".update.broken-*"}, QDir::Dirs | QDir::Hidden)) {
                // Cleared so that what one case set aside does not pile up beside the next one's.
                QDir(t.path(aside)).removeRecursively();
            }
        }
    }

    // A place is judged again just before its file goes there, and its folders are walked without
    // following a link: a link made inside the program folder after the packet was read (a program
    // racing the update) leads no file onto the settings or out of the program folder, and the run
    // puts back what it placed and says so. A file made a program meanwhile is not replaced; a link
    // at the place itself is replaced, never written through.
    TEST_F(DataUpdateTest, APlaceChangedAfterTheCheckIsJudgedAgainAndNoLinkIsFollowed)
    {
        QTemporaryDir outside;
        const QString home = t.folder() + "/home";
        writeFile(t.path("data/x.txt"), "original");
        ASSERT_TRUE(QDir().mkpath(t.path("data/sub")));
        server.route("/f/x", FakeHttpServer::text("new x"));
        server.route("/f/ini", FakeHttpServer::text("[Security]\r\nCodeSignKey=forged\r\n"));
        const QByteArray settings = readFile(t.path("lantu.ini"));
        enum class When
        {
            // Before the place is judged again (after the check of the packet).
            BeforeJudging,
            // After it was judged again, just before the file moves.
            BeforePlacing,
        };
        // The two moments give different messages. A link made before the second judgement is
        // reported as a changed place; one made after it is met while the folders are walked, and
        // the message names the folder that is the link.
        const struct
        {
            const char* place;
            // The folder that becomes a link, and where it leads.
            const char* folder;
            QString leadsTo;
            When when;
            QString said;
        } cases[] = {
            {"data\\up\\lantu.ini",
             "data/up",
             home,
             When::BeforeJudging,
             QStringLiteral("“data\\up\\lantu.ini”的位置在检查之后被改动了")},
            {"data\\sub\\y.txt",
             "data/sub",
             outside.path(),
             When::BeforeJudging,
             QStringLiteral("“data\\sub\\y.txt”的位置在检查之后被改动了")},
            {"data\\up\\lantu.ini", "data/up", home, When::BeforePlacing, QStringLiteral("“data/up”是链接")},
            {"data\\sub\\y.txt", "data/sub", outside.path(), When::BeforePlacing, QStringLiteral("“data/sub”是链接")},
            {"data\\sub\\lantu.ini", "data/sub", home, When::BeforePlacing, QStringLiteral("“data/sub”是链接")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.place);
            SCOPED_TRACE(int(c.when));
            const QString folder = t.path(c.folder);
            // A real folder cannot be replaced by a link, so it is moved aside and moved back
            // after the case. data/up does not exist before and needs no such step.
            const auto makeLink = [&] {
                // A folder that was there is moved away first.
                if (QFileInfo(folder).isDir()) {
                    ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
                }
                ASSERT_TRUE(QFile::link(c.leadsTo, folder));
            };
            onApplying = [&](int position) {
                // The change comes at the second record, when the first is already checked or
                // placed. A failure there must also bring back data/x.txt.
                if (c.when == When::BeforeJudging && position == 2) {
                    makeLink();
                }
            };
            onPlacing = [&](int position) {
                if (c.when == When::BeforePlacing && position == 2) {
                    makeLink();
                }
            };
            QString error;
            EXPECT_FALSE(
                run(packet({{0, server.url("/f/x"), "data\\x.txt"}, {0, server.url("/f/ini"), c.place}}), &error));
            EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("数据没有任何改动"))) << error.toStdString();
            EXPECT_EQ(readFile(t.path("lantu.ini")), settings);
            // Nothing may have been written through the link, not even for a moment and removed
            // again by the restore, so the outside folder has to be empty.
            EXPECT_TRUE(QDir(outside.path()).isEmpty());
            EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("original"));
            EXPECT_TRUE(runFolderGone());
            // The link itself was not made by the run and is still there; the test removes it and
            // restores the folder for the next case.
            ASSERT_TRUE(QFileInfo(folder).isSymLink());
            ASSERT_TRUE(QFile::remove(folder));
            if (QFileInfo::exists(folder + ".moved")) {
                ASSERT_TRUE(QDir().rename(folder + ".moved", folder));
            }
        }
        onPlacing = nullptr;
        // The packet passed its check while the file was plain. It gets the executable bit before
        // its place is judged again, so the refusal comes from that second judgement.
        onApplying = [&](int position) {
            if (position == 2) {
                EXPECT_TRUE(QFile::setPermissions(t.path("data/sub/y.txt"),
                                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
        };
        writeFile(t.path("data/sub/y.txt"), "a program");
        QString error;
        EXPECT_FALSE(
            run(packet({{0, server.url("/f/x"), "data\\x.txt"}, {0, server.url("/f/x"), "data\\sub\\y.txt"}}), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("“data\\sub\\y.txt”是程序"))) << error.toStdString();
        EXPECT_EQ(readFile(t.path("data/sub/y.txt")), QByteArray("a program"));
        EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("original"));
        EXPECT_TRUE(runFolderGone());
        onApplying = nullptr;

        onPlacing = [&](int position) {
            // At this moment the place has passed its last judgement. The link leads from data to
            // the settings file; the run renames onto the link instead of writing through it, so
            // the settings stay and a regular file results.
            if (position == 1) {
                ASSERT_TRUE(QFile::remove(t.path("data/x.txt")));
                ASSERT_TRUE(QFile::link("../lantu.ini", t.path("data/x.txt")));
            }
        };
        EXPECT_TRUE(run(packet({{0, server.url("/f/x"), "data\\x.txt"}}), &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(t.path("data/x.txt")).isSymLink());
        EXPECT_EQ(readFile(t.path("data/x.txt")), QByteArray("new x"));
        EXPECT_EQ(readFile(t.path("lantu.ini")), settings);
    }

    // A data file that is a link (to another data file) is replaced by a run like any file; a run that
    // does not complete puts the link back as the link it was, whether it was cancelled or killed
    // before its commit (the next start puts it back).
    TEST_F(DataUpdateTest, ADataFileThatIsALinkGoesBackAsALink)
    {
        writeFile(t.path("data/keep.txt"), "keep");
        // The link is relative, so it still leads to keep.txt in a copy of the folder, where an
        // absolute one would point back to the fixture's.
        ASSERT_TRUE(QFile::link("keep.txt", t.path("data/j.txt")));
        server.route("/f/j", FakeHttpServer::text("new j"));
        server.route("/f/n", FakeHttpServer::text("new n"));
        server.route("/f/s.sql", FakeHttpServer::text(mediaRow("2026180", "x").toUtf8()));
        const QString reply = packet({{0, server.url("/f/j"), "data\\j.txt"},
                                      {0, server.url("/f/n"), "data\\new\\n.txt"},
                                      {1, server.url("/f/s.sql"), "data\\s.sql"}});
        // Takes the folder as a parameter to check both the fixture and the restarted copy. The
        // last two checks use the current context, so it must be called while that folder's
        // context is current.
        const auto asBefore = [this](const QString& home) {
            EXPECT_TRUE(QFileInfo(home + "/data/j.txt").isSymLink());
            EXPECT_EQ(QFileInfo(home + "/data/j.txt").symLinkTarget(), home + "/data/keep.txt");
            EXPECT_EQ(readFile(home + "/data/keep.txt"), QByteArray("keep"));
            EXPECT_FALSE(QFileInfo::exists(home + "/data/new"));
            EXPECT_FALSE(QFileInfo::exists(home + "/.update"));
            EXPECT_TRUE(QDir(home).entryList({".update.broken-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
            EXPECT_EQ(mediaName("2026180"), QString());
            EXPECT_TRUE(TDataUpdate::GetDataLastUpdate().isEmpty());
        };
        std::atomic<bool> cancel{false};
        QString error;
        // Before the cancel the place holds a regular file, so the link seen afterwards was put
        // back and had not simply been left alone.
        EXPECT_FALSE(run(reply, &error, &cancel, TDataUpdateLimits(), [&] {
            EXPECT_FALSE(QFileInfo(t.path("data/j.txt")).isSymLink());
            cancel = true;
        }));
        EXPECT_EQ(error, TDataUpdate::CancelledText());
        asBefore(t.folder() + "/home");

        cancel = false;
        QTemporaryDir killed;
        // The copy is made after placing and before the commit, as a killed program would leave
        // it. The run then completes, and keep.txt is unchanged because the link was replaced, not
        // followed.
        ASSERT_TRUE(run(reply, &error, &cancel, TDataUpdateLimits(), [&] {
            EXPECT_TRUE(t.snapshot(killed.path()));
        })) << error.toStdString();
        EXPECT_FALSE(QFileInfo(t.path("data/j.txt")).isSymLink());
        EXPECT_EQ(readFile(t.path("data/j.txt")), QByteArray("new j"));
        EXPECT_EQ(readFile(t.path("data/keep.txt")), QByteArray("keep"));
        // The backup is the link itself and not a copy of what it leads to; otherwise recovery
        // could restore the content but not the link.
        ASSERT_TRUE(QFileInfo(killed.path() + "/home/.update/old/0").isSymLink());

        TestContext again(TestContext::CopyOf{killed.path()}, AllLayers);
        EXPECT_TRUE(again.startup().problems().isEmpty()) << again.startup().problems().join(u'\n').toStdString();
        asBefore(again.folder() + "/home");
    }

    // A plug-in whose description holds the settings entry's separator would read back as another
    // one; of two that give one name, the second would silently take the first's entry. Both are left
    // out and named; an entry of another library that a plug-in replaces is told.
    TEST_F(DataUpdateTest, PluginsThatWouldReadBackWrongOrTakeAnotherOnesNameAreNamed)
    {
        // An entry with the sample plug-in's name but another file. The new plug-in takes the
        // entry over, which is allowed across runs but has to be told.
        TDllFltInfo earlier;
        earlier.Name = QString::fromUtf8("样例过滤");
        earlier.Version = "0.9";
        earlier.Author = "x";
        earlier.FileName = "Com/Flt/earlier.so";
        ASSERT_TRUE(TPluginRegistry::Register(TPluginKind::Filter, earlier));
        publishPlugin("/f/sep.so", "good", QStringLiteral("samplefilter_separator.so"));
        publishPlugin("/f/a.so", "good");
        publishPlugin("/f/b.so", "good", QStringLiteral("samplefilter_old.so"));
        QString error;
        // Three plug-ins: one with the separator in its description, one that is good, and one
        // with the same name as the good one. The order decides between the last two: a.so comes
        // first and keeps the name.
        ASSERT_TRUE(run(packet({{2, server.url("/f/sep.so"), "Com\\Flt\\sep.so"},
                                {2, server.url("/f/a.so"), "Com\\Flt\\a.so"},
                                {2, server.url("/f/b.so"), "Com\\Flt\\b.so"}}),
                        &error))
            << error.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("过滤插件“Com\\Flt\\sep.so”未注册"))) << notice.toStdString();
        // The notice shows the separator &_& itself, so the plug-in's author can see which
        // characters are in the way.
        EXPECT_TRUE(notice.contains(QStringLiteral("&_&"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("过滤插件“Com\\Flt\\b.so”与本次更新中的“Com\\Flt\\a.so”同名")))
            << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("取代了同名插件原来登记的文件“Com/Flt/earlier.so”")))
            << notice.toStdString();
        const QList<TDllFltInfo> plugins = TPluginRegistry::Read(TPluginKind::Filter);
        // One entry is left: the new file has replaced earlier.so under the shared name, and
        // neither rejected library left an entry or a file.
        ASSERT_EQ(plugins.size(), 1);
        EXPECT_EQ(plugins[0].FileName, QStringLiteral("Com/Flt/a.so"));
        EXPECT_EQ(QDir(t.path("Com/Flt")).entryList(QDir::Files), QStringList({"a.so", "a.so.sig"}));
    }

} // namespace
