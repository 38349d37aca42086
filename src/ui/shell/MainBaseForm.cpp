/*
 * Runs the life of the main window: it builds the commands and the three columns, loads a project
 * on first show, works through a few timed steps and saves the working project on close. The
 * constructor creates actions, then layout, then bindings, because each looks up what came before.
 * FormCreate has to run before the window is shown, since the first show event does its work only
 * for a created window. Commands that replace or leave the plan ask AskSaveProject first, which
 * goes by the shared ProjectChanged flag. Projects are read and written through TProjectFile with
 * the window, the bet builder and the context's filter list.
 */
#include "ui/shell/MainBaseForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "data/LotIssue.h"
#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/Progress.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "engine/base/Startup.h"
#include "engine/builder/Chip.h"
#include "engine/builder/EngineStartup.h"
#include "engine/filter/DllLoadList.h"
#include "engine/filter/FilterFactoryBase.h"
#include "engine/stream/ChipStream.h"
#include "engine/stream/StreamParts.h"
#include "services/AppPath.h"
#include "services/QmUtils.h"
#include "ui/analysis/ChipAssistantForm.h"
#include "ui/analysis/FltValidateForm.h"
#include "ui/analysis/HisStatForm.h"
#include "ui/common/FilterRunHooks.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/SkinModule.h"
#include "ui/common/StatConfigForm.h"
#include "ui/common/WaitCursor.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/TemplateEditor.h"
#include "ui/services/ExceptionHandler.h"
#include "ui/shell/ShellCommands.h"

namespace {

    const QString SystemSection = QStringLiteral("SYSTEM");

    // One setting, on by default, governs both ends: loading the last project in FormShow and
    // saving it in FormClose. If the two read different settings, a start could load a project
    // that is no longer kept up to date.
    bool autoLoadProject()
    {
        return MainIni().ReadBool(SystemSection, QStringLiteral("AutoLoadProj"), true);
    }

    QLabel* columnTitle(const QString& text, QWidget* parent)
    {
        auto* label = new QLabel(text, parent);
        QFont font = label->font();
        font.setBold(true);
        font.setPixelSize(14);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #1f4e79;"));
        return label;
    }

    QPushButton* menuButton(const QString& name, const QString& text, QWidget* parent)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(name);
        // Enter in the main window is for the control that has the focus, not for a default button.
        button->setAutoDefault(false);
        return button;
    }

    // A footer button. It is no default button for the same reason as in menuButton; the caller
    // connects it to an action.
    QPushButton* commandButton(const QString& name, const QString& text, QWidget* parent)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(88);
        return button;
    }

} // namespace

// Builds everything that needs no engine part. Starting the parts, filling the panes and loading a
// project are left to FormCreate and FormShow.
TfrmMainBase::TfrmMainBase(QWidget* parent)
    : TfrmFileBase(parent,
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMainBase"));
    setSizeGripEnabled(false);
    resize(1200, 740);
    buildCommands();
    // A lookup of a name that the command table does not hold gives a null pointer and no message,
    // so the names below must match the table's exactly.
    const auto command = [this](const char* name) {
        return m_commands.value(QString::fromLatin1(name));
    };
    actFileNewProj = command("actFileNewProj");
    actFileLoadProj = command("actFileLoadProj");
    actFileSaveProj = command("actFileSaveProj");
    actFileExit = command("actFileExit");
    actFileLoadChipSet = command("actFileLoadChipSet");
    actFileSaveChipSet = command("actFileSaveChipSet");
    actHelp = command("actHelp");
    actDataBouns = command("actDataBouns");
    actDataStatView = command("actDataStatView");
    actFilter = command("actFilter");
    actFileLoadFltSet = command("actFileLoadFltSet");
    actFileSaveFltSet = command("actFileSaveFltSet");
    actChip = command("actChip");
    actUnDo = command("actUnDo");
    actReDo = command("actReDo");
    actLoadResult = command("actLoadResult");
    actSaveResult = command("actSaveResult");
    actChipEdit = command("actChipEdit");
    actChipAdd = command("actChipAdd");
    actChipDeleteSelect = command("actChipDeleteSelect");
    actChipResultToFs = command("actChipResultToFs");
    actResultCombine = command("actResultCombine");
    actResultUnCombine = command("actResultUnCombine");
    actResultRandSort = command("actResultRandSort");
    actResultClear = command("actResultClear");
    mnuCopySelect = command("mnuCopySelect");
    actPrint = command("actPrint");
    actRandSelect = command("actRandSelect");
    actFltCallback = command("actFltCallback");
    actResultUnite = command("actResultUnite");
    actResultAdjust = command("actResultAdjust");
    actResultCodeStat = command("actResultCodeStat");
    actBatchFilter = command("actBatchFilter");
    actBatBatFilter = command("actBatBatFilter");
    actQueryWinResult = command("actQueryWinResult");
    actSysConfig = command("actSysConfig");
    actSysFilterDll = command("actSysFilterDll");
    // Must follow the assignments above: the column buttons connect to actChip, actFilter and
    // actPrint while the layout is built.
    buildLayout();
    // Binding after the menus exist is fine: entries made as proxies start disabled and follow
    // their action when BindCommand enables it.
    bindBaseCommands();

    TimerOnce = new QTimer(this);
    TimerOnce->setObjectName(QStringLiteral("TimerOnce"));
    TimerOnce->setInterval(TimerOnceInterval);
    // The timer is not single-shot. TimerOnceTimer stops it on entry and starts it again while
    // steps remain.
    connect(TimerOnce, &QTimer::timeout, this, &TfrmMainBase::TimerOnceTimer);
}

// The hook set in FormCreate captures this window, so it is emptied here; otherwise a later filter
// run would call into a destroyed object. A window that was never created set no hook and skips
// this.
TfrmMainBase::~TfrmMainBase()
{
    if (m_created) {
        if (auto* hooks = AppContext::current().part<TFilterRunHooks>()) {
            hooks->SetFilterRun({});
        }
    }
    FormDestroy();
}

// Connects command names to handlers in two tables, plain members first and lambdas second.
// BindCommand skips a command that already has a handler, so the first binding stays and a later
// one for the same command has no effect.
void TfrmMainBase::bindBaseCommands()
{
    // The handlers of this window by command name; the concrete window binds its own.
    const std::pair<const char*, void (TfrmMainBase::*)()> members[] = {
        {"actFileNewProj", &TfrmMainBase::actFileNewProjExecute},
        {"actFileLoadProj", &TfrmMainBase::actFileLoadProjExecute},
        {"actLoadResult", &TfrmMainBase::actLoadResultExecute},
        {"actSaveResult", &TfrmMainBase::actSaveResultExecute},
        {"actPrint", &TfrmMainBase::actPrintExecute},
        {"actQueryWinResult", &TfrmMainBase::actQueryWinResultExecute},
        {"actResultUnite", &TfrmMainBase::actResultUniteExecute},
        {"actBatchFilter", &TfrmMainBase::actBatchFilterExecute},
        {"actBatBatFilter", &TfrmMainBase::actBatBatFilterExecute},
        {"actFltCallback", &TfrmMainBase::actFltCallbackExecute},
        {"actUnDo", &TfrmMainBase::actUnDoExecute},
        {"actReDo", &TfrmMainBase::actReDoExecute},
        {"actResultCodeStat", &TfrmMainBase::actResultCodeStatExecute},
        {"actResultClear", &TfrmMainBase::actResultClearExecute},
        {"actDataStat", &TfrmMainBase::actDataStatExecute},
        {"actSysConfig", &TfrmMainBase::actSysConfigExecute},
        {"actHelp", &TfrmMainBase::actHelpExecute},
        {"actHelpHomePage", &TfrmMainBase::actHelpHomePageExecute},
        {"actHelpGuestBook", &TfrmMainBase::actHelpGuestBookExecute},
        {"actFileLoadChipSet", &TfrmMainBase::actFileLoadChipSetExecute},
        {"actFileSaveChipSet", &TfrmMainBase::actFileSaveChipSetExecute},
        {"actChipResultToFs", &TfrmMainBase::actChipResultToFsExecute},
        {"actChip", &TfrmMainBase::actChipExecute},
        {"actFilter", &TfrmMainBase::actFilterExecute},
        {"actFileLoadFltSet", &TfrmMainBase::actFileLoadFltSetExecute},
        {"actFileSaveFltSet", &TfrmMainBase::actFileSaveFltSetExecute},
        {"actResultRandSort", &TfrmMainBase::actResultRandSortExecute},
        {"actRandSelect", &TfrmMainBase::actRandSelectExecute},
        {"actChipEdit", &TfrmMainBase::actChipEditExecute},
        {"actChipDeleteSelect", &TfrmMainBase::actChipDeleteSelectExecute},
        {"actChipAdd", &TfrmMainBase::actChipAddExecute},
        {"actResultAdjust", &TfrmMainBase::actResultAdjustExecute},
        {"actResultCombine", &TfrmMainBase::actResultCombineExecute},
        {"actResultUnCombine", &TfrmMainBase::actResultUnCombineExecute},
        {"actResultSaveToDisk", &TfrmMainBase::actResultSaveToDiskExecute},
        {"mnuAbout", &TfrmMainBase::mnuAboutClick},
        {"Nqmsoft", &TfrmMainBase::NqmsoftClick},
        {"mnuClearFilter", &TfrmMainBase::mnuClearFilterClick},
        {"mnuTotalErrAide", &TfrmMainBase::lblTotalErrClick},
        {"mnuCopySelect", &TfrmMainBase::mnuCopySelectClick},
    };
    // These members take no argument, so the sending action is dropped here.
    for (const auto& [name, member] : members) {
        BindCommand(QString::fromLatin1(name), [this, member](QAction*) {
            (this->*member)();
        });
    }
    // The handlers that read their sender's tag or hint, or call elsewhere.
    const std::pair<const char*, CommandHandler> handlers[] = {
        {"actFileSaveProj",
         [this](QAction*) {
             // Returns a bool and so does not fit the table of void members above.
             actFileSaveProjExecute();
         }},
        {"actFileExit",
         [this](QAction*) {
             // Goes through closeEvent, so leaving by the menu asks about unsaved changes just as
             // the window's close button does.
             close();
         }},
        {"actSoftUpdate",
         [this](QAction*) {
             // The user's own request passes false; the timed check in TimerOnceTimer passes true.
             CheckSoftUpdate(false);
         }},
        {"actDataStatView",
         [this](QAction*) {
             TfrmHisStat::ShowWindow(this);
         }},
        // One bet assistant: a second call brings the open one to the front.
        {"actChipAssistant",
         [this](QAction*) {
             TfrmChipAssistant::ShowNamed(this);
         }},
        {"actDataBouns",
         [this](QAction* sender) {
             // The number is the tag that buildCommands stored in the action from its table row.
             // Rows that share a handler are told apart by it alone.
             actDataBounsExecute(sender->data().toInt());
         }},
        {"actSysFilterDll",
         [this](QAction* sender) {
             actSysFilterDllExecute(sender->data().toInt());
         }},
        {"actSysStatConfig",
         [this](QAction*) {
             TfrmStatConfig::EditSettings(this);
         }},
        {"actMediaModal",
         [this](QAction*) {
             TTemplateEditor::ModeFileEdit(TTemplateKind::SuperMedia, LotteryState().WorkFiles.ZCMTSet, this);
         }},
        {"actMCompModal",
         [this](QAction*) {
             TTemplateEditor::ModeFileEdit(TTemplateKind::MediaCompare, LotteryState().WorkFiles.ZCCompSet, this);
         }},
        {"actFltValidate",
         [this](QAction* sender) {
             actFltValidateExecute(sender->data().toInt());
         }},
        {"actResultFreeShrink",
         [this](QAction* sender) {
             actResultFreeShrinkExecute(sender->data().toInt());
         }},
        {"actResultSort",
         [this](QAction* sender) {
             actResultSortExecute(sender->data().toInt());
         }},
        {"actEditCut",
         [this](QAction*) {
             editCommand(Qt::Key_X);
         }},
        {"actEditCopy",
         [this](QAction*) {
             editCommand(Qt::Key_C);
         }},
        {"actEditPaste",
         [this](QAction*) {
             // editCommand names only X and C and treats any other key as paste. The key still
             // matters, because a control that is no text edit gets it as a Ctrl key press.
             editCommand(Qt::Key_V);
         }},
        {"actDataMatchUpdate",
         [this](QAction*) {
             RunMatchScriptUpdate(this);
         }},
        {"actDataLotRuleUpdate",
         [this](QAction*) {
             RunLotRuleScriptUpdate(this);
         }},
        // The item's hint names the program: "notepad" or "calc".
        {"mnuToolNotebook",
         [this](QAction* sender) {
             // The status tip carries the table row's hint, so a changed hint in the table changes
             // the program that is started.
             StartToolProgram(this, sender->statusTip());
         }},
        {"mnuToolCalc",
         [this](QAction* sender) {
             StartToolProgram(this, sender->statusTip());
         }},
    };
    for (const auto& [name, handler] : handlers) {
        BindCommand(QString::fromLatin1(name), handler);
    }
}

void TfrmMainBase::actDataBounsExecute(int page)
{
    TfrmLotteryData::Execute(page, this);
}

// Builds the window from top to bottom: menu bar, tool bar, the three columns, status bar. The
// menus come before the columns because the column buttons take their drop-downs from them.
void TfrmMainBase::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mnuMain"));
    root->setMenuBar(menuBar);

    // Tool bar with the ad panel at its right end.
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("pnlTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 4, 2);
    auto* toolBar = new QToolBar(top);
    toolBar->setObjectName(QStringLiteral("tlbMain"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));

    QHash<QString, std::function<void(QMenu*)>> fillers;
    // The fillers must be ready before buildCommandMenus, which calls them after the ordinary
    // entries and before the entries that belong inside submenus.
    addResultSubmenuFillers(fillers);
    buildCommandMenus(menuBar, toolBar, fillers);
    // These menus exist only once buildCommandMenus has run; looked up earlier, they would be
    // null, and buildFilterColumn would put a null menu on its button.
    mnuResult = CommandMenu(QStringLiteral("mnuResult"));
    popResult = CommandMenu(QStringLiteral("popResult"));
    popFilter = CommandMenu(QStringLiteral("popFilter"));
    mnuDllApp = CommandMenu(QStringLiteral("mnuDllApp"));
    connectResultMenu();

    topLayout->addWidget(toolBar);
    topLayout->addStretch(1);
    auto* ads = new QFrame(top);
    ads->setObjectName(QStringLiteral("pnlads"));
    ads->setFixedSize(360, 44);
    topLayout->addWidget(ads);
    root->addWidget(top);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    // No column can be dragged shut; each keeps at least the minimum width that buildColumn sets.
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(5);

    // Column 1: the bet entry.
    {
        QPushButton* menu = menuButton(QStringLiteral("btnChipMenu"), QStringLiteral("投注操作"), this);
        menu->setMenu(CommandMenu(QStringLiteral("popChip")));
        // Stays empty until PlaceChipFrame puts the entry frame into its layout.
        m_chipFrameHolder = new QWidget(this);
        m_chipFrameHolder->setObjectName(QStringLiteral("pnlChipFrame"));
        auto* holderLayout = new QVBoxLayout(m_chipFrameHolder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        auto* footer = new QWidget(this);
        auto* footerLayout = new QHBoxLayout(footer);
        footerLayout->setContentsMargins(0, 0, 0, 0);
        lblChipMod = new QLabel(QStringLiteral("普通胆拖(中N保N)"), footer);
        lblChipMod->setObjectName(QStringLiteral("lblChipMod"));
        footerLayout->addWidget(lblChipMod);
        footerLayout->addStretch(1);
        QPushButton* chip = commandButton(QStringLiteral("btnChip"), QStringLiteral("投注 >>"), footer);
        connect(chip, &QPushButton::clicked, actChip, &QAction::trigger);
        footerLayout->addWidget(chip);
        splitter->addWidget(buildColumn(
            QStringLiteral("pnlChip"), QStringLiteral("① 设置投注复式并投注"), menu, m_chipFrameHolder, footer));
    }
    // Column 2: the filter pane.
    splitter->addWidget(buildFilterColumn());
    // Column 3: the result list.
    {
        QPushButton* menu = menuButton(QStringLiteral("btnResultMenu"), QStringLiteral("结果处理"), this);
        menu->setMenu(popResult);
        QWidget* list = buildResultList(this);
        auto* footer = new QWidget(this);
        auto* footerLayout = new QHBoxLayout(footer);
        footerLayout->setContentsMargins(0, 0, 0, 0);
        footerLayout->addWidget(new QLabel(QStringLiteral("投注数："), footer));
        // Holds the number alone, with the caption and the unit in labels of their own: runFilter
        // reads this text as the count before the run.
        lblResultCount = new QLabel(footer);
        lblResultCount->setObjectName(QStringLiteral("lblResultCount"));
        lblResultCount->setMinimumWidth(72);
        lblResultCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        footerLayout->addWidget(lblResultCount);
        footerLayout->addWidget(new QLabel(QStringLiteral("注"), footer));
        footerLayout->addStretch(1);
        QPushButton* print = commandButton(QStringLiteral("btnPrint"), QStringLiteral("打印"), footer);
        connect(print, &QPushButton::clicked, actPrint, &QAction::trigger);
        footerLayout->addWidget(print);
        splitter->addWidget(buildColumn(QStringLiteral("pnlResult"), QStringLiteral("③ 投注结果"), menu, list, footer));
    }
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 4);
    splitter->setStretchFactor(2, 3);
    // The three sizes add up to 1200, the width the constructor gives the window. They act as
    // shares, so a splitter of another width is divided in the same proportion.
    splitter->setSizes({420, 440, 340});
    // The splitter is the only row with a stretch, so it takes the spare height while the tool bar
    // and status bar keep theirs.
    root->addWidget(splitter, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(true);
    stpInfo = new QLabel(QStringLiteral("就绪"), status);
    stpInfo->setObjectName(QStringLiteral("stpInfo"));
    stpInfo->setMinimumWidth(180);
    status->addWidget(stpInfo);
    rzpnlmsg = new QWidget(status);
    rzpnlmsg->setObjectName(QStringLiteral("rzpnlmsg"));
    status->addWidget(rzpnlmsg, 1);
    stpChip = new QLabel(QStringLiteral("原式："), status);
    stpChip->setObjectName(QStringLiteral("stpChip"));
    stpChip->setMinimumWidth(320);
    status->addWidget(stpChip);
    root->addWidget(status);
}

// Puts title and menu button over the body and the footer under it. The column becomes the parent
// of the widgets passed in and deletes them with itself; callers must not delete them.
QWidget* TfrmMainBase::buildColumn(
    const QString& name, const QString& title, QPushButton* menuButton, QWidget* body, QWidget* footer)
{
    auto* column = new QFrame(this);
    column->setObjectName(name);
    column->setMinimumWidth(280);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(columnTitle(title, column));
    header->addStretch(1);
    header->addWidget(menuButton);
    layout->addLayout(header);
    body->setParent(column);
    layout->addWidget(body, 1);
    footer->setParent(column);
    layout->addWidget(footer);
    return column;
}

// Creates the entry frame on the first call only. A later call finds an item in the holder's
// layout and returns, so there are never two frames.
void TfrmMainBase::PlaceChipFrame()
{
    if (m_chipFrameHolder->layout()->count() > 0) {
        return;
    }
    m_chipFrameHolder->layout()->addWidget(CreateChipFrame(m_chipFrameHolder));
}

// Installs the editor and run hooks, adds the window's steps to the startup routine and runs it.
// The steps of this window are added before the run starts; one added later would miss it. A
// second call does nothing.
void TfrmMainBase::FormCreate(TStartupRoutine& startup)
{
    if (m_created) {
        return;
    }
    // Set before the work begins, so a call that comes in meanwhile returns at once. The show,
    // close and destroy code all test this flag.
    m_created = true;
    TTemplateEditor::Install(AppContext::current());
    // The rows' edit buttons open the kinds' editors over this window.
    if (!AppContext::current().part<TFilterEditorHost>()) {
        // An editor host that is already in the context is kept, not replaced.
        TFilterEditors::install(AppContext::current(), this);
    }
    // The hook ignores the widget it is given and always runs over this window. It is valid only
    // as long as the window lives, hence the reset in the destructor.
    TFilterRunHooks::install(AppContext::current()).SetFilterRun([this](QWidget*) {
        RunFilterList();
    });
    startup.add(StartupStage::AfterCreate, QStringLiteral("after create"), [this](AppContext&, QString*) {
        AfterCreate();
        return true;
    });
    startup.add(StartupStage::Caption, QStringLiteral("caption"), [this](AppContext&, QString*) {
        setWindowTitle(AppInfo::caption());
        QGuiApplication::setApplicationDisplayName(AppInfo::productName());
        return true;
    });
    startup.add(StartupStage::UpgradeDatabase, QStringLiteral("upgrade database"), [this](AppContext&, QString*) {
        UpgradeDatabase();
        return true;
    });
    addServiceSteps(startup);
    startup.run(AppContext::current());
    const QStringList& problems = startup.problems();
    // Problems do not stop the start. Each is logged by itself, then all are shown in one box: two
    // problems give one box with a blank line between them.
    if (!problems.isEmpty()) {
        for (const QString& problem : problems) {
            LogError(problem);
        }
        TShareFunc::WarningBox(
            QStringLiteral("启动时出现以下问题：\r\n\r\n") + problems.join(QStringLiteral("\r\n\r\n")), this);
    }
}

bool TfrmMainBase::IsCreated() const
{
    return m_created;
}

// Has an effect only before the first show, when FormShow reads it. A name set here takes the
// place of the last project.
void TfrmMainBase::SetCommandLineProject(const QString& fileName)
{
    m_commandLineProject = fileName;
}

// Show events come again, for instance after the window was hidden, so m_shown lets the first-show
// work happen once. A show before FormCreate does not count and leaves that work for a later show.
void TfrmMainBase::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    if (m_created && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

// First-show work, in a fixed order: the panes are bound and filled before a project is loaded,
// because loading puts values into them. The timed steps start after that.
void TfrmMainBase::FormShow()
{
    BindSupFltControls();
    InitPanels();
    AfterInitPanels();
    // A project that does not load leaves the window as it was; the start does not report it.
    if (!m_commandLineProject.isEmpty()) {
        LoadProject(m_commandLineProject);
    } else {
        const QString last = LotteryState().WorkFiles.LastProj;
        // Tried only without a command-line project, even if that one failed to load. A missing
        // file is passed over in silence, as on a first start.
        if (autoLoadProject() && QFileInfo(last).isFile()) {
            LoadProject(last);
        }
    }
    startTimerOnce();
    showServices();
    // Cleared last, because filling the panes and loading a project can mark the plan as changed
    // although the user has done nothing yet.
    LotteryState().ProjectChanged = false;
    // Over the window, once it is on the screen.
    QTimer::singleShot(0, this, [] {
        TExceptionHandler::ShowFaultReport();
    });
}

// Does one start-up chore per tick, chosen by the tag, so they are spread out and do not all delay
// the start. For example, the tick with tag 2 looks for new data and leaves the tag at 3, and the
// next tick checks for a software update.
void TfrmMainBase::TimerOnceTimer()
{
    // Stopped before the step: a step that opens a dialog runs an event loop, in which a running
    // timer would fire again and repeat the same tag.
    stopTimerOnce();
    switch (m_timerOnceTag) {
    case 1:
        ActivateImageAd();
        break;
    case 2:
        // The flag is looked at once, on this tick. If it is not set, the data check is skipped
        // and not tried again later.
        if (AppPath().DataChangePoll().load()) {
            CheckDataUpdate();
        }
        break;
    case 3:
        if (MainIni().ReadBool(SystemSection, QStringLiteral("autoupdate"), true)) {
            CheckSoftUpdate(true);
        }
        break;
    default:
        break;
    }
    // Called before the tag moves on, so TimerOnceTag still gives the step that has just run.
    AfterTimerStep();
    ++m_timerOnceTag;
    // Ends the chain: once the tag reaches TimerOnceTicks, the timer is not started again.
    if (m_timerOnceTag < TimerOnceTicks) {
        startTimerOnce();
    }
}

int TfrmMainBase::TimerOnceTag() const
{
    return m_timerOnceTag;
}

// Lets the caller drive the steps through TimerTick. Only the real timer is stopped; a tick that
// was already waiting stays due and can still be taken.
void TfrmMainBase::UseManualTimerClock()
{
    m_manualTimerClock = true;
    TimerOnce->stop();
}

// Runs one waiting step and returns true, or returns false if the clock is not manual or nothing
// is due. A caller can therefore repeat it until it returns false.
bool TfrmMainBase::TimerTick()
{
    if (!m_manualTimerClock || !m_timerTickDue) {
        return false;
    }
    TimerOnceTimer();
    return true;
}

// Marks the next tick as due in both modes, but starts the real timer only when the clock is not
// manual.
void TfrmMainBase::startTimerOnce()
{
    m_timerTickDue = true;
    if (!m_manualTimerClock) {
        TimerOnce->start();
    }
}

void TfrmMainBase::stopTimerOnce()
{
    m_timerTickDue = false;
    TimerOnce->stop();
}

void TfrmMainBase::keyPressEvent(QKeyEvent* event)
{
    // A main window does not close on Escape as a dialog would.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TfrmFileBase::keyPressEvent(event);
}

// A window that was never created, or has already been closed down, closes without a question.
// Otherwise the user can refuse here, and nothing has been torn down by then.
void TfrmMainBase::closeEvent(QCloseEvent* event)
{
    if (!m_created || m_closed) {
        event->accept();
        return;
    }
    if (!AskSaveProject(AfterAsk::Quit)) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// Closes down once; the guard makes a second call harmless. The project is saved while the parts
// are still there, and only then are they freed.
void TfrmMainBase::FormClose()
{
    if (!m_created || m_closed) {
        return;
    }
    m_closed = true;
    // No start-up step may begin once the parts below are being freed.
    stopTimerOnce();
    hide();
    // The check windows hold their own copies of the plan and keep their single bet.
    TfrmFltValidate::FreeInstances();
    AfterHide();
    BeforeSaveOnClose();
    // A window that never showed never loaded the working project: its empty start would be
    // saved over it.
    if (autoLoadProject() && m_shown) {
        // Has to come before the frees: saving reads the bet builder and the filter list.
        SaveProject(LotteryState().WorkFiles.LastProj);
    }
    // The objects of the creation step go in this order; the context frees the rest at its end.
    AppContext& ctx = AppContext::current();
    BuilderParts().freeBetBuilder();
    FilterFactory().FreeAll();
    StreamParts().freeChipStreams();
    DllLoadList().Clear();
    // The database part may be missing from the context; its shared connection is closed only if
    // it is there.
    if (auto* dm = ctx.part<TdmLottery>()) {
        dm->conShare().close();
    }
}

void TfrmMainBase::FormDestroy()
{
    if (!m_created) {
        return;
    }
    // Work files that other parts leave in the program folder.
    TShareFunc::DeleteFilesIn(AppContext::current().programFolder(), QStringLiteral("~*.*"));
}

// Returns false without touching the file when there is no bet builder. The reason of a failure is
// not passed on, so callers can only report that it failed.
bool TfrmMainBase::LoadProject(const QString& fileName)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::Load(*this, *builder, FilterFactory(), fileName, nullptr);
}

// The counterpart of LoadProject. The reason goes to the caller, who may pass null, as the close
// and the trial save do.
bool TfrmMainBase::SaveProject(const QString& fileName, QString* error)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::Save(*this, *builder, FilterFactory(), fileName, error);
}

// Reads the bet entry only: no filter list is passed, so the plan in the pane is not part of it.
bool TfrmMainBase::LoadChipSet(const QString& fileName)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::LoadChipSet(*this, *builder, fileName, nullptr);
}

bool TfrmMainBase::SaveChipSet(const QString& fileName)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::SaveChipSet(*this, *builder, fileName, nullptr);
}

// The two flags choose the parts that are written. SaveFltSet writes the same kind of file with
// false and true, the filters alone.
bool TfrmMainBase::SaveSettingsFile(const QString& fileName, bool withChipSet, bool withFilters)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::SaveSettingsFile(
                          *this, *builder, FilterFactory(), fileName, withChipSet, withFilters, nullptr);
}

// Returns true if the caller may go on. An unchanged plan and the answer No go on at once; Cancel
// stops. After Yes, a finished save goes on and a cancelled file dialog stops. A refused save
// leads to a second question, whose default is No.
bool TfrmMainBase::AskSaveProject(AfterAsk next)
{
    if (!LotteryState().ProjectChanged) {
        return true;
    }
    const Prompter::Button answer =
        TShareFunc::QuestionBox(QStringLiteral("当前投注方案被修改，是否需要将当前投注方案保存？\r\n\r\n"
                                               "[是] 保存当前投注方案，继续操作\r\n"
                                               "[否] 不保存当前投注方案，继续操作\r\n"
                                               "[取消] 取消当前操作\r\n"),
                                Prompter::Yes | Prompter::No | Prompter::Cancel,
                                Prompter::Yes,
                                this);
    if (answer == Prompter::No) {
        return true;
    }
    if (answer != Prompter::Yes) {
        return false;
    }
    // Going on without the project the user wanted to keep would lose it, unless the user, told why
    // it cannot be saved, chooses to.
    QString refusal;
    switch (saveProjectAs(refusal)) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::Cancelled:
        return false;
    case SaveOutcome::Refused:
        break;
    }
    // Only the wording depends on what comes next. In both texts Yes gives up the plan and No
    // stays.
    const QString choices = next == AfterAsk::Quit ? QStringLiteral("[是] 不保存当前投注方案，退出程序\r\n"
                                                                    "[否] 返回，不退出程序\r\n")
                                                   : QStringLiteral("[是] 不保存当前投注方案，继续操作\r\n"
                                                                    "[否] 取消当前操作\r\n");
    // What the save refused the working project cannot hold either: the player, who may expect the
    // entry back at the next start, is told before quitting.
    QString lost;
    // Asked only when quitting, since the other commands do not write the working project. It
    // costs a trial save, so it comes after the real save was refused.
    if (next == AfterAsk::Quit && !workingProjectSaves()) {
        lost = QStringLiteral("退出后当前投注方案也无法自动保存，下次启动时不会恢复本次的投注和过滤设置。\r\n\r\n");
    }
    return TShareFunc::QuestionBox(refusal + QStringLiteral("\r\n\r\n") + lost + choices,
                                   Prompter::Yes | Prompter::No,
                                   Prompter::No,
                                   this) == Prompter::Yes;
}

// Tells whether the save in FormClose would succeed. It also returns true when no working project
// is kept, as there is then nothing to warn about.
bool TfrmMainBase::workingProjectSaves()
{
    // Only a shown window with "AutoLoadProj" on keeps one (FormClose).
    if (!autoLoadProject() || !m_shown) {
        return true;
    }
    // The working project of the last close stays as it is.
    return projectSaves(true);
}

// Tests whether the settings can be saved at all, apart from the place the user chose, by writing
// them to a temporary file. If there is no such file to write to, the argument is the answer: true
// keeps the quit warning away, false keeps the advice to check the settings.
bool TfrmMainBase::projectSaves(bool withoutScratch)
{
    const QString trial = GetTempFile(QStringLiteral("LastProj.tmp"));
    if (trial.isEmpty()) {
        return withoutScratch;
    }
    const bool saved = SaveProject(trial);
    // Removed after a failed save as well, which may have left part of a file.
    QFile::remove(trial);
    return saved;
}

// Empty here; FormCreate runs it as a startup step.
void TfrmMainBase::UpgradeDatabase()
{
}

// Empty here; FormShow calls it before the panes are filled.
void TfrmMainBase::BindSupFltControls()
{
}

// Empty here; FormShow calls it when the panes are filled but no project has been loaded yet.
void TfrmMainBase::AfterInitPanels()
{
}

// Empty here; FormClose calls it with the window hidden, as the last step before the working
// project is written.
void TfrmMainBase::BeforeSaveOnClose()
{
}

// Without a result list the count is 0, so callers need no test of their own.
int64_t TfrmMainBase::GetResultCount() const
{
    const TChipStream* result = CurrentResultStream();
    return result ? result->TotalBets() : 0;
}

// Empty here; it follows every timed step, including ticks whose tag has no chore.
void TfrmMainBase::AfterTimerStep()
{
}

void TfrmMainBase::AfterCreate()
{
}

void TfrmMainBase::AfterHide()
{
}

QString TfrmMainBase::defaultChipDir() const
{
    return TShareFunc::BetFolder();
}

void TfrmMainBase::actFileNewProjExecute()
{
    if (!AskSaveProject()) {
        return;
    }
    // The current result list stays: only what the window shows is emptied.
    ClearChipEntry();
    ClearFilters();
    clearResultGrid();
    // Reset after the clearing, which may itself mark the plan as changed; otherwise the next
    // command would ask to save an empty plan.
    LotteryState().ProjectChanged = false;
}

// The changed flag is cleared only after a successful load. After a failure it stays, and the user
// is asked again next time.
void TfrmMainBase::actFileLoadProjExecute()
{
    if (!AskSaveProject()) {
        return;
    }
    const QString file = SelectOpenFile(TProjectFile::FileFilter(), defaultChipDir());
    if (file.isEmpty()) {
        return;
    }
    if (LoadProject(file)) {
        LotteryState().ProjectChanged = false;
    } else {
        TShareFunc::WarningBox(QStringLiteral("投注方案调出失败，请检查文件是否正确！"), this);
    }
}

// Reports a refusal itself and says nothing about a cancelled file dialog. The result is true only
// if a file was written.
bool TfrmMainBase::actFileSaveProjExecute()
{
    QString refusal;
    const SaveOutcome outcome = saveProjectAs(refusal);
    if (outcome == SaveOutcome::Refused) {
        TShareFunc::WarningBox(refusal, this);
    }
    return outcome == SaveOutcome::Saved;
}

// Asks for a file and saves to it. The text in refusal is filled only for the outcome Refused and
// is not shown here: the menu command puts it in a warning, while AskSaveProject makes it the
// start of its next question.
TfrmMainBase::SaveOutcome TfrmMainBase::saveProjectAs(QString& refusal)
{
    refusal.clear();
    // The suggested name joins issue, lottery name and a fixed ending, so issue "24001" gives a
    // name that starts with 24001 and ends in 投注方案.
    const QString name = BetEntry().issue + CurLotInfo().LotName + QStringLiteral("投注方案");
    const QString file = SelectSaveFile(TProjectFile::FileFilter(), defaultChipDir(), name, QStringLiteral("zcp"));
    if (file.isEmpty()) {
        return SaveOutcome::Cancelled;
    }
    QString reason;
    if (!SaveProject(file, &reason)) {
        // The advice, then what was refused: the filter and the limit, or the file. Settings that
        // save elsewhere are fine, and the advice to check them would send the player astray.
        refusal = projectSaves(false) ? QStringLiteral("保存投注方案失败！")
                                      : QStringLiteral("保存投注方案失败，请检查设置条件是否正确！");
        if (!reason.isEmpty()) {
            refusal += QStringLiteral("\r\n\r\n") + reason;
        }
        return SaveOutcome::Refused;
    }
    TShareFunc::InfoBox(QStringLiteral("保存投注方案成功！"), this);
    // Cleared only here, after the file is written; a cancelled or refused save leaves the plan
    // marked as changed.
    LotteryState().ProjectChanged = false;
    return SaveOutcome::Saved;
}

void TfrmMainBase::actFileLoadChipSetExecute()
{
    const QString file = SelectOpenFile(TProjectFile::FileFilter(), QString());
    if (!file.isEmpty()) {
        LoadChipSet(file);
    }
}

void TfrmMainBase::actFileSaveChipSetExecute()
{
    const QString name = BetEntry().issue + QStringLiteral("投注方案");
    const QString file = SelectSaveFile(TProjectFile::FileFilter(), QString(), name, QStringLiteral("zcp"));
    if (!file.isEmpty()) {
        SaveChipSet(file);
    }
}

// Despite its name, HelpFile is used as a folder in which index.htm is looked for. The web page is
// opened only if that file is missing and the host check succeeds.
void TfrmMainBase::actHelpExecute()
{
    // The help pages the program ships, else the help of the maker's web site.
    const QString index = QDir(LotteryState().HelpFile).filePath(QStringLiteral("index.htm"));
    if (QFileInfo(index).isFile()) {
        TShareFunc::OpenHelpPage(index, this);
        return;
    }
    if (TServerConfig::CheckHost(TServerConfig::WebHostKey(), true)) {
        TShareFunc::OpenInBrowser(TServerConfig::Url(TServerConfig::WebHost(), QStringLiteral("help/")));
    }
}

void TfrmMainBase::actHelpHomePageExecute()
{
    if (TServerConfig::CheckHost(TServerConfig::WebHostKey(), true)) {
        TShareFunc::OpenInBrowser(TServerConfig::Url(TServerConfig::WebHost(), QString()));
    }
}

void TfrmMainBase::actHelpGuestBookExecute()
{
    if (TServerConfig::CheckHost(TServerConfig::WebHostKey(), true)) {
        TShareFunc::OpenInBrowser(TServerConfig::Url(TServerConfig::WebHost(), QStringLiteral("yjfk.htm")));
    }
}

// Rebuilds the statistics after a confirmation. The result is carried out of the inner block so
// that the closing message appears under a normal cursor.
void TfrmMainBase::actDataStatExecute()
{
    if (TShareFunc::QuestionBox(QStringLiteral("系统将对历史数据进行重新统计分析，这可能需要几分钟。\r\n"
                                               "您确实需要继续执行该功能吗？"),
                                Prompter::Yes | Prompter::No,
                                Prompter::Yes,
                                this) != Prompter::Yes) {
        return;
    }
    bool done = false;
    {
        TWaitCursor wait;
        done = TLotIssue::RebuildStatistics();
        // Closed here whatever the result, before either box opens, so that no progress display
        // stays behind a failed or cancelled run.
        Progress().CloseProgress();
    }
    // A step that failed or was cancelled leaves statistics that are not complete: it is not
    // reported as done.
    if (!done) {
        TShareFunc::WarningBox(QStringLiteral("对不起，历史数据统计未能完成，请稍后再试！"), this);
        return;
    }
    TShareFunc::InfoBox(QStringLiteral("恭喜，本次历史数据统计完毕！"), this);
}

// Returns quietly without a result list or a chosen file. The outcome of the write is always told,
// with the file's name on success.
void TfrmMainBase::actResultSaveToDiskExecute()
{
    // No floppy drive here: the list goes to a text file of the user's choice under the same name.
    TChipStream* list = CurrentResultStream();
    if (!list) {
        return;
    }
    const QString file = SelectSaveFile(
        QStringLiteral("投注结果文件(*.txt)|*.txt"), defaultChipDir(), CurLotInfo().LotName, QStringLiteral("txt"));
    if (file.isEmpty()) {
        return;
    }
    bool saved = false;
    {
        TWaitCursor wait;
        QStringList lines;
        list->ToStrings(lines, false);
        // Every line ends in CR LF, the last one too: three lines give three line ends. An empty
        // list still writes a single line end.
        saved = TShareFunc::SaveTextFile(file, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    if (saved) {
        TShareFunc::InfoBox(QStringLiteral("投注结果保存成功！\r\n") + file, this);
    } else {
        TShareFunc::InfoBox(QStringLiteral("对不起，投注结果保存失败！\r\n"
                                           "请检查所选位置可以写入，并且有足够的空间保存本次投注结果！"),
                            this);
    }
}
