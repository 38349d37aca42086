// The main window's system dialogs as a player uses them: "系统设置", "过滤插件管理" with the next
// start, "关于", the hidden team map, and function plug-ins started from the menus.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

#include "LotteryDbFixture.h"
#include "ShellTestUtil.h"
#include "TestContext.h"
#include "data/DataStartup.h"
#include "data/LotteryModule.h"
#include "engine/base/AppInfo.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/ServerConfig.h"
#include "engine/filter/DllLoadList.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/UnDoList.h"
#include "filters/shared/FiltersStartup.h"
#include "services/CpDl.h"
#include "services/DBIniFile.h"
#include "services/QmDB.h"
#include "services/ServicesStartup.h"
#include "ui/analysis/FilterPluginHost.h"
#include "ui/common/UiStartup.h"
#include "ui/shell/ConfigForm.h"
#include "ui/shell/DllFltManageForm.h"
#include "ui/shell/MainForm.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

    using shelltest::addAllSteps;

    class DialogsStarted : public shelltest::Started
    {
    public:
        DialogsStarted()
        {
            DllLoadList().Clear();
            StopFlag().store(false);
        }

        // Copies a built sample plug-in into a folder of the program folder; its full path.
        QString install(const char* library, const QString& folder)
        {
            const QString file = path(folder + u'/' + QLatin1StringView(library) + QStringLiteral(".so"));
            QDir().mkpath(path(folder));
            EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + QLatin1StringView(library) + ".so", file))
                << library;
            return file;
        }
    };

    // One start of the program for a user whose folders outlive it: the program folder "home" and
    // the user's settings folder "config" below root. A test context gives the scripted prompter
    // and puts the environment back afterwards.
    class StartOn
    {
    public:
        explicit StartOn(const QString& root)
            : m_config(useConfigFolder(root + QStringLiteral("/config")))
            , m_ctx(AppContext::Options{root + QStringLiteral("/home"), &m_env.prompter()})
        {
            addAllSteps(m_startup);
            InstallEngineParts(m_ctx);
            InstallLotteryModule(m_ctx);
            InstallServicesParts(m_ctx);
            DllLoadList().Clear();
        }

        QString path(const QString& relative) const
        {
            return m_ctx.appFile(relative);
        }
        ScriptedPrompter& prompter()
        {
            return m_env.prompter();
        }
        AppContext& ctx()
        {
            return m_ctx;
        }
        TStartupRoutine& startup()
        {
            return m_startup;
        }

    private:
        static bool useConfigFolder(const QString& folder)
        {
            QDir().mkpath(folder);
            return qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
        }

        TestContext m_env;
        bool m_config;
        AppContext m_ctx;
        TStartupRoutine m_startup;
    };

    using shelltest::child;

    using shelltest::click;

    using shelltest::clickButton;

    using shelltest::showAndWait;

    // Runs `act` on the next modal dialog that opens, and rejects the dialog when act left it open.
    void whenModalThenReject(std::function<void(QDialog&)> act)
    {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
    }

    // The item of the menu bar's menu with that title.
    QAction* menuItem(QWidget& form, const QString& menu, const QString& item)
    {
        for (QMenu* m : child<QMenuBar>(form, QStringLiteral("mnuMain"))->findChildren<QMenu*>()) {
            if (m->title() != menu) {
                continue;
            }
            for (QAction* a : m->actions()) {
                if (a->text() == item) {
                    return a;
                }
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString() << " in " << menu.toStdString();
        return nullptr;
    }

    QString systemKey(const char* key)
    {
        return TExtIniFile(MainIni().FileName()).ReadString("SYSTEM", QString::fromLatin1(key), "(none)");
    }

    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    // The calls a sample function plug-in saw; the handle keeps the library loaded meanwhile.
    struct FuncLog
    {
        explicit FuncLog(const QString& file)
            : module(::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
        {
        }
        ~FuncLog()
        {
            if (module) {
                ::dlclose(module);
            }
        }
        QString text() const
        {
            const auto f = reinterpret_cast<const char* (*)()>(module ? ::dlsym(module, "SampleFuncLog") : nullptr);
            return f ? QString::fromLocal8Bit(f()) : QStringLiteral("(not loaded)");
        }
        void* module;
    };

} // namespace

// "系统设置" of the system menu on an empty program folder: the defaults work as they stand, and
// "取 消" writes nothing.
TEST(SystemConfig, OpensFromTheSystemMenuWithWorkingDefaults)
{
    DialogsStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    QAction* item = menuItem(form, QStringLiteral("系统(&S)"), QStringLiteral("系统设置"));
    ASSERT_NE(item, nullptr);
    bool seen = false;
    whenModalThenReject([&](QDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmConfig"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("系统设置"));
        auto* pages = child<QTabWidget>(dialog, QStringLiteral("pageConfig"));
        EXPECT_EQ(pages->tabText(0), QStringLiteral(" 投注设置 "));
        EXPECT_EQ(pages->tabText(1), QStringLiteral(" 网络配置 "));
        EXPECT_EQ(pages->currentIndex(), 0);
        for (const char* name :
             {"chkShowExceed", "chkAutoUpdate", "chkShowChipInfo", "chkShowFltInfo", "chkAutoLoadProj", "chkReDo"}) {
            EXPECT_TRUE(child<QCheckBox>(dialog, QString::fromLatin1(name))->isChecked()) << name;
        }
        EXPECT_FALSE(child<QCheckBox>(dialog, QStringLiteral("chkUncombineBeforeFlt"))->isVisibleTo(&dialog));
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("edtDefaultFileDir"))->text(),
                  t.path(QStringLiteral("User/")));
        EXPECT_EQ(child<QSpinBox>(dialog, QStringLiteral("edtRedoTimes"))->value(), 5);
        EXPECT_TRUE(child<QRadioButton>(dialog, QStringLiteral("rdbUseSysProxy"))->isChecked());
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("edtProxyPort"))->text(), QStringLiteral("80"));
        EXPECT_FALSE(child<QLineEdit>(dialog, QStringLiteral("edtProxyPort"))->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(dialog, QStringLiteral("rdbClearFlt4Load0"))->isChecked());
        // "帮 助" opens the dialog's own page.
        clickButton(dialog, "btnHelp");
        ASSERT_FALSE(t.prompter().openedUrls.isEmpty());
        EXPECT_TRUE(t.prompter().openedUrls.constLast().path().endsWith(QStringLiteral("/help/2003.htm")));
        click(child<QCheckBox>(dialog, QStringLiteral("chkShowFltInfo")));
        clickButton(dialog, "btnCancel");
        EXPECT_FALSE(dialog.isVisible());
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(systemKey("ShowFltInfo"), QStringLiteral("(none)"));
    EXPECT_TRUE(LotteryState().ShowFltInfo);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));

    // "确 定" with the defaults as they stand keeps them: the downloader takes the system's proxy.
    whenModalThenReject([](QDialog& dialog) {
        clickButton(dialog, "btnOK");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    item->trigger();
    EXPECT_EQ(systemKey("rdbUseSysProxy"), QStringLiteral("1"));
    EXPECT_EQ(systemKey("edtProxyPort"), QStringLiteral("80"));
    EXPECT_EQ(systemKey("DefaultChipDir"), t.path(QStringLiteral("User/")));
    EXPECT_EQ(LotteryState().DefaultChipDir, t.path(QStringLiteral("User/")));
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));
}

// "应 用" puts the bet folder, the run summaries and the undo ring into effect at once; the undo
// commands of the window follow the ring when the dialog closes.
TEST(SystemConfig, ApplyTakesEffectAtOnce)
{
    DialogsStarted t;
    MainIni().WriteString("SYSTEM", "ClearFlt4Load", "2");
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    CurrentResultStream()->AddBet(QStringLiteral("33333333333333"));
    // "全部清除" takes a snapshot: undo is offered.
    t.prompter().answer(Prompter::Yes);
    child<QAction>(form, QStringLiteral("actResultClear"))->trigger();
    auto* undo = child<QAction>(form, QStringLiteral("actUnDo"));
    ASSERT_TRUE(undo->isEnabled());

    whenModalThenReject([&](QDialog& dialog) {
        // "ClearFlt4Load" 2 is "否".
        EXPECT_TRUE(child<QRadioButton>(dialog, QStringLiteral("rdbClearFlt4Load2"))->isChecked());
        click(child<QRadioButton>(dialog, QStringLiteral("rdbClearFlt4Load0")));
        auto* times = child<QSpinBox>(dialog, QStringLiteral("edtRedoTimes"));
        times->setFocus();
        times->selectAll();
        QTest::keyClicks(times, QStringLiteral("8"));
        click(child<QCheckBox>(dialog, QStringLiteral("chkShowChipInfo")));
        t.prompter().answerFolder(t.path(QStringLiteral("投注")));
        clickButton(dialog, "btnDefaultFileDir");
        EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("edtDefaultFileDir"))->text(),
                  t.path(QStringLiteral("投注")));

        clickButton(dialog, "btnApply");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(UnDoList().Capacity(), 8);
        EXPECT_EQ(UnDoList().Top(), 0);
        EXPECT_FALSE(LotteryState().ShowChipInfo);
        EXPECT_EQ(LotteryState().DefaultChipDir, t.path(QStringLiteral("投注/")));
        EXPECT_EQ(systemKey("ClearFlt4Load"), QStringLiteral("0"));
        EXPECT_EQ(systemKey("edtRedoTimes"), QStringLiteral("8"));

        // Undo off: the count cannot be changed, and "确 定" switches the ring off.
        click(child<QCheckBox>(dialog, QStringLiteral("chkReDo")));
        EXPECT_FALSE(times->isEnabled());
        clickButton(dialog, "btnOK");
        EXPECT_FALSE(dialog.isVisible());
    });
    child<QAction>(form, QStringLiteral("actSysConfig"))->trigger();
    EXPECT_FALSE(UnDoList().Enabled());
    EXPECT_EQ(systemKey("chkReDo"), QStringLiteral("0"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(child<QAction>(form, QStringLiteral("actReDo"))->isEnabled());
    EXPECT_TRUE(t.prompter().messages.size() == 1) << qPrintable(t.prompter().texts().join(u'\n'));
}

// The proxy of the settings is checked on "应 用": a wrong one is named and nothing is written.
TEST(SystemConfig, AWrongProxyIsRefusedBeforeAnythingIsSaved)
{
    DialogsStarted t;
    TfrmConfig dialog;
    showAndWait(dialog);
    auto* pages = child<QTabWidget>(dialog, QStringLiteral("pageConfig"));
    auto* ip = child<QLineEdit>(dialog, QStringLiteral("edtProxyIP"));
    auto* port = child<QLineEdit>(dialog, QStringLiteral("edtProxyPort"));
    pages->setCurrentIndex(1);
    click(child<QRadioButton>(dialog, QStringLiteral("rdbUseProxy")));
    EXPECT_TRUE(ip->isEnabled());
    EXPECT_TRUE(port->isEnabled());
    const struct
    {
        const char* ip;
        const char* port;
        const char* message;
        const char* focus;
    } cases[] = {
        {"", "8080", "请输入代理服务器的地址！", "edtProxyIP"},
        {"10.1.1.1", "0", "代理服务器的端口号必须是 1 到 65535 之间的数字！", "edtProxyPort"},
        {"10.1.1.1", "99999", "代理服务器的端口号必须是 1 到 65535 之间的数字！", "edtProxyPort"},
        {"10.1.1.1", "", "代理服务器的端口号必须是 1 到 65535 之间的数字！", "edtProxyPort"},
    };
    for (const auto& c : cases) {
        t.prompter().clear();
        type(ip, QString::fromLatin1(c.ip));
        type(port, QString::fromLatin1(c.port));
        pages->setCurrentIndex(0);
        clickButton(dialog, "btnApply");
        EXPECT_EQ(t.prompter().texts(), QStringList{QString::fromUtf8(c.message)}) << c.ip << ":" << c.port;
        EXPECT_EQ(pages->currentIndex(), 1) << c.ip << ":" << c.port;
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, QString::fromLatin1(c.focus)));
        EXPECT_EQ(systemKey("rdbUseProxy"), QStringLiteral("(none)"));
    }
    t.prompter().clear();
    type(ip, QStringLiteral("10.1.1.1"));
    type(port, QStringLiteral("8080"));
    clickButton(dialog, "btnOK");
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(systemKey("pageConfig"), QStringLiteral("1"));
    EXPECT_EQ(TCpDl::ProxyOfSettings(), (TProxySetting{QStringLiteral("10.1.1.1"), 8080, true}));

    // The next opening shows what was saved, on the page used last.
    TfrmConfig again;
    showAndWait(again);
    EXPECT_EQ(child<QTabWidget>(again, QStringLiteral("pageConfig"))->currentIndex(), 1);
    EXPECT_TRUE(child<QRadioButton>(again, QStringLiteral("rdbUseProxy"))->isChecked());
    EXPECT_EQ(child<QLineEdit>(again, QStringLiteral("edtProxyPort"))->text(), QStringLiteral("8080"));
}

// "添加" in the manager of the system menu: a plug-in of the plug-in folder is listed, the others
// are refused with the reason; "确定" registers it, and the next start shows its row.
TEST(PluginManager, APluginAddedThroughTheManagerHasItsRowAtTheNextStart)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto install = [&](const char* library, const QString& folder) {
        const QString file =
            home.filePath(QStringLiteral("home/") + folder + u'/' + QLatin1StringView(library) + ".so");
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(QFile::copy(QStringLiteral(LANTU_PLUGINS_DIR "/") + QLatin1StringView(library) + ".so", file));
        return file;
    };
    const QString good = install("samplefilter", QStringLiteral("Com/Flt"));
    const QString outside = install("samplefilter", QStringLiteral("Downloads"));
    const QString notFilter = install("samplefunc", QStringLiteral("Com/Flt"));
    const QString broken = home.filePath(QStringLiteral("home/Com/Flt/broken.so"));
    writeFile(broken, "not a library");
    {
        StartOn t(home.path());
        TfrmMain form;
        form.FormCreate(t.startup());
        showAndWait(form);
        // The manager is in the system menu and in the filter menu.
        EXPECT_TRUE(child<QMenu>(form, QStringLiteral("popFilter"))
                        ->actions()
                        .contains(child<QAction>(form, QStringLiteral("actSysFilterDll"))));
        bool seen = false;
        whenModalThenReject([&](QDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("过滤插件管理器"));
            auto* grid = child<QTableWidget>(dialog, QStringLiteral("sgrdDllFlt"));
            EXPECT_EQ(grid->rowCount(), 0);
            EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral(" 插件名称"));
            EXPECT_TRUE(grid->isColumnHidden(TfrmDllFltManage::ColFileName));
            EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblNote"))->text(),
                      QStringLiteral("注意：新添加的过滤插件在软件重新启动后生效。"));
            t.prompter().answerFiles({outside, good, broken, notFilter});
            clickButton(dialog, "btnAdd");
            const Prompter::FileRequest& request = t.prompter().fileRequests.constLast();
            EXPECT_EQ(request.mode, Prompter::FileRequest::OpenMany);
            EXPECT_EQ(request.folder, t.path(QStringLiteral("Com/Flt")));
            EXPECT_EQ(request.filter, QStringLiteral("过滤插件(*.so)|*.so"));
            EXPECT_EQ(t.prompter().texts(),
                      QStringList({QStringLiteral("过滤插件没有成功装入!\r\n%1\r\n插件只能从程序文件夹的 Com/Flt "
                                                  "中装入，请先把它复制到“%2”。")
                                       .arg(outside, t.path(QStringLiteral("Com/Flt"))),
                                   QStringLiteral("过滤插件没有成功装入!\r\n") + broken,
                                   QStringLiteral("对不起，您所选择的不是正确的过滤插件文件！")}));
            ASSERT_EQ(grid->rowCount(), 1);
            EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("样例过滤"));
            EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("1.0"));
            EXPECT_EQ(grid->item(0, 2)->text(), QStringLiteral("澜途"));
            EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("Com/Flt/samplefilter.so"));
            EXPECT_EQ(grid->currentRow(), 0);
            EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("edtDllFilename"))->text(), good);
            clickButton(dialog, "btnOK");
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        });
        menuItem(form, QStringLiteral("系统(&S)"), QStringLiteral("过滤插件管理"))->trigger();
        EXPECT_TRUE(seen);
        EXPECT_EQ(TExtIniFile(MainIni().FileName()).ReadString("过滤插件", "样例过滤", "(none)"),
                  QStringLiteral("1.0&_&澜途&_&Com/Flt/samplefilter.so"));
        // It takes effect at the next start.
        EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt0")), nullptr);
        form.close();
    }

    // The next start, on the same program folder, with two drawn issues of 9 and 10 home wins.
    StartOn t(home.path());
    TfrmMain form;
    form.FormCreate(t.startup());
    // As the program does: plug-ins open their windows over the main window and reach the assistant.
    TFilterPluginHost::install(t.ctx(), &form);
    LotteryDb::addIssue(QStringLiteral("2024001"), 45000, QStringLiteral("33333333311111"));
    LotteryDb::addIssue(QStringLiteral("2024002"), 45001, QStringLiteral("33333333331110"));
    form.resize(1366, 768);
    showAndWait(form);
    auto* row = form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt0"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("样例过滤"));
    EXPECT_EQ(form.findChild<QCheckBox*>(QStringLiteral("chkDllFlt1")), nullptr);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));

    // The player enters the bet (all 14 matches in use) and sets the plug-in: the row taken, its
    // button opens the plug-in's own window, whose "过滤助手" gives the range of home wins in the drawn
    // history.
    const QString bet = QStringLiteral("(013)(013)(013)(013)(013)(013)(013)3333333");
    whenModalThenReject([&](QDialog& dialog) {
        type(child<QLineEdit>(dialog, QStringLiteral("edtVal")), bet);
        clickButton(dialog, "btnOK");
    });
    child<QAction>(form, QStringLiteral("actCodeInput"))->trigger();
    ASSERT_EQ(BetEntry().selMask, QStringLiteral("YYYYYYYYYYYYYY"));
    child<QTabWidget>(form, QStringLiteral("pgcFilter"))->setCurrentIndex(4);
    QApplication::processEvents();
    // The name fits its row.
    EXPECT_LE(row->sizeHint().width(), row->width());
    click(row);
    ASSERT_TRUE(row->isChecked());
    auto* settings = child<QLineEdit>(form, QStringLiteral("edtDllFlt0"));
    EXPECT_TRUE(settings->isEnabled());
    EXPECT_TRUE(settings->text().isEmpty());
    bool set = false;
    whenModalThenReject([&](QDialog& dialog) {
        set = true;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmSampleFilter"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("样例过滤"));
        EXPECT_EQ(dialog.parentWidget(), &form);
        auto* outcome = child<QComboBox>(dialog, QStringLiteral("cbxOutcome"));
        EXPECT_EQ(outcome->currentText(), QStringLiteral("胜场数"));
        auto* min = child<QSpinBox>(dialog, QStringLiteral("spnMin"));
        auto* max = child<QSpinBox>(dialog, QStringLiteral("spnMax"));
        EXPECT_EQ(min->value(), 0);
        EXPECT_EQ(max->value(), 14);
        const QString shots = qEnvironmentVariable("LANTU_SHOT_DIR");
        if (!shots.isEmpty()) {
            dialog.grab().save(QDir(shots).filePath(QStringLiteral("sample-filter-settings.png")));
        }
        QString assisted;
        QTimer::singleShot(0, [&] {
            QWidget* assistant = QApplication::activeModalWidget();
            ASSERT_NE(assistant, nullptr);
            assisted = assistant->findChild<QLineEdit*>(QStringLiteral("edtFltSet"))->text();
            clickButton(*assistant, "btnOneFltOk");
        });
        clickButton(dialog, "btnAssistant");
        EXPECT_EQ(assisted, QStringLiteral("常用过滤(胜场数)"));
        EXPECT_EQ(min->value(), 9);
        EXPECT_EQ(max->value(), 10);
        clickButton(dialog, "btnOK");
    });
    clickButton(form, "btnDllFlt0");
    ASSERT_TRUE(set);
    EXPECT_EQ(settings->text(), QStringLiteral("3:9-10"));

    // "过滤 >>" keeps the bets with 9 or 10 home wins: of the seven open matches two or three.
    CurrentResultStream()->ClearBets();
    RemovedBetsStream()->ClearBets();
    CurrentResultStream()->AddBet(bet);
    form.ShowResultPage(QString(), 1, true);
    clickButton(form, "btnFilter");
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblResultCount"))->text(), QStringLiteral("1232"));
    EXPECT_EQ(RemovedBetsStream()->TotalBets(), 2187 - 1232);
    EXPECT_TRUE(t.prompter().texts().constLast().startsWith(QStringLiteral("过滤前为：2187 注。")))
        << qPrintable(t.prompter().texts().join(u'\n'));
    const QString shots = qEnvironmentVariable("LANTU_SHOT_DIR");
    if (!shots.isEmpty()) {
        form.grab().save(QDir(shots).filePath(QStringLiteral("sample-filter-pane.png")));
    }
}

// The list as the player edits it: rows move, go and come back in their order; a blank name is
// dropped at the save; "取消" keeps the section.
TEST(PluginManager, TheListIsSavedInTheOrderShown)
{
    DialogsStarted t;
    const QString sample = t.install("samplefilter", QStringLiteral("Com/Flt"));
    TExtIniFile& ini = MainIni();
    ini.WriteString("过滤插件", "甲", QStringLiteral("1.0&_&作者甲&_&Com/Flt/a.so"));
    ini.WriteString("过滤插件", "乙", QStringLiteral("2.0&_&作者乙&_&/opt/lantu/b.so"));
    ini.WriteString("过滤插件", "丙", QStringLiteral("3.0&_&作者丙&_&Com/Flt/c.so"));
    // A line without a key: a row without a name.
    QStringList lines = ini.GetLines();
    lines.insert(lines.indexOf(QStringLiteral("丙=3.0&_&作者丙&_&Com/Flt/c.so")), QStringLiteral("残缺"));
    ini.SetText(lines.join(QStringLiteral("\r\n")));
    ini.WriteString("其他", "k", "v");

    const auto open = [&](TfrmDllFltManage& form) {
        form.SetMode(0);
        form.LoadList();
        showAndWait(form);
    };
    {
        TfrmDllFltManage form;
        open(form);
        auto* grid = child<QTableWidget>(form, QStringLiteral("sgrdDllFlt"));
        auto* path = child<QLineEdit>(form, QStringLiteral("edtDllFilename"));
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_EQ(path->text(), t.path(QStringLiteral("Com/Flt/a.so")));
        EXPECT_FALSE(child<QToolButton>(form, QStringLiteral("btnUp"))->isEnabled());
        // Clicking a row shows its path; one outside the program folder as it stands.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 0)).center());
        EXPECT_EQ(path->text(), QStringLiteral("/opt/lantu/b.so"));
        clickButton(form, "btnUp");
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("乙"));
        clickButton(form, "btnUp");
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("乙"));
        // "丙" to the top, then "甲" (now the second row) goes.
        grid->setCurrentCell(3, 0);
        EXPECT_FALSE(child<QToolButton>(form, QStringLiteral("btnDown"))->isEnabled());
        for (int i = 0; i < 3; ++i) {
            clickButton(form, "btnUp");
        }
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("丙"));
        grid->setCurrentCell(2, 0);
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("甲"));
        clickButton(form, "btnDelete");
        EXPECT_EQ(grid->rowCount(), 3);
        // Adding a plug-in of the same name again replaces its row.
        t.prompter().answerFiles({sample});
        clickButton(form, "btnAdd");
        t.prompter().answerFiles({sample});
        clickButton(form, "btnAdd");
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->currentRow(), 3);
        clickButton(form, "btnOK");
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    const TExtIniFile file(MainIni().FileName());
    QStringList keys;
    file.ReadSection(QStringLiteral("过滤插件"), keys);
    EXPECT_EQ(keys, QStringList({"丙", "乙", "样例过滤"}));
    EXPECT_EQ(file.ReadString("过滤插件", "乙", "?"), QStringLiteral("2.0&_&作者乙&_&/opt/lantu/b.so"));
    EXPECT_EQ(file.ReadString("过滤插件", "丙", "?"), QStringLiteral("3.0&_&作者丙&_&Com/Flt/c.so"));
    EXPECT_EQ(file.ReadString("其他", "k", "?"), QStringLiteral("v"));

    // "取消" after a change keeps what was saved.
    {
        TfrmDllFltManage form;
        open(form);
        clickButton(form, "btnDelete");
        clickButton(form, "btnCancel");
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    keys.clear();
    TExtIniFile(MainIni().FileName()).ReadSection(QStringLiteral("过滤插件"), keys);
    EXPECT_EQ(keys.size(), 3);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));
}

// Function plug-ins: registered by the manager in its second mode and started from the function
// menu; "比赛信息维护" names one that is not installed. A plug-in gets the database file, never its
// password, and goes again once its window has closed.
TEST(FunctionPlugins, ARegisteredPluginRunsFromTheMenuWithTheDatabase)
{
    DialogsStarted t;
    const QString library = t.install("samplefunc", QStringLiteral("Com/Func"));
    {
        TfrmDllFltManage manager;
        manager.SetMode(1);
        manager.LoadList();
        showAndWait(manager);
        t.prompter().answerFiles({library});
        clickButton(manager, "btnAdd");
        EXPECT_EQ(t.prompter().fileRequests.constLast().folder, t.path(QStringLiteral("Com/Func")));
        EXPECT_EQ(t.prompter().fileRequests.constLast().filter, QStringLiteral("功能插件(*.so)|*.so"));
        clickButton(manager, "btnOK");
    }
    EXPECT_EQ(MainIni().ReadString("功能插件", "样例功能插件", "(none)"),
              QStringLiteral("1.0&_&澜途&_&Com/Func/samplefunc.so"));

    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    const QString database = t.path(QStringLiteral("data/lantu.db"));
    ASSERT_TRUE(QFileInfo::exists(database));
    LotteryState().LotConnectString = TdmLottery::MakeConnectString(database, QStringLiteral("geheim"));
    auto* item = form.findChild<QAction*>(QStringLiteral("mnuDllApp1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("样例功能插件"));
    CurrentResultStream()->AddBet(QStringLiteral("33333333333333"));
    {
        FuncLog log(library);
        item->trigger();
        EXPECT_EQ(log.text(), QStringLiteral("SetADOConnStr(%1);ShowMain(window,database);").arg(database));
    }
    void* still = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr);
    if (still) {
        ::dlclose(still);
    }
    // The result list is not the plug-in's: no snapshot, no change.
    EXPECT_EQ(CurrentResultStream()->TotalBets(), 1);
    EXPECT_FALSE(child<QAction>(form, QStringLiteral("actUnDo"))->isEnabled());
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));

    // "比赛信息维护" of the data menu: its plug-in is not there.
    menuItem(form, QStringLiteral("数据图表(&I)"), QStringLiteral("比赛信息维护"))->trigger();
    EXPECT_EQ(t.prompter().texts(),
              QStringList{QStringLiteral("对不起，功能文件没有成功装入!\r\n") + t.path("Com/Func/MatchInfo.so")});
}

TEST(AboutBox, OpensFromTheHelpMenuAndTheToolBar)
{
    DialogsStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    for (const char* name : {"mnuAbout", "tbtnExit"}) {
        bool seen = false;
        whenModalThenReject([&](QDialog& dialog) {
            seen = true;
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关于 澜途"));
            EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblProductName"))->text(), QStringLiteral("澜途"));
            EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblVersion"))->text(), QStringLiteral("版本号: V1.7"));
            EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("lblReleaseDate"))->text(),
                      QStringLiteral("软件发布时间: ") + AppInfo::releaseDate());
            // No web site is set: nothing to link to.
            EXPECT_FALSE(child<QLabel>(dialog, QStringLiteral("lblHomePage"))->isVisibleTo(&dialog));
            clickButton(dialog, "btnClose");
            EXPECT_FALSE(dialog.isVisible());
        });
        child<QAction>(form, QString::fromLatin1(name))->trigger();
        EXPECT_TRUE(seen) << name;
    }
    EXPECT_EQ(menuItem(form, QStringLiteral("使用帮助(&H)"), QStringLiteral("关于 ...")),
              child<QAction>(form, QStringLiteral("mnuAbout")));
    EXPECT_EQ(child<QAction>(form, QStringLiteral("tbtnExit"))->text(), QStringLiteral("关于"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$")).match(AppInfo::releaseDate()).hasMatch());

    // With the web site set, its address is the link.
    MainIni().WriteString(
        TServerConfig::Section(), TServerConfig::WebHostKey(), QStringLiteral("https://lantu.example/"));
    whenModalThenReject([&](QDialog& dialog) {
        auto* link = child<QLabel>(dialog, QStringLiteral("lblHomePage"));
        EXPECT_TRUE(link->isVisibleTo(&dialog));
        emit link->linkActivated(QStringLiteral("https://lantu.example/"));
    });
    child<QAction>(form, QStringLiteral("mnuAbout"))->trigger();
    ASSERT_FALSE(t.prompter().openedUrls.isEmpty());
    EXPECT_EQ(t.prompter().openedUrls.constLast(), QUrl(QStringLiteral("https://lantu.example/")));
}

// The team map's item is hidden; its window shows the five maps of the program store, and a
// missing map is reported instead.
TEST(TeamMap, ShowsTheFiveLeaguesOrSaysThatAMapIsMissing)
{
    DialogsStarted t;
    TfrmMain form;
    form.FormCreate(t.startup());
    showAndWait(form);
    QAction* item = child<QAction>(form, QStringLiteral("mnuTeamInfo"));
    EXPECT_FALSE(item->isVisible());
    bool seen = false;
    whenModalThenReject([&](QDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("球队地图"));
        auto* pages = child<QTabWidget>(dialog, QStringLiteral("pgcTeamMap"));
        ASSERT_EQ(pages->count(), 5);
        EXPECT_EQ(pages->tabText(0), QStringLiteral("意大利甲级联赛"));
        EXPECT_EQ(pages->tabText(4), QStringLiteral("西班牙甲级联赛"));
        EXPECT_FALSE(child<QLabel>(dialog, QStringLiteral("img_spain"))->pixmap().isNull());
        clickButton(dialog, "btnClose");
    });
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(t.prompter().messages.isEmpty()) << qPrintable(t.prompter().texts().join(u'\n'));

    QmDB()->GetSysIni().DeleteKey(QStringLiteral("image"), QStringLiteral("france.jpg"));
    item->trigger();
    EXPECT_EQ(t.prompter().texts(), QStringList{QStringLiteral("对不起，球队地图文件丢失或损坏，请重新安装！")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
