// The main window's hidden submenu "云端号码": the upload window gets the current list, and a list
// loaded from the service becomes the new result list.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "FakeHttpServer.h"
#include "MultipartForm.h"
#include "ProgramWindowFixture.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/stream/ChipStream.h"
#include "filters/shared/FiltersStartup.h"
#include "services/AppPath.h"
#include "services/CodeShare.h"
#include "services/ServicesStartup.h"
#include "ui/common/UiStartup.h"
#include "ui/services/CodeShareForm.h"
#include "ui/services/ToolsCodeShareForm.h"
#include "ui/shell/MainForm.h"

#include <gtest/gtest.h>

namespace {

    // Runs step on the next modal window of type T; a modal window of another type is closed, so
    // that the test goes on to fail instead of waiting.
    template <typename T> void whenModalElseClose(std::function<void(T*)> step)
    {
        // The zero timer fires only once an event loop runs, and here that is the modal window's
        // own loop. It therefore has to be armed before the call that opens the window, as that
        // call does not return until the window is closed.
        QTimer::singleShot(0, [step] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            EXPECT_NE(w, nullptr) << "no modal " << T::staticMetaObject.className();
            if (w) {
                step(w);
            } else if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
    }

    class MainCodeShareTest : public ProgramWindowTest
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(server.isListening());
            // The host has to be in the settings before showWindow, because the window can already
            // ask the server for things while it starts up.
            MainIni().WriteString("Server", "ApiHost", server.host());
            ASSERT_NO_FATAL_FAILURE(showWindow());
        }

        FakeHttpServer server;
    };

    TEST_F(MainCodeShareTest, TheHiddenSubmenuSharesAndLoadsTheResultList)
    {
        auto* yun = form.findChild<QMenu*>(QStringLiteral("mnuYun"));
        ASSERT_NE(yun, nullptr);
        EXPECT_EQ(yun->title(), "云端号码");
        EXPECT_FALSE(yun->menuAction()->isVisible());
        auto* popResult = form.findChild<QMenu*>(QStringLiteral("popResult"));
        ASSERT_NE(popResult, nullptr);
        EXPECT_TRUE(popResult->actions().contains(yun->menuAction()));
        // The submenu is invisible, so there is nothing to click; its actions are looked up by
        // name and triggered directly.
        auto* save = form.findChild<QAction*>(QStringLiteral("fYunSave"));
        auto* open = form.findChild<QAction*>(QStringLiteral("NYUnOpen"));
        ASSERT_NE(save, nullptr);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(save->text(), "保存投注结果");
        EXPECT_EQ(open->text(), "调出投注结果");

        // "保存投注结果": the window gets the issue, the game, the bets and their count and price.
        TChipStream& list = *CurrentResultStream();
        list.ClearBets();
        // One single bet here, and two more from the next line, whose last match leaves two
        // choices. That gives the count of 3 and the price of 6 checked below, while the list
        // holds only 2 records.
        list.AddBet(QStringLiteral("33103103103103"));
        list.AddBet(QStringLiteral("3310310310310(31)"));
        BetEntry().issue = QStringLiteral("2024001");
        const QString uploadPath = TCodeShare::UploadPath(GetClientID());
        server.route(uploadPath, FakeHttpServer::text(R"({"result":"ok"})"));
        whenModalElseClose<TfrmCodeShare>([](TfrmCodeShare* w) {
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("edtMobile")), "13800138000");
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RzButton1")), Qt::LeftButton);
        });
        // Blocks while the upload window is open, so the step armed above has run and the request
        // has been recorded by the time the next line is reached.
        save->trigger();
        // The window's own start-up may have asked the server for other things.
        QList<FakeHttpServer::Request> uploads;
        for (const FakeHttpServer::Request& r : server.requests()) {
            if (r.path == uploadPath) {
                uploads.append(r);
            }
        }
        ASSERT_EQ(uploads.size(), 1);
        const FakeHttpServer::Request posted = uploads[0];
        const QList<MultipartPart> parts = parseMultipart(posted.header("Content-Type"), posted.body);
        // Fatal on purpose: the checks below read parts by fixed position, up to index 9.
        ASSERT_EQ(parts.size(), 10);
        EXPECT_EQ(parts[0].body, QStringLiteral("任选9场").toUtf8());
        EXPECT_EQ(parts[3].body, "2024001");
        EXPECT_EQ(parts[5].body, "3");
        EXPECT_EQ(parts[6].body, "6");
        EXPECT_EQ(parts[9].fileName, QStringLiteral("13800138000_任选9场_2024001.7z").toUtf8());
        QByteArray content;
        ASSERT_EQ(TCodeShare::ExtractFirstFile(parts[9].body, content), TCodeShare::ExtractResult::Ok);
        // The archive has one line per record and the two-choice bet stays one line, so 2 line
        // ends stand for 3 single bets.
        EXPECT_EQ(content.count("\r\n"), 2);

        // "调出投注结果": "加载" of the first item makes its list the result list.
        server.route(QUrl::fromPercentEncoding(TCodeShare::QueryPath("13800138000", QString()).toLatin1()),
                     FakeHttpServer::text(R"({"result":[{"id":"a1","update":"2024-03-05T19:30:12Z",
                        "meta":{"lot":"任选9场","issue":"2024001","count":3,"filename":"p.txt","note":""}}]})"));
        // A real archive is served, because the window has to unpack what it downloads. Its three
        // lines match the count of 3, and its inner name the file name, in the answer to the query
        // above.
        QByteArray archive;
        ASSERT_TRUE(TCodeShare::BuildArchive(
            "p.txt", "11111111111111\r\n00000000000000\r\n33333333333333\r\n", QDateTime::currentDateTime(), archive));
        FakeHttpServer::Reply bytes;
        bytes.body = archive;
        server.route("/code/i/a1", bytes);
        whenModalElseClose<TTfmToolsCodeShare>([](TTfmToolsCodeShare* w) {
            QTest::keyClicks(w->findChild<QComboBox*>(QStringLiteral("cbbMobile")), "13800138000");
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("RzButton1")), Qt::LeftButton);
            auto* grid = w->findChild<QTableWidget*>(QStringLiteral("sg1"));
            // visualRect is in viewport coordinates, so the click goes to the viewport and not to
            // the grid itself. The row must already exist here, which means that the query click
            // has to fill the grid before it returns.
            const QRect rect = grid->visualRect(grid->model()->index(0, TTfmToolsCodeShare::ColLoad));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        });
        open->trigger();
        // Loading replaces the list: appending to the 2 records from the first half would give 5.
        EXPECT_EQ(list.RecordCount(), 3);
        EXPECT_EQ(list.TotalBets(), 3);
        // The text may end with a line break, whose empty last part is skipped.
        EXPECT_EQ(list.GetText(QStringLiteral("\r\n")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                  QStringList({"11111111111111", "00000000000000", "33333333333333"}));
        EXPECT_TRUE(form.findChild<QAction*>(QStringLiteral("actUnDo"))->isEnabled());
    }

} // namespace
