#include "ui/shell/MainBaseForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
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

#include "data/LotteryModule.h"
#include "engine/base/AppContext.h"
#include "engine/base/AppInfo.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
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
#include "ui/common/LotteryDataForm.h"
#include "ui/common/SkinModule.h"
#include "ui/common/StatConfigForm.h"
#include "ui/filters/FilterEditors.h"
#include "ui/filters/TemplateEditor.h"

namespace {

    const QString SystemSection = QStringLiteral("SYSTEM");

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

    QPushButton* commandButton(const QString& name, const QString& text, QWidget* parent)
    {
        auto* button = new QPushButton(text, parent);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(88);
        return button;
    }

} // namespace

TfrmMainBase::TfrmMainBase(QWidget* parent)
    : TfrmFileBase(parent,
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMainBase"));
    setSizeGripEnabled(false);
    resize(1200, 740);
    buildActions();
    buildResultActions();
    buildLayout();

    TimerOnce = new QTimer(this);
    TimerOnce->setObjectName(QStringLiteral("TimerOnce"));
    TimerOnce->setInterval(TimerOnceInterval);
    connect(TimerOnce, &QTimer::timeout, this, &TfrmMainBase::TimerOnceTimer);
}

TfrmMainBase::~TfrmMainBase()
{
    FormDestroy();
}

void TfrmMainBase::buildActions()
{
    const auto make = [this](const char* name, const QString& text, const QString& icon, const QKeySequence& key) {
        auto* action = new QAction(TdtmdlSkin::icon(icon), text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        addAction(action);
        return action;
    };
    actFileNewProj = make("actFileNewProj", QStringLiteral("新建投注方案"), QStringLiteral("new"), {});
    actFileLoadProj = make(
        "actFileLoadProj", QStringLiteral("调出投注方案"), QStringLiteral("open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    actFileSaveProj = make(
        "actFileSaveProj", QStringLiteral("保存投注方案"), QStringLiteral("save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actFileExit = make("actFileExit", QStringLiteral("退出(&X)"), QStringLiteral("exit"), {});
    actFileLoadChipSet = make("actFileLoadChipSet", QStringLiteral("调出投注设置"), QString(), {});
    actFileSaveChipSet = make("actFileSaveChipSet", QStringLiteral("保存投注设置"), QString(), {});
    actHelp = make("actHelp", QStringLiteral("帮助"), QStringLiteral("help"), QKeySequence(Qt::Key_F1));

    connect(actFileNewProj, &QAction::triggered, this, &TfrmMainBase::actFileNewProjExecute);
    connect(actFileLoadProj, &QAction::triggered, this, &TfrmMainBase::actFileLoadProjExecute);
    connect(actFileSaveProj, &QAction::triggered, this, &TfrmMainBase::actFileSaveProjExecute);
    connect(actFileExit, &QAction::triggered, this, &QWidget::close);
    connect(actFileLoadChipSet, &QAction::triggered, this, &TfrmMainBase::actFileLoadChipSetExecute);
    connect(actFileSaveChipSet, &QAction::triggered, this, &TfrmMainBase::actFileSaveChipSetExecute);
    connect(actHelp, &QAction::triggered, this, &TfrmMainBase::actHelpExecute);

    // The lottery data window opens on the page its sender names; the action itself opens the first.
    actDataBouns = make(
        "actDataBouns", QStringLiteral("开奖记录维护"), QStringLiteral("data"), QKeySequence(Qt::CTRL | Qt::Key_E));
    actDataStatView = make(
        "actDataStatView", QStringLiteral("数据统计图表"), QStringLiteral("stat"), QKeySequence(Qt::CTRL | Qt::Key_F2));
    connect(actDataBouns, &QAction::triggered, this, [this] {
        actDataBounsExecute(TfrmBaseLotteryData::PageIssues);
    });
    connect(actDataStatView, &QAction::triggered, this, [this] {
        TfrmHisStat::ShowWindow(this);
    });
    // One bet assistant: a second call brings the open one to the front.
    auto* actChipAssistant =
        make("actChipAssistant", QStringLiteral("投注助手"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F1));
    connect(actChipAssistant, &QAction::triggered, this, [this] {
        TfrmChipAssistant::ShowNamed(this);
    });
    buildFilterActions();
}

void TfrmMainBase::actDataBounsExecute(int page)
{
    TfrmLotteryData::Execute(page, this);
}

void TfrmMainBase::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("mnuMain"));
    QMenu* fileMenu = menuBar->addMenu(QStringLiteral("文件(&F)"));
    fileMenu->setObjectName(QStringLiteral("mnuFile"));
    fileMenu->addAction(actFileNewProj);
    fileMenu->addAction(actFileLoadProj);
    fileMenu->addAction(actFileSaveProj);
    fileMenu->addSeparator();
    mnuResult = menuBar->addMenu(QStringLiteral("投注结果(&R)"));
    mnuResult->setObjectName(QStringLiteral("mnuResult"));
    buildResultMenuBar(fileMenu, mnuResult);
    fileMenu->addSeparator();
    fileMenu->addAction(actFileExit);
    QMenu* dataMenu = menuBar->addMenu(QStringLiteral("数据图表(&I)"));
    dataMenu->setObjectName(QStringLiteral("mnuData"));
    const struct
    {
        const char* name;
        const char16_t* caption;
        int page;
    } DataPages[] = {{"mnuKJResult", u"开奖记录维护", TfrmBaseLotteryData::PageIssues},
                     {"N39", u"对阵表维护", TfrmBaseLotteryData::PageFixtures},
                     {"N43", u"赔率数据维护", TfrmBaseLotteryData::PageOdds},
                     {"N46", u"媒体数据维护", TfrmBaseLotteryData::PageMedia}};
    for (const auto& item : DataPages) {
        QAction* action = dataMenu->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, [this, page = item.page] {
            actDataBounsExecute(page);
        });
    }
    dataMenu->addSeparator();
    dataMenu->addAction(actDataStatView);
    // The menu item is hidden; Ctrl+F1 of the window's action still opens the assistant.
    QAction* mnuChipAssistant = dataMenu->addAction(QStringLiteral("投注助手"));
    mnuChipAssistant->setObjectName(QStringLiteral("mnuChipAssistant"));
    mnuChipAssistant->setVisible(false);
    connect(mnuChipAssistant,
            &QAction::triggered,
            findChild<QAction*>(QStringLiteral("actChipAssistant")),
            &QAction::trigger);
    // The system menu: the statistics settings and the two media template files.
    QMenu* sysMenu = menuBar->addMenu(QStringLiteral("系统(&S)"));
    sysMenu->setObjectName(QStringLiteral("mnuSystem"));
    QAction* statConfig = sysMenu->addAction(QStringLiteral("统计参数设置"));
    statConfig->setObjectName(QStringLiteral("actSysStatConfig"));
    connect(statConfig, &QAction::triggered, this, [this] {
        TfrmStatConfig::EditSettings(this);
    });
    const struct
    {
        const char* name;
        const char16_t* caption;
        TTemplateKind kind;
    } Templates[] = {{"actMediaModal", u"媒体过滤模板", TTemplateKind::SuperMedia},
                     {"actMCompModal", u"媒体对比模板", TTemplateKind::MediaCompare}};
    for (const auto& item : Templates) {
        QAction* action = sysMenu->addAction(QString::fromUtf16(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, [this, kind = item.kind] {
            const TWorkFiles& files = LotteryState().WorkFiles;
            TTemplateEditor::ModeFileEdit(
                kind, kind == TTemplateKind::SuperMedia ? files.ZCMTSet : files.ZCCompSet, this);
        });
    }
    QMenu* helpMenu = menuBar->addMenu(QStringLiteral("使用帮助(&H)"));
    helpMenu->setObjectName(QStringLiteral("mnuHelp"));
    helpMenu->addAction(actHelp);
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
    // The tool bar's own captions, as the buttons are narrower than the menu items.
    const auto toolButton = [&](QAction* action, const QString& text) {
        QAction* button = toolBar->addAction(action->icon(), text);
        button->setToolTip(action->text());
        connect(button, &QAction::triggered, action, &QAction::trigger);
    };
    toolButton(actFileLoadProj, QStringLiteral("调出方案"));
    toolButton(actFileSaveProj, QStringLiteral("保存方案"));
    toolButton(actDataBouns, QStringLiteral("数据维护"));
    buildQueryTools(toolBar);
    topLayout->addWidget(toolBar);
    topLayout->addStretch(1);
    auto* ads = new QFrame(top);
    ads->setObjectName(QStringLiteral("pnlads"));
    ads->setFixedSize(360, 44);
    topLayout->addWidget(ads);
    root->addWidget(top);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(5);

    // Column 1: the bet entry.
    {
        QPushButton* menu = menuButton(QStringLiteral("btnChipMenu"), QStringLiteral("投注操作"), this);
        auto* chipMenu = new QMenu(menu);
        chipMenu->setObjectName(QStringLiteral("popChip"));
        chipMenu->addAction(actFileLoadChipSet);
        chipMenu->addAction(actFileSaveChipSet);
        chipMenu->addAction(actChipResultToFs);
        menu->setMenu(chipMenu);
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
        buildResultMenu(menu);
        QWidget* list = buildResultList(this);
        auto* footer = new QWidget(this);
        auto* footerLayout = new QHBoxLayout(footer);
        footerLayout->setContentsMargins(0, 0, 0, 0);
        footerLayout->addWidget(new QLabel(QStringLiteral("投注数："), footer));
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
    splitter->setSizes({420, 440, 340});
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

    buildSystemCommands(sysMenu, helpMenu, toolBar);
    buildToolCommands(mnuResult, toolBar);
    buildBatchCommands(mnuResult);
}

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

void TfrmMainBase::PlaceChipFrame()
{
    if (m_chipFrameHolder->layout()->count() > 0) {
        return;
    }
    m_chipFrameHolder->layout()->addWidget(CreateChipFrame(m_chipFrameHolder));
}

void TfrmMainBase::FormCreate(TStartupRoutine& startup)
{
    if (m_created) {
        return;
    }
    m_created = true;
    TTemplateEditor::Install(AppContext::current());
    // The rows' edit buttons open the kinds' editors over this window.
    if (!AppContext::current().part<TFilterEditorHost>()) {
        TFilterEditors::install(AppContext::current(), this);
    }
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

void TfrmMainBase::SetCommandLineProject(const QString& fileName)
{
    m_commandLineProject = fileName;
}

void TfrmMainBase::showEvent(QShowEvent* event)
{
    TfrmFileBase::showEvent(event);
    if (m_created && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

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
        if (autoLoadProject() && QFileInfo(last).isFile()) {
            LoadProject(last);
        }
    }
    startTimerOnce();
    showServices();
    LotteryState().ProjectChanged = false;
}

void TfrmMainBase::TimerOnceTimer()
{
    stopTimerOnce();
    switch (m_timerOnceTag) {
    case 1:
        ActivateImageAd();
        break;
    case 2:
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
    AfterTimerStep();
    ++m_timerOnceTag;
    if (m_timerOnceTag < TimerOnceTicks) {
        startTimerOnce();
    }
}

int TfrmMainBase::TimerOnceTag() const
{
    return m_timerOnceTag;
}

void TfrmMainBase::UseManualTimerClock()
{
    m_manualTimerClock = true;
    TimerOnce->stop();
}

bool TfrmMainBase::TimerTick()
{
    if (!m_manualTimerClock || !m_timerTickDue) {
        return false;
    }
    TimerOnceTimer();
    return true;
}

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

void TfrmMainBase::closeEvent(QCloseEvent* event)
{
    if (!m_created || m_closed) {
        event->accept();
        return;
    }
    if (!AskSaveProject()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmMainBase::FormClose()
{
    if (!m_created || m_closed) {
        return;
    }
    m_closed = true;
    stopTimerOnce();
    hide();
    // The check windows hold their own copies of the plan and keep their single bet.
    TfrmFltValidate::FreeInstances();
    AfterHide();
    BeforeSaveOnClose();
    if (autoLoadProject()) {
        SaveProject(LotteryState().WorkFiles.LastProj);
    }
    // The objects of the creation step go in this order; the context frees the rest at its end.
    AppContext& ctx = AppContext::current();
    BuilderParts().freeBetBuilder();
    FilterFactory().FreeAll();
    StreamParts().freeChipStreams();
    DllLoadList().Clear();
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

bool TfrmMainBase::LoadProject(const QString& fileName)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::Load(*this, *builder, FilterFactory(), fileName, nullptr);
}

bool TfrmMainBase::SaveProject(const QString& fileName)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::Save(*this, *builder, FilterFactory(), fileName, nullptr);
}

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

bool TfrmMainBase::SaveSettingsFile(const QString& fileName, bool withChipSet, bool withFilters)
{
    TChip* builder = BetBuilder();
    return builder && TProjectFile::SaveSettingsFile(
                          *this, *builder, FilterFactory(), fileName, withChipSet, withFilters, nullptr);
}

bool TfrmMainBase::AskSaveProject()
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
    switch (answer) {
    case Prompter::Yes:
        // Going on without the project the user wanted to keep would lose it.
        return actFileSaveProjExecute();
    case Prompter::No:
        return true;
    default:
        return false;
    }
}

void TfrmMainBase::UpgradeDatabase()
{
}

void TfrmMainBase::BindSupFltControls()
{
}

void TfrmMainBase::AfterInitPanels()
{
}

void TfrmMainBase::BeforeSaveOnClose()
{
}

int64_t TfrmMainBase::GetResultCount() const
{
    const TChipStream* result = CurrentResultStream();
    return result ? result->TotalBets() : 0;
}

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
    const QString dir = LotteryState().DefaultChipDir;
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
    }
    return dir;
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
    LotteryState().ProjectChanged = false;
}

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

bool TfrmMainBase::actFileSaveProjExecute()
{
    const QString name = BetEntry().issue + CurLotInfo().LotName + QStringLiteral("投注方案");
    const QString file = SelectSaveFile(TProjectFile::FileFilter(), defaultChipDir(), name, QStringLiteral("zcp"));
    if (file.isEmpty()) {
        return false;
    }
    if (!SaveProject(file)) {
        TShareFunc::WarningBox(QStringLiteral("保存投注方案失败，请检查设置条件是否正确！"), this);
        return false;
    }
    TShareFunc::InfoBox(QStringLiteral("保存投注方案成功！"), this);
    LotteryState().ProjectChanged = false;
    return true;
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
