// "分享投注号码" and "云端号码" driven through their controls against the fake server.

#include "ui/services/CodeShareForm.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <functional>

#include "engine/base/ExtIniFile.h"
#include "engine/base/ServerConfig.h"
#include "services/AppPath.h"
#include "services/CodeShare.h"
#include "services/DBIniFile.h"
#include "services/TestArchive.h"
#include "support/FakeHttpServer.h"
#include "support/MultipartForm.h"
#include "support/TestContext.h"
#include "support/WindowShots.h"
#include "ui/common/ProgressForm.h"
#include "ui/services/ProgressCancel.h"
#include "ui/services/ToolsCodeShareForm.h"

#include <gtest/gtest.h>

namespace {

    // Matches on type and object name together, so a renamed widget or one of another class counts
    // as missing. EXPECT_NE reports it by name but does not stop the test: null is still returned,
    // and the callers use the result at once. Keep the names in step with those the forms give
    // their widgets.
    template <typename T> T* checkedChild(QWidget* w, const char* name)
    {
        auto* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    using WindowShots::shoot;

    // Packs content as one entry through TCodeShare::BuildArchive, so the download tests serve
    // archives in the format that the upload writes. A failed build marks the test as failed, yet
    // still returns whatever the archive holds by then.
    QByteArray archiveOf(const QByteArray& content, const QString& name = QStringLiteral("plan.txt"))
    {
        QByteArray archive;
        EXPECT_TRUE(TCodeShare::BuildArchive(name, content, QDateTime::currentDateTime(), archive));
        return archive;
    }

    // The server routes by the decoded path.
    QString queryRoute(const QString& mobile, const QString& password)
    {
        // Takes the path from TCodeShare::QueryPath and undoes its percent-encoding, since base64
        // can hold characters such as = or / that may travel escaped. The literal form of the path
        // is checked in AQueryShowsTheListsOfThisLotteryAndRemembersTheNumber, so the other tests
        // need not repeat it.
        return QUrl::fromPercentEncoding(TCodeShare::QueryPath(mobile, password).toLatin1());
    }

    // Serves binary bodies, where FakeHttpServer::text serves JSON and HTML. Status and delays
    // keep the defaults of Reply; a caller that needs a slow reply sets delayMs on the result
    // before routing it.
    FakeHttpServer::Reply bytesReply(const QByteArray& body)
    {
        FakeHttpServer::Reply reply;
        reply.body = body;
        reply.contentType = "application/octet-stream";
        return reply;
    }

    // GoogleTest builds a new fixture for each test, so routes, the request count and the recorded
    // dialogs do not carry over between tests. Inside one test they do add up, which is why the
    // loops clear the prompter themselves.
    class CodeShareFormTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A fatal failure in SetUp keeps the test body from running, so no test drives a form
            // without a listening server.
            ASSERT_TRUE(server.isListening());
            ASSERT_TRUE(InitAppPath(QStringLiteral("lantu")));
            // Sends the code sharing to the fake server. Tests of a missing or foreign address
            // overwrite this key after SetUp.
            MainIni().WriteString("Server", "ApiHost", server.host());
            // The path depends on the client ID, so it is worked out here once and the tests
            // register their upload replies under it.
            uploadPath = TCodeShare::UploadPath(GetClientID());
        }

        // An upload window holding the current list, as the main window hands it over.
        void fill(TfrmCodeShare& form)
        {
            // The last line has no line break on purpose: the upload is expected to end each line
            // with CR LF, the last one too.
            form.SetCodes("3310310310310*\r\n1111111111111*");
            // Count and money are handed over beside the codes, and the upload must repeat them as
            // given: "2" and "4" in the parts of those names.
            form.SetCount(2);
            form.SetMoney(4);
            form.SetIssue("2024001");
            form.SetLotName("任选9场");
            // show() does not block as exec() would, so the test keeps control and can type, click
            // and look at the window afterwards.
            form.show();
            // keyClicks adds to the text already there, so fill() belongs on a new form; a second
            // call would double the number and the key.
            QTest::keyClicks(checkedChild<QLineEdit>(&form, "edtMobile"), "13800138000");
            QTest::keyClicks(checkedChild<QLineEdit>(&form, "edtKey"), "pw");
            QTest::keyClicks(checkedChild<QPlainTextEdit>(&form, "memNote"), "weekend");
        }

        void save(TfrmCodeShare& form)
        {
            // The click runs the handler before mouseClick returns, so the callers can check
            // requests, dialogs and visibility right after save(). Replies and prepared answers
            // must therefore be in place before it.
            QTest::mouseClick(checkedChild<QPushButton>(&form, "RzButton1"), Qt::LeftButton);
        }

        // The query window after a query of the mobile number (and password).
        void query(TTfmToolsCodeShare& form, const QString& mobile, const QString& password = QString())
        {
            // The lottery name selects which of the returned items the grid shows, so it has to be
            // set before the button is clicked.
            form.SetLotName("任选9场");
            form.show();
            auto* box = checkedChild<QComboBox>(&form, "cbbMobile");
            // Tests query several times on one form, and the box keeps its text. Without clearing
            // it, the second number would be typed onto the first.
            box->setEditText(QString());
            QTest::keyClicks(box, mobile);
            auto* key = checkedChild<QLineEdit>(&form, "edtKey");
            key->clear();
            // An empty password types nothing, so the field cleared above stays empty and the
            // query goes out without one.
            QTest::keyClicks(key, password);
            QTest::mouseClick(checkedChild<QPushButton>(&form, "RzButton1"), Qt::LeftButton);
        }

        // Goes through the model index instead of an item, so it also works on a row without
        // items. visualRect gives viewport coordinates, hence the click on the viewport. Nothing
        // is scrolled, so the cell must already be in view.
        void clickCell(TTfmToolsCodeShare& form, int row, int column)
        {
            auto* grid = checkedChild<QTableWidget>(&form, "sg1");
            const QRect rect = grid->visualRect(grid->model()->index(row, column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        }

        // Two lists of different lotteries: a query for 任选9场 must show the first and drop the
        // second, although both have the same issue. The first file name starts with "../" so that
        // the tests can tell the name shown in the grid from the bare one proposed for saving.
        QByteArray items()
        {
            return R"({"result":[
                {"id":"a1","update":"2024-03-05T19:30:12.123+08:00",
                 "meta":{"lot":"任选9场","issue":"2024001","count":2,"filename":"../13800138000_plan.txt","note":"周末"}},
                {"id":"b2","update":"2024-03-06T10:00:00Z",
                 "meta":{"lot":"胜负彩","issue":"2024001","count":8,"filename":"other.txt","note":""}}]})";
        }

        // Declared first, so it is built before the server and destroyed after it. Its prompter
        // records messages, task dialogs and file requests, and gives the answers that a test has
        // queued.
        TestContext t;
        FakeHttpServer server;
        // Filled in SetUp, because the client ID is asked for only after InitAppPath has
        // succeeded.
        QString uploadPath;
    };

    TEST_F(CodeShareFormTest, SavingTheCurrentListPostsItsArchiveAndCloses)
    {
        // The route has to exist before save(), which sends the request within the click.
        server.route(uploadPath, FakeHttpServer::text(R"({"result":"ok"})"));
        TfrmCodeShare form;
        fill(form);
        // This marker stands in the file edit for the list handed over by SetCodes, in place of a
        // file path.
        EXPECT_EQ(checkedChild<QLineEdit>(&form, "edtCodeFile")->text(), "$当前号码$");
        EXPECT_EQ(checkedChild<QLineEdit>(&form, "edtIssue")->text(), "2024001");
        EXPECT_EQ(checkedChild<QLineEdit>(&form, "edtKey")->echoMode(), QLineEdit::Password);
        // Taken before save(), since a successful upload closes the window.
        shoot(&form, "codeshare-upload");
        save(form);

        // Fatal, because everything below reads the last request.
        ASSERT_EQ(server.requestCount(), 1);
        const FakeHttpServer::Request r = server.lastRequest();
        EXPECT_EQ(r.path, uploadPath);
        const QList<MultipartPart> parts = parseMultipart(r.header("Content-Type"), r.body);
        // Fatal as well: the checks below index the parts up to 9.
        ASSERT_EQ(parts.size(), 10);
        QByteArrayList names;
        for (const MultipartPart& p : parts) {
            names.append(p.name);
        }
        // Pins the order of the parts, which gives the numeric indexes below their meaning; a part
        // inserted in the middle shifts them all.
        EXPECT_EQ(names.join(','), "lot,mobile,key,issue,note,count,money,ext,hash,file");
        EXPECT_EQ(parts[0].body, QStringLiteral("任选9场").toUtf8());
        EXPECT_EQ(parts[1].body, "13800138000");
        EXPECT_EQ(parts[3].body, "2024001");
        EXPECT_EQ(parts[4].body, "weekend");
        EXPECT_EQ(parts[5].body, "2");
        EXPECT_EQ(parts[6].body, "4");
        // With no file chosen, the name is made of number, lottery and issue: .7z for the archive
        // and the same stem with .txt for the entry inside it.
        EXPECT_EQ(parts[9].fileName, QStringLiteral("13800138000_任选9场_2024001.7z").toUtf8());
        // The hash covers the archive bytes as sent, not the codes inside. The next check compares
        // it with HashStream over the archive kept by the form, so the two must be the same bytes.
        EXPECT_EQ(parts[8].body, QCryptographicHash::hash(parts[9].body, QCryptographicHash::Sha1).toHex());
        EXPECT_EQ(parts[8].body, TfrmCodeShare::HashStream(form.Archive()).toLatin1());
        QByteArray content;
        ASSERT_EQ(TCodeShare::ExtractFirstFile(parts[9].body, content), TCodeShare::ExtractResult::Ok);
        // Unpacks what was really sent. Two lines went in with one line break between them, and
        // two come out with a CR LF after each.
        EXPECT_EQ(content, "3310310310310*\r\n1111111111111*\r\n");
        EXPECT_EQ(form.GetEntryName(), "13800138000_任选9场_2024001.txt");

        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].text, "号码保存完毕!");
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }

    TEST_F(CodeShareFormTest, TheReplyDecidesWhetherTheWindowStaysOpen)
    {
        // message is expected among the prompter's messages and box among its task dialogs. Null
        // means that no dialog of that kind may appear, and open tells whether the window must
        // still be visible.
        struct Case
        {
            const char* what;
            FakeHttpServer::Reply reply;
            const char* message;
            const char* box;
            bool open;
        };
        // An error object keeps the window open with its message. A result other than "ok" is
        // shown in a task dialog, yet closes the window. A reply that is not JSON and a status of
        // 500 leave it open, with neither kind of dialog recorded.
        const Case cases[] = {
            {"error", FakeHttpServer::text(R"({"error":{"message":"密码错误"}})"), "密码错误", nullptr, true},
            {"other result", FakeHttpServer::text(R"({"result":"号码已存在"})"), nullptr, "号码已存在", false},
            {"no JSON", FakeHttpServer::text("<html>"), nullptr, nullptr, true},
            {"server error", FakeHttpServer::text("", 500), nullptr, nullptr, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The prompter collects over the whole test; without this, the counts below would
            // include the dialogs of earlier cases.
            t.prompter().clear();
            server.route(uploadPath, c.reply);
            TfrmCodeShare form;
            fill(form);
            save(form);
            EXPECT_EQ(form.isVisible(), c.open);
            EXPECT_EQ(t.prompter().messages.size(), c.message ? 1 : 0);
            // The size check above does not stop the test, so the list is tested again before its
            // first entry is read.
            if (c.message && !t.prompter().messages.isEmpty()) {
                EXPECT_EQ(t.prompter().messages[0].text, QString::fromUtf8(c.message));
            }
            EXPECT_EQ(t.prompter().tasks.size(), c.box ? 1 : 0);
            if (c.box && !t.prompter().tasks.isEmpty()) {
                EXPECT_EQ(t.prompter().tasks[0].text, QString::fromUtf8(c.box));
            }
        }
    }

    TEST_F(CodeShareFormTest, NothingIsSentWithoutMobileCodesOrAddress)
    {
        {
            TfrmCodeShare form;
            form.SetCodes("3310310310310*");
            form.show();
            // Blanks alone must count as no number, so the test types some instead of leaving the
            // edit empty.
            QTest::keyClicks(checkedChild<QLineEdit>(&form, "edtMobile"), "   ");
            save(form);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, "请输入手机号!");
            EXPECT_TRUE(form.isVisible());
        }
        // An empty list empties the code-file edit; a name of no existing file is no choice either.
        for (const QString& file : {QString(), t.path("missing.txt")}) {
            // The first round types nothing and leaves the edit empty; the second types a path at
            // which no file exists. Both must end in the same message.
            t.prompter().clear();
            TfrmCodeShare form;
            form.SetCodes(QString());
            form.show();
            EXPECT_TRUE(checkedChild<QLineEdit>(&form, "edtCodeFile")->text().isEmpty());
            QTest::keyClicks(checkedChild<QLineEdit>(&form, "edtCodeFile"), file);
            QTest::keyClicks(checkedChild<QLineEdit>(&form, "edtMobile"), "13800138000");
            save(form);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, "请选择要提交的号码文件!");
        }
        {
            t.prompter().clear();
            // Comes last because the empty address stays in force for the rest of the test. The
            // form is fully filled, so the address is the one thing lacking.
            MainIni().WriteString("Server", "ApiHost", "");
            TfrmCodeShare form;
            fill(form);
            save(form);
            ASSERT_EQ(t.prompter().tasks.size(), 1);
            EXPECT_EQ(t.prompter().tasks[0].text, TServerConfig::NotConfiguredText("ApiHost"));
            EXPECT_TRUE(form.isVisible());
        }
        // The first two blocks still had the server's address, so a request sent in spite of the
        // message would be counted here.
        EXPECT_EQ(server.requestCount(), 0);
    }

    // The mobile number and the password travel only encrypted, or to this machine.
    TEST_F(CodeShareFormTest, APlainHttpServiceOfAnotherMachineIsRefused)
    {
        // Names under .test are reserved for testing, so this one belongs to no real machine.
        const QString host = QStringLiteral("http://codes.example.test/");
        MainIni().WriteString("Server", "ApiHost", host);
        {
            TfrmCodeShare form;
            fill(form);
            save(form);
            ASSERT_EQ(t.prompter().tasks.size(), 1);
            EXPECT_EQ(t.prompter().tasks[0].text, TCodeShare::InsecureHostText(host));
            // The expected text above comes from the same function as the shown one, so this
            // separately makes sure that the user can read which address was refused.
            EXPECT_TRUE(t.prompter().tasks[0].text.contains(host));
            EXPECT_TRUE(form.isVisible());
        }
        {
            t.prompter().clear();
            TTfmToolsCodeShare form;
            query(form, "13800138000", "pw");
            ASSERT_EQ(t.prompter().tasks.size(), 1);
            EXPECT_EQ(t.prompter().tasks[0].text, TCodeShare::InsecureHostText(host));
        }
        // Below the windows too: nothing goes out.
        QJsonArray items;
        // Calls the service functions without a window, so the refusal has to sit in them and not
        // just in the button handlers.
        EXPECT_EQ(TCodeShare::Query("13800138000", "pw", items), TCodeShare::QueryResult::Failed);
        TShareCode code;
        EXPECT_EQ(TCodeShare::Download(QJsonObject{{"id", "a1"}}, "pw", code), TCodeShare::DownloadResult::Failed);
        EXPECT_FALSE(TCodeShare::CheckService());
        // https may go to another machine; plain http passes for the loopback address and for
        // localhost.
        for (const char* allowed : {"https://codes.example.test/", "http://127.0.0.1:1/", "http://localhost:1/"}) {
            MainIni().WriteString("Server", "ApiHost", allowed);
            EXPECT_TRUE(TCodeShare::CheckService()) << allowed;
        }
        EXPECT_EQ(server.requestCount(), 0);
    }

    TEST_F(CodeShareFormTest, AChosenFileIsSentUnderItsFileNameOnly)
    {
        server.route(uploadPath, FakeHttpServer::text(R"({"result":"ok"})"));
        const QString file = t.path("投注/我的号码.txt");
        // Bare LF and no break at the end, so that the check of the content below also shows the
        // change to CR LF.
        writeFile(file, "3333333333333*\n1111111111111*");
        TfrmCodeShare form;
        fill(form);
        // Queued before the click, because the file dialog is asked for and answered within it.
        t.prompter().answerFiles({file});
        QTest::mouseClick(checkedChild<QToolButton>(&form, "btnFileButton"), Qt::LeftButton);
        ASSERT_EQ(t.prompter().fileRequests.size(), 1);
        EXPECT_EQ(t.prompter().fileRequests[0].filter, "*.txt|*.txt");
        EXPECT_EQ(checkedChild<QLineEdit>(&form, "edtCodeFile")->text(), file);
        // The form keeps the full path of a chosen file, unlike the made-up name of a handed-over
        // list; the part sent below carries the file name alone, with .7z.
        EXPECT_EQ(form.GetEntryName(), file);
        save(form);

        ASSERT_EQ(server.requestCount(), 1);
        const FakeHttpServer::Request r = server.lastRequest();
        const QList<MultipartPart> parts = parseMultipart(r.header("Content-Type"), r.body);
        ASSERT_EQ(parts.size(), 10);
        EXPECT_EQ(parts[9].fileName, QStringLiteral("我的号码.7z").toUtf8());
        // Searches the whole request body, so the local folder may not turn up in a text part or a
        // part header either.
        EXPECT_FALSE(r.body.contains(t.folder().toUtf8()));
        QByteArray content;
        ASSERT_EQ(TCodeShare::ExtractFirstFile(parts[9].body, content), TCodeShare::ExtractResult::Ok);
        EXPECT_EQ(content, "3333333333333*\r\n1111111111111*\r\n");
    }

    TEST_F(CodeShareFormTest, AQueryShowsTheListsOfThisLotteryAndRemembersTheNumber)
    {
        // An older history wrote a number.
        ASSERT_TRUE(WriteJSON(*UserIni(), "user", "codeshare.mobile", QJsonArray{13900000000.0}));
        server.route(queryRoute("13800138000", "pw"), FakeHttpServer::text(items()));
        {
            TTfmToolsCodeShare form;
            auto* box = checkedChild<QComboBox>(&form, "cbbMobile");
            ASSERT_EQ(box->count(), 1);
            // The history is read when the form is built, so it was written before. The JSON
            // number must appear as plain digits, without exponent or decimals.
            EXPECT_EQ(box->itemText(0), "13900000000");
            EXPECT_EQ(checkedChild<QLineEdit>(&form, "edtKey")->echoMode(), QLineEdit::Password);

            query(form, "13800138000", "pw");
            ASSERT_EQ(server.requestCount(), 1);
            // The path holds the base64 of number, comma and password. It is spelled out here
            // instead of calling queryRoute, so a change of the format fails this test.
            EXPECT_EQ(server.lastRequest().path,
                      "/code/q/" + QString::fromLatin1(QByteArray("13800138000,pw").toBase64()));
            auto* grid = checkedChild<QTableWidget>(&form, "sg1");
            QStringList headers;
            for (int c = 0; c < grid->columnCount(); ++c) {
                headers << grid->horizontalHeaderItem(c)->text();
            }
            EXPECT_EQ(headers.join(u','), "时间,玩法,期号,注数,文件名,备注,下载,加载");
            // One item of this lottery: the first of two rows.
            ASSERT_EQ(grid->rowCount(), 2);
            // QTableWidget returns null for a cell that was never set, so this is checked before
            // the texts are read.
            ASSERT_NE(grid->item(0, 0), nullptr);
            EXPECT_EQ(grid->item(0, 0)->text(), "2024-03-05 19:30:12");
            EXPECT_EQ(grid->item(0, 1)->text(), "任选9场");
            EXPECT_EQ(grid->item(0, 3)->text(), "2");
            EXPECT_EQ(grid->item(0, 4)->text(), "../13800138000_plan.txt");
            EXPECT_EQ(grid->item(0, 5)->text(), "周末");
            EXPECT_EQ(grid->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
            // One item matched but the grid keeps two rows; the second has no items at all, which
            // the click on it further down relies on.
            EXPECT_EQ(grid->item(1, 0), nullptr);
            EXPECT_EQ(form.Results().size(), 1);
            ASSERT_EQ(box->count(), 2);
            // The new number goes behind the older one.
            EXPECT_EQ(box->itemText(1), "13800138000");
            shoot(&form, "codeshare-query");

            // A second query of the same number adds nothing; a click on the empty row asks nothing.
            query(form, "13800138000", "pw");
            EXPECT_EQ(box->count(), 2);
            // Read after the second query, so just a request caused by the click on the empty row
            // could change it.
            const int asked = server.requestCount();
            clickCell(form, 1, TTfmToolsCodeShare::ColLoad);
            EXPECT_EQ(server.requestCount(), asked);
        }
        // Read once the form is gone, so the check covers what stays stored and not what the
        // window showed.
        const QJsonArray history = ReadJSON(*UserIni(), "user", "codeshare.mobile", QJsonArray()).toArray();
        ASSERT_EQ(history.size(), 2);
        // New entries are written as strings, even behind an old entry that is a number.
        EXPECT_TRUE(history[1].isString());
        EXPECT_EQ(history[1].toString(), "13800138000");
        EXPECT_TRUE(t.prompter().messages.isEmpty());
        EXPECT_TRUE(t.prompter().tasks.isEmpty());
    }

    TEST_F(CodeShareFormTest, AFailedQuerySaysWhyAndRemembersNothing)
    {
        struct Case
        {
            const char* what;
            const char* mobile;
            QByteArray reply;
            const char* box;
        };
        // A reply that is not JSON reports a failed query, while valid JSON with a missing or null
        // result says that number or password may be wrong. The first case has no reply to give,
        // as it must stop before sending.
        const Case cases[] = {
            {"no mobile", "  ", {}, "请输入方案对应的手机号!"},
            {"no JSON", "1", "<html>", "查询失败，请稍候再试！"},
            {"no result", "2", "{}", "无法查询到方案，请检查手机号或密码是否正确!"},
            {"null result", "3", R"({"result":null})", "无法查询到方案，请检查手机号或密码是否正确!"},
        };
        // One form serves all cases, so a number wrongly remembered in one of them would still
        // show up in the count of the next.
        TTfmToolsCodeShare form;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            t.prompter().clear();
            server.route(queryRoute(c.mobile, QString()), FakeHttpServer::text(c.reply));
            query(form, QString::fromUtf8(c.mobile));
            ASSERT_EQ(t.prompter().tasks.size(), 1);
            EXPECT_EQ(t.prompter().tasks[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(checkedChild<QComboBox>(&form, "cbbMobile")->count(), 0);
            EXPECT_EQ(checkedChild<QTableWidget>(&form, "sg1")->rowCount(), 2);
        }
        // Four cases but three requests: the blank number never reached the server.
        EXPECT_EQ(server.requestCount(), 3);
    }

    TEST_F(CodeShareFormTest, DownloadSavesOrLoadsTheFirstFileOfTheArchive)
    {
        server.route(queryRoute("13800138000", QString()), FakeHttpServer::text(items()));
        // A password with a slash, to show that it arrives whole: base64 hides it in the query,
        // but the download path carries it as written once decoded, ending in "a1/a/b".
        server.route(queryRoute("13800138000", "a/b"), FakeHttpServer::text(items()));
        const QByteArray archive = archiveOf("3310310310310*\r\n1111111111111*\r\n");
        server.route("/code/i/a1", bytesReply(archive));
        server.route("/code/i/a1/a/b", bytesReply(archive));

        TTfmToolsCodeShare form;
        query(form, "13800138000");
        // "下载" without a password: the item alone; the save dialog proposes its file-name part.
        const QString target = t.path("saved/plan.txt");
        // The test creates the folder itself, since the saving code is handed just a file path.
        QDir().mkpath(QFileInfo(target).absolutePath());
        t.prompter().answerFiles({target});
        // Buttons count from TaskFirstButton, so this picks the second one in the question whether
        // to open the folder. Both answers are queued before the click, which runs through both
        // dialogs.
        t.prompter().answerTask(Prompter::TaskFirstButton + 1);
        clickCell(form, 0, TTfmToolsCodeShare::ColDownload);
        EXPECT_EQ(server.lastRequest().path, "/code/i/a1");
        ASSERT_EQ(t.prompter().fileRequests.size(), 1);
        // The item is named "../…_plan.txt"; the proposal keeps only the part behind the slash, so
        // a name from the server cannot lead out of the chosen folder.
        EXPECT_EQ(t.prompter().fileRequests[0].fileName, "13800138000_plan.txt");
        EXPECT_EQ(t.prompter().fileRequests[0].mode, Prompter::FileRequest::Save);
        EXPECT_EQ(readFile(target), "3310310310310*\r\n1111111111111*\r\n");
        ASSERT_EQ(t.prompter().tasks.size(), 1);
        EXPECT_EQ(t.prompter().tasks[0].text, "文件保存完毕！是否打开保存目录？");
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(checkedChild<QTableWidget>(&form, "sg1")->isEnabled());

        // "加载" with a password: the item and the password; the window closes with OK.
        query(form, "13800138000", "a/b");
        clickCell(form, 0, TTfmToolsCodeShare::ColLoad);
        EXPECT_EQ(server.lastRequest().path, "/code/i/a1/a/b");
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_FALSE(form.isVisible());
        // The archive ends with a line break, which must not produce a third, empty code.
        EXPECT_EQ(form.ShareCode().Codes(), QStringList({"3310310310310*", "1111111111111*"}));
        EXPECT_EQ(TCodeShare::JsonText(form.ShareCode().Meta()["id"]), "a1");
    }

    TEST_F(CodeShareFormTest, AFailedDownloadSaysWhyAndKeepsTheGridUsable)
    {
        // Built in a temporary folder that is gone after the block; just the bytes are kept for
        // the reply.
        QByteArray folderOnly;
        {
            QTemporaryDir dir;
            ASSERT_TRUE(writeTestArchive(
                dir.filePath("f.7z"), {{"plans", {}, TestArchiveEntry::Dir}}, TestArchiveFormat::SevenZip));
            folderOnly = readFile(dir.filePath("f.7z"));
        }
        struct Case
        {
            const char* what;
            FakeHttpServer::Reply reply;
            const char* message;
        };
        // A missing item and a body that is no archive share one message, while an archive without
        // a file has its own. The last case is one line above the limit, and its repeated line
        // breaks compress well, so the reply stays small.
        const Case cases[] = {
            {"not found", FakeHttpServer::text("", 404), "号码获取失败,请稍候再试!"},
            {"no archive", FakeHttpServer::text("<html>"), "号码获取失败,请稍候再试!"},
            {"a folder alone", bytesReply(folderOnly), "号码文件为空,请稍候再试!"},
            // Line breaks alone, more than a list may hold: refused before they are split.
            {"too many lines",
             bytesReply(archiveOf(QByteArray(TCodeShare::MaxCodeLines + 1, '\n'))),
             "号码文件过大(超过 128 MB 或 4782969 行),无法获取!"},
        };
        server.route(queryRoute("13800138000", QString()), FakeHttpServer::text(items()));
        TTfmToolsCodeShare form;
        // One query fills the grid and each case clicks the same cell again, so a failure that
        // left the grid unusable would break the next case.
        query(form, "13800138000");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            t.prompter().clear();
            server.route("/code/i/a1", c.reply);
            clickCell(form, 0, TTfmToolsCodeShare::ColLoad);
            ASSERT_EQ(t.prompter().messages.size(), 1);
            EXPECT_EQ(t.prompter().messages[0].text, QString::fromUtf8(c.message));
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(form.ShareCode().Codes().isEmpty());
            EXPECT_TRUE(checkedChild<QTableWidget>(&form, "sg1")->isEnabled());
        }
    }

    // Each call of the code sharing ends at the deadline when the server trickles its reply, and at
    // once with Cancel of the progress window; either way nothing changes and the windows stay open.
    TEST_F(CodeShareFormTest, SlowCallsEndAtTheDeadlineOrWithCancel)
    {
        TfrmProgress::install();
        MainIni().WriteString("Server", "Timeout", "1");
        // Leading blanks are valid JSON, so a client that waited for the whole trickled body would
        // read a good "ok". The message expected below can therefore only come from giving up
        // early.
        FakeHttpServer::Reply drip = FakeHttpServer::text(QByteArray(60, ' ') + R"({"result":"ok"})");
        drip.trickleMs = 100;
        server.route(uploadPath, drip);
        TfrmCodeShare upload;
        fill(upload);
        save(upload);
        ASSERT_EQ(t.prompter().messages.size(), 1);
        EXPECT_TRUE(t.prompter().messages[0].text.contains("服务器长时间没有回复"));
        EXPECT_TRUE(upload.isVisible());

        // Raised so that the short deadline does not end the next calls before Cancel does.
        MainIni().WriteString("Server", "Timeout", "30");
        FakeHttpServer::Reply slow = FakeHttpServer::text(R"({"result":"ok"})");
        // A minute: a request that ends within half of it (a bound a slow machine keeps) did not wait for
        // the server.
        slow.delayMs = 60000;
        server.route(uploadPath, slow);
        // Runs one blocking call with a canceller alive beside it, then checks that it ended early
        // and that exactly one notice appeared, with the given text. Messages and task dialogs are
        // gathered in one list, so it does not matter which kind a window uses.
        const auto cancelled = [&](const std::function<void()>& call, const QString& said) {
            t.prompter().clear();
            // Must exist before call(), which does not return until the request has ended.
            ProgressCancel cancel;
            QElapsedTimer clock;
            clock.start();
            call();
            EXPECT_LT(clock.elapsed(), 30000) << said.toStdString();
            QStringList shown = t.prompter().texts();
            for (const Prompter::TaskDialog& task : std::as_const(t.prompter().tasks)) {
                shown.append(task.text);
            }
            EXPECT_EQ(shown, QStringList({said}));
        };
        // Reuses the window that the deadline left open, with its fields still filled, so saving
        // again needs no new input.
        cancelled(
            [&] {
                save(upload);
            },
            "已取消保存到云端。");
        EXPECT_TRUE(upload.isVisible());

        server.route(queryRoute("13800138000", QString()), FakeHttpServer::text(items()));
        TTfmToolsCodeShare form;
        // This query is answered at once: it supplies the row to click and puts the first number
        // into the history.
        query(form, "13800138000");
        ASSERT_EQ(checkedChild<QTableWidget>(&form, "sg1")->item(0, TTfmToolsCodeShare::ColFileName)->text(),
                  "../13800138000_plan.txt");
        FakeHttpServer::Reply late = bytesReply(archiveOf("3310310310310*\r\n"));
        late.delayMs = 60000;
        server.route("/code/i/a1", late);
        cancelled(
            [&] {
                clickCell(form, 0, TTfmToolsCodeShare::ColLoad);
            },
            "已取消获取号码。");
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.ShareCode().Codes().isEmpty());
        EXPECT_TRUE(checkedChild<QTableWidget>(&form, "sg1")->isEnabled());

        FakeHttpServer::Reply lateQuery = FakeHttpServer::text(items());
        lateQuery.delayMs = 60000;
        server.route(queryRoute("13900139000", QString()), lateQuery);
        cancelled(
            [&] {
                query(form, "13900139000");
            },
            "已取消查询。");
        // The one entry is the number of the earlier successful query; the cancelled one was not
        // added.
        EXPECT_EQ(checkedChild<QComboBox>(&form, "cbbMobile")->count(), 1);
    }

} // namespace
