// The code-sharing service below its windows: names and paths, the archive, the upload form and
// the parsing of the replies, against the fake server where a request is made.

#include "services/CodeShare.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QUrl>

#include <memory>

#include "engine/base/ExtIniFile.h"
#include "services/AppPath.h"
#include "services/TestArchive.h"
#include "support/FakeHttpServer.h"
#include "support/MultipartForm.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

namespace {

    // The entries of a 7z archive in memory: name, modification time and content.
    struct ReadEntry
    {
        QString name;
        qint64 mtime = 0;
        bool mtimeSet = false;
        bool ctimeSet = false;
        QByteArray data;
    };

    // Opens the bytes with libarchive and copies out what each header and its data say. Bytes that
    // can't be opened give an empty list. A header that can't be read ends the loop, so entries
    // read before it are still returned; callers therefore check the count before they index.
    QList<ReadEntry> readSevenZip(const QByteArray& bytes)
    {
        QList<ReadEntry> out;
        struct archive* a = archive_read_new();
        archive_read_support_format_7zip(a);
        if (archive_read_open_memory(a, bytes.constData(), size_t(bytes.size())) == ARCHIVE_OK) {
            struct archive_entry* entry = nullptr;
            while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
                ReadEntry e;
                // The path belongs to the entry and is good only until the next header is read, so
                // it is copied into the QString here. The UTF-8 accessor keeps Chinese names
                // independent of the locale.
                e.name = QString::fromUtf8(archive_entry_pathname_utf8(entry));
                e.mtime = archive_entry_mtime(entry);
                // An unset time also reads as 0, so whether it was stored is kept apart from its
                // value.
                e.mtimeSet = archive_entry_mtime_is_set(entry);
                e.ctimeSet = archive_entry_ctime_is_set(entry);
                char block[4096];
                la_ssize_t n = 0;
                // archive_read_data returns 0 at the end of the entry and a negative number on an
                // error; both end the loop, so a damaged entry shows up as shorter data.
                while ((n = archive_read_data(a, block, sizeof block)) > 0) {
                    e.data.append(block, n);
                }
                out.append(e);
            }
        }
        // Closes and frees the reader on both paths, whether or not it opened. The entry is owned
        // by the reader and needs no release of its own.
        archive_read_free(a);
        return out;
    }

    // Writes the entries to a 7z file in a temporary folder and hands back its bytes. The file is
    // read into memory before the folder is removed at the return.
    QByteArray sevenZipOf(const QList<TestArchiveEntry>& entries)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.7z");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(writeTestArchive(path, entries, TestArchiveFormat::SevenZip));
        return readFile(path);
    }

    TEST(CodeShare, EntryArchiveAndSaveNamesKeepOnlyTheFileNamePart)
    {
        // The mark stands in the place of a chosen file. EntryName answers it, like a null name,
        // with a name put together as mobile, lottery and issue joined by underscores, plus
        // ".txt".
        const QString mark = TCodeShare::CurrentCodesMark();
        EXPECT_EQ(mark, "$当前号码$");
        const QString typed = TCodeShare::EntryName("13800138000", "任选9场", "2024001", mark);
        EXPECT_EQ(typed, "13800138000_任选9场_2024001.txt");
        EXPECT_EQ(TCodeShare::ArchiveFileName(typed), "13800138000_任选9场_2024001.7z");
        EXPECT_EQ(TCodeShare::EntryName("1", "任选9场", "2", QString()), "1_任选9场_2.txt");

        struct Case
        {
            const char* chosen;
            const char* archiveName;
        };
        // ArchiveFileName takes what follows the last slash or backslash and changes only the last
        // extension: "C:\bets\a.b.txt" becomes "a.b.txt" and then "a.b.7z". A name without an
        // extension just gets ".7z".
        const Case chosen[] = {
            {"/home/u/投注/我的号码.txt", "我的号码.7z"},
            {"C:\\bets\\a.b.txt", "a.b.7z"},
            {"noext", "noext.7z"},
        };
        for (const Case& c : chosen) {
            const QString entry = TCodeShare::EntryName("1", "任选9场", "2", QString::fromUtf8(c.chosen));
            // A chosen file comes back from EntryName with its folders; they are dropped later,
            // when the archive is named or built.
            EXPECT_EQ(entry, QString::fromUtf8(c.chosen));
            EXPECT_EQ(TCodeShare::ArchiveFileName(entry), QString::fromUtf8(c.archiveName)) << c.chosen;
        }

        // The same struct serves here with another meaning: the name received, then the name to
        // save under. The name is cut to its last part and its extension becomes ".txt", so
        // "../../etc/passwd" gives "passwd.txt" and can't lead out of the folder. Where no usable
        // part is left, as with "..", an empty name or "a/", the fixed name is used.
        const Case saves[] = {
            {"13800138000_任选9场_2024001.txt", "13800138000_任选9场_2024001.txt"},
            {"plan.7z", "plan.txt"},
            {"../../etc/passwd", "passwd.txt"},
            {"..\\..\\autorun.inf", "autorun.txt"},
            {"..", "号码.txt"},
            {"", "号码.txt"},
            {"a/", "号码.txt"},
        };
        for (const Case& c : saves) {
            EXPECT_EQ(TCodeShare::SaveFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.archiveName))
                << c.chosen;
        }
    }

    TEST(CodeShare, PathsEncodeWhatTheUserTyped)
    {
        // The query joins mobile and password with a comma and encodes them as Base64. These are
        // 17 bytes, which give 24 characters ending in "=", so the sample is sure to hold a
        // character that needs percent encoding.
        const QString b64 = QString::fromLatin1(QByteArray("13800138000,p/w+?").toBase64());
        EXPECT_TRUE(b64.contains(u'/') || b64.contains(u'+') || b64.contains(u'='));
        EXPECT_EQ(TCodeShare::QueryPath("13800138000", "p/w+?"),
                  "/code/q/" + QString::fromLatin1(QUrl::toPercentEncoding(b64)));
        // "/code/q/" is 8 characters long, so mid(8) is the encoded part alone. A slash in it
        // would split it into two path segments.
        EXPECT_FALSE(TCodeShare::QueryPath("13800138000", "p/w+?").mid(8).contains(u'/'));
        EXPECT_EQ(TCodeShare::DownloadPath("42", QString()), "/code/i/42");
        // The password becomes one segment of its own, with slash, question mark and space
        // encoded. A bare "?" would start the query part of the address and cut the password
        // short.
        EXPECT_EQ(TCodeShare::DownloadPath("42", "a/b?c d"), "/code/i/42/a%2Fb%3Fc%20d");
        // Dots may stand in a path as they are; it is the encoded slash that keeps the id from
        // climbing to another path.
        EXPECT_EQ(TCodeShare::DownloadPath("../x", QString()), "/code/i/..%2Fx");
        EXPECT_EQ(TCodeShare::UploadPath("1b4e28ba-2fa1"), "/code/uploader/1b4e28ba-2fa1");
    }

    TEST(CodeShare, ArchiveRoundTripHoldsOneEntryWithCrLfLines)
    {
        TestContext t;
        // The three lines end in LF, in CR LF and in nothing, and each must come out with one CR
        // LF. Empty input stays empty and doesn't gain a blank line.
        const QByteArray content = TCodeShare::CodeLines("3310310310310*\n1111111111111*\r\n0000000000000*");
        EXPECT_EQ(content, "3310310310310*\r\n1111111111111*\r\n0000000000000*\r\n");
        EXPECT_EQ(TCodeShare::CodeLines(QByteArray()), QByteArray());

        // A time in whole seconds, so it can be compared exactly with the one read back from the
        // entry.
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
        QByteArray archive;
        QString error;
        // The entry is given with its folder; the name read back further down has only the file
        // name part.
        ASSERT_TRUE(
            TCodeShare::BuildArchive("/tmp/bets/13800138000_任选9场_2024001.txt", content, when, archive, &error))
            << error.toStdString();
        // The 7z signature, and nothing padded after the archive: it ends where its start header
        // says its header ends.
        ASSERT_GT(archive.size(), 32);
        EXPECT_TRUE(archive.startsWith(QByteArray::fromHex("377abcaf271c")));
        // Reads eight bytes as a little-endian number, from the highest byte down: 01 02 followed
        // by zeros gives 0x0201, which is 513. The cast to quint8 matters because a signed char
        // above 0x7f would otherwise fill the upper bits with ones.
        const auto le64 = [&archive](int at) {
            quint64 v = 0;
            for (int i = 7; i >= 0; --i) {
                v = (v << 8) | quint8(archive[at + i]);
            }
            return v;
        };
        // Byte 12 holds the offset of the header counted from the end of the 32-byte start header,
        // and byte 20 its size. With an offset of 100 and a size of 50 the archive has to be
        // exactly 182 bytes long.
        EXPECT_EQ(quint64(archive.size()), 32 + le64(12) + le64(20));

        // Read back with libarchive directly, so the check doesn't rest on ExtractFirstFile, which
        // is tried separately below.
        const QList<ReadEntry> entries = readSevenZip(archive);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].name, "13800138000_任选9场_2024001.txt");
        EXPECT_EQ(entries[0].data, content);
        EXPECT_TRUE(entries[0].mtimeSet);
        EXPECT_TRUE(entries[0].ctimeSet);
        EXPECT_EQ(entries[0].mtime, 1700000000);

        QByteArray back;
        EXPECT_EQ(TCodeShare::ExtractFirstFile(archive, back), TCodeShare::ExtractResult::Ok);
        EXPECT_EQ(back, content);
        // The cap holds whether or not the entry states its size.
        EXPECT_EQ(TCodeShare::ExtractFirstFile(archive, back, content.size() - 1), TCodeShare::ExtractResult::TooLarge);
        EXPECT_TRUE(back.isEmpty());
    }

    TEST(CodeShare, ExtractionTakesTheFirstFileAndRefusesWhatIsNoArchive)
    {
        // One extraction: a label for the failure message, the bytes, the expected result and what
        // the output must hold afterwards.
        struct Case
        {
            const char* what;
            QByteArray bytes;
            TCodeShare::ExtractResult result;
            QByteArray content;
        };
        // An archive that opens but holds no file is Empty, while bytes that are no archive are
        // Damaged, and so are no bytes at all. Folder entries are passed over on the way to the
        // first file.
        const Case cases[] = {
            {"folder first",
             sevenZipOf({{"d", {}, TestArchiveEntry::Dir}, {"d/a.txt", "first\r\n"}, {"b.txt", "second\r\n"}}),
             TCodeShare::ExtractResult::Ok,
             "first\r\n"},
            {"folders only", sevenZipOf({{"d", {}, TestArchiveEntry::Dir}}), TCodeShare::ExtractResult::Empty, {}},
            {"no entries", sevenZipOf({}), TCodeShare::ExtractResult::Empty, {}},
            {"html", "<html>error</html>", TCodeShare::ExtractResult::Damaged, {}},
            {"nothing", QByteArray(), TCodeShare::ExtractResult::Damaged, {}},
        };
        for (const Case& c : cases) {
            // Filled beforehand so that a result which leaves the output untouched is caught: on
            // Empty and Damaged it has to be cleared, too.
            QByteArray content = "stale";
            EXPECT_EQ(TCodeShare::ExtractFirstFile(c.bytes, content), c.result) << c.what;
            EXPECT_EQ(content, c.content) << c.what;
        }
        // A 7z cut short.
        QByteArray archive;
        // A 7z keeps its header at the end, so the first half has the signature but not the list
        // of entries.
        ASSERT_TRUE(TCodeShare::BuildArchive("a.txt", QByteArray(5000, 'x'), QDateTime::currentDateTime(), archive));
        QByteArray content;
        EXPECT_EQ(TCodeShare::ExtractFirstFile(archive.left(archive.size() / 2), content),
                  TCodeShare::ExtractResult::Damaged);
    }

    TEST(CodeShare, RepliesAreReadAsTheServiceWritesThem)
    {
        using Kind = TCodeShare::UploadReply::Kind;
        struct Upload
        {
            const char* body;
            Kind kind;
            const char* text;
        };
        // An error object gives Error with its message, and a result of "ok" gives Ok. Another
        // JSON object is Other, with the result as its text or an empty text if it has none.
        // Anything that isn't a JSON object, an array included, is None.
        const Upload uploads[] = {
            {R"({"error":{"message":"手机号码格式错误"}})", Kind::Error, "手机号码格式错误"},
            {R"({"result":"ok"})", Kind::Ok, "ok"},
            {R"({"result":"号码已存在"})", Kind::Other, "号码已存在"},
            {R"({})", Kind::Other, ""},
            {"<html>", Kind::None, ""},
            {"", Kind::None, ""},
            {"[]", Kind::None, ""},
        };
        for (const Upload& u : uploads) {
            const TCodeShare::UploadReply reply = TCodeShare::ParseUploadReply(QByteArray(u.body));
            EXPECT_EQ(reply.kind, u.kind) << u.body;
            EXPECT_EQ(reply.text, QString::fromUtf8(u.text)) << u.body;
        }

        using Q = TCodeShare::QueryResult;
        struct Query
        {
            const char* body;
            Q result;
            qsizetype items;
        };
        // Failed means that the reply wasn't a JSON object. An object whose result is missing or
        // null is an answer too, namely NotFound.
        const Query queries[] = {
            {"<html>", Q::Failed, 0},
            {"", Q::Failed, 0},
            {"[1]", Q::Failed, 0},
            {"{}", Q::NotFound, 0},
            {R"({"result":null})", Q::NotFound, 0},
            {R"({"result":[{"id":1},{"id":2}]})", Q::Ok, 2},
        };
        for (const Query& q : queries) {
            // Starts with one item, so a size of 0 afterwards proves that the parser emptied the
            // list and didn't just leave it alone.
            QJsonArray items{1};
            EXPECT_EQ(TCodeShare::ParseQueryReply(QByteArray(q.body), items), q.result) << q.body;
            EXPECT_EQ(items.size(), q.items) << q.body;
        }

        // Items 1 and 4 carry the wanted lottery. Item 2 has another one and item 3 has no meta at
        // all; both are dropped, and the order of the rest is kept.
        QJsonArray items = QJsonDocument::fromJson(R"([{"id":1,"meta":{"lot":"任选9场"}},
                                                        {"id":2,"meta":{"lot":"胜负彩"}},
                                                        {"id":3},
                                                        {"id":4,"meta":{"lot":"任选9场"}}])")
                               .array();
        TCodeShare::DropOtherLotteries(items, "任选9场");
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].toObject()["id"].toInt(), 1);
        EXPECT_EQ(items[1].toObject()["id"].toInt(), 4);
    }

    TEST(CodeShare, NumbersAreShownAndKeptAsTheirDigits)
    {
        // A mobile number of 11 digits doesn't fit into 32 bits, and as a double it must come out
        // without an exponent or decimals. A string keeps its leading zero, and a null value gives
        // an empty text.
        EXPECT_EQ(TCodeShare::JsonText(QJsonValue(13800138000.0)), "13800138000");
        EXPECT_EQ(TCodeShare::JsonText(QJsonValue(7)), "7");
        EXPECT_EQ(TCodeShare::JsonText(QJsonValue("013800138000")), "013800138000");
        EXPECT_EQ(TCodeShare::JsonText(QJsonValue()), "");

        // An older history wrote numbers; they count as their text, and new ones go in as strings.
        QJsonArray history{13800138000.0};
        EXPECT_FALSE(TCodeShare::AddMobile(history, "13800138000"));
        // Stored as a string, since a number would lose the leading zero. It goes behind the entry
        // already there, and that entry isn't rewritten.
        EXPECT_TRUE(TCodeShare::AddMobile(history, "013912345678"));
        ASSERT_EQ(history.size(), 2);
        EXPECT_TRUE(history[1].isString());
        EXPECT_EQ(history[1].toString(), "013912345678");
    }

    // Points the ApiHost setting of the test's own ini file at the fake server, so requests made
    // by the service end there. If the server isn't listening, the fatal failure in SetUp keeps
    // the test body from running.
    class CodeShareServerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            MainIni().WriteString("Server", "ApiHost", server.host());
        }

        TestContext t;
        FakeHttpServer server;
    };

    TEST_F(CodeShareServerTest, TheUploadPostsTheFieldsInOrderWithTheHashOfTheArchive)
    {
        // The client id is part of the upload path, so the route can only be set once it is known;
        // an empty one would leave a path with no last segment.
        const QString clientId = GetClientID();
        ASSERT_FALSE(clientId.isEmpty());
        server.route("/code/uploader/" + clientId, FakeHttpServer::text(R"({"result":"ok"})"));

        TCodeShareUpload upload;
        upload.lot = "任选9场";
        upload.mobile = "13800138000";
        upload.key = "pw";
        upload.issue = "2024001";
        upload.note = "周末 方案";
        upload.count = 3;
        upload.money = 6;
        // The null name stands for codes that weren't loaded from a file, so the entry is named
        // after mobile, lottery and issue.
        const QString entry = TCodeShare::EntryName(upload.mobile, upload.lot, upload.issue, QString());
        QByteArray archive;
        ASSERT_TRUE(TCodeShare::BuildArchive(entry, "3310310310310*\r\n", QDateTime::currentDateTime(), archive));

        const TCodeShare::UploadReply reply = TCodeShare::Upload(upload, entry, archive);
        EXPECT_EQ(reply.kind, TCodeShare::UploadReply::Kind::Ok);
        ASSERT_EQ(server.requestCount(), 1);
        const FakeHttpServer::Request r = server.lastRequest();
        EXPECT_EQ(r.method, "POST");
        EXPECT_TRUE(r.header("User-Agent").startsWith("Mozilla/5.0 (compatible; Qmbot/2.1; +"));
        // The boundary that separates the parts is stated in the Content-Type header, so the body
        // can't be split without it.
        const QList<MultipartPart> parts = parseMultipart(r.header("Content-Type"), r.body);
        QByteArrayList names;
        for (const MultipartPart& p : parts) {
            names.append(p.name);
        }
        // Joined into one text, so a missing, extra or misplaced field shows in a single failure.
        // The indexes used below follow this order.
        EXPECT_EQ(names.join(','), "lot,mobile,key,issue,note,count,money,ext,hash,file");
        ASSERT_EQ(parts.size(), 10);
        EXPECT_EQ(parts[0].body, QStringLiteral("任选9场").toUtf8());
        EXPECT_EQ(parts[1].body, "13800138000");
        EXPECT_EQ(parts[2].body, "pw");
        EXPECT_EQ(parts[4].body, QStringLiteral("周末 方案").toUtf8());
        EXPECT_EQ(parts[5].body, "3");
        EXPECT_EQ(parts[6].body, "6");
        // Nothing was set for ext, and it is still sent, as an empty JSON object.
        EXPECT_EQ(parts[7].body, "{}");
        // The file part is named after the entry with ".7z" in place of ".txt", as UTF-8 bytes.
        EXPECT_EQ(parts[9].fileName, QStringLiteral("13800138000_任选9场_2024001.7z").toUtf8());
        EXPECT_EQ(parts[9].contentType, "application/x-zip-compressed");
        EXPECT_EQ(parts[9].body, archive);
        // The hash is the hex SHA-1 of the archive bytes, worked out here from the file part as
        // the server received it. It covers the archive and not the text inside.
        EXPECT_EQ(parts[8].body, QCryptographicHash::hash(parts[9].body, QCryptographicHash::Sha1).toHex());

        // Without an address nothing is sent.
        MainIni().WriteString("Server", "ApiHost", "");
        EXPECT_EQ(TCodeShare::Upload(upload, entry, archive).kind, TCodeShare::UploadReply::Kind::None);
        // The count stands at the 1 of the first upload, so the second call ended before any
        // request was made.
        EXPECT_EQ(server.requestCount(), 1);
    }

    TEST_F(CodeShareServerTest, TheDownloadAsksForTheItemWithOrWithoutThePassword)
    {
        QByteArray archive;
        ASSERT_TRUE(TCodeShare::BuildArchive(
            "x.txt", "1111111111111*\r\n0000000000000*\r\n", QDateTime::currentDateTime(), archive));
        FakeHttpServer::Reply bytes;
        bytes.body = archive;
        bytes.contentType = "application/octet-stream";
        server.route("/code/i/5f3a", bytes);
        // Routes and recorded paths are in decoded form: the password "a/b c" is sent as
        // "a%2Fb%20c" and is seen here with its slash and space.
        server.route("/code/i/5f3a/a/b c", bytes);

        const QJsonObject item{{"id", "5f3a"}, {"meta", QJsonObject{{"filename", "x"}}}};
        TShareCode code;
        EXPECT_EQ(TCodeShare::Download(item, QString(), code), TCodeShare::DownloadResult::Ok);
        EXPECT_EQ(server.lastRequest().path, "/code/i/5f3a");
        // The text file is split at its CR LF breaks, and the final one adds no empty code.
        EXPECT_EQ(code.Codes(), QStringList({"1111111111111*", "0000000000000*"}));
        // The whole item is kept as the meta data, with its id, and not just the object under
        // "meta".
        EXPECT_EQ(code.Meta(), item);

        // Emptied first, so the two codes counted below can only come from the second download.
        code.Clear();
        EXPECT_EQ(TCodeShare::Download(item, "a/b c", code), TCodeShare::DownloadResult::Ok);
        EXPECT_EQ(server.lastRequest().path, "/code/i/5f3a/a/b c");
        EXPECT_EQ(code.Codes().size(), 2);

        // A 404 is no archive; an error page is no archive either.
        EXPECT_EQ(TCodeShare::Download(QJsonObject{{"id", 99}}, QString(), code), TCodeShare::DownloadResult::Failed);
        EXPECT_EQ(server.lastRequest().path, "/code/i/99");
        server.route("/code/i/7", FakeHttpServer::text("<html>busy</html>"));
        EXPECT_EQ(TCodeShare::Download(QJsonObject{{"id", 7}}, QString(), code), TCodeShare::DownloadResult::Failed);
    }

} // namespace
