#pragma once

// The base of the main window: its layout (tool bar with the ad panel, the three numbered columns,
// the status bar), its life (creation, showing, the start-up timer, the close question, closing),
// the project commands and help. The program creates TfrmMain, its only descendant.
//
// Creation runs the start-up routine (engine/base/Startup.h) with the window's own steps added, so
// the objects it uses exist from FormCreate until the window closes; nothing uses them after that.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

#include "engine/base/BetEntryState.h"
#include "engine/builder/ProjectFile.h"
#include "ui/common/FileBaseForm.h"
#include "ui/shell/ResultToolHost.h"

class QAction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPoint;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QWidget;
class TChipStream;
class TFilter;
class TFilterPaneWidget;
class TMainServices;
class TResultPageModel;
class TResultPaneWidget;
class TStartupRoutine;
struct TCommandRow;

class TfrmMainBase : public TfrmFileBase, public TProjectView, public TResultToolHost
{
    Q_OBJECT

public:
    // The interval of the start-up timer and the number of its ticks.
    static constexpr int TimerOnceInterval = 5000;
    static constexpr int TimerOnceTicks = 100;

    explicit TfrmMainBase(QWidget* parent = nullptr);
    ~TfrmMainBase() override;

    // The creation step: adds the window's steps to the start-up, runs every step that has not run
    // yet and shows in one warning what could not be made. Call once, before the window is shown.
    virtual void FormCreate(TStartupRoutine& startup);
    bool IsCreated() const;
    // The close step without the question: hides the window, saves the working project and frees the
    // objects of the creation step. Runs once; closing the window runs it after the question.
    void FormClose();

    // A project to load at the show step in place of "LastProj.tmp" (the program's first argument).
    void SetCommandLineProject(const QString& fileName);

    // Whole project files; true when both halves were read (load) or written (save). A save that
    // fails gives the reason in error when it has one.
    bool LoadProject(const QString& fileName);
    bool SaveProject(const QString& fileName, QString* error = nullptr);
    // What the player goes on to after the question about a changed project.
    enum class AfterAsk
    {
        Continue,
        Quit,
    };
    // Asks whether to save a changed project; false when the user cancelled, cancelled the save
    // dialog, or chose to go back after the save was refused.
    bool AskSaveProject(AfterAsk next = AfterAsk::Continue);
    // Section "投注" alone.
    bool LoadChipSet(const QString& fileName);
    bool SaveChipSet(const QString& fileName);
    // Bet settings, filter plan or both into one file (the print dialog's settings text).
    bool SaveSettingsFile(const QString& fileName, bool withChipSet, bool withFilters);

    // The ticks of the start-up timer so far.
    int TimerOnceTag() const;
    // The start-up timer's clock is a QTimer of TimerOnceInterval. After UseManualTimerClock the
    // timer stays stopped and each TimerTick stands for one interval, so a test runs the ticks
    // without waiting for them; TimerTick does nothing and is false while no tick is due.
    void UseManualTimerClock();
    bool TimerTick();

    // TProjectView: the plan a file keeps is the filter pane's, with the numbers of the total
    // tolerance also while it is off; a plan read from a file is shown in the pane.
    bool CollectFilters(TFilterFactoryBase& list, QString* error) override;
    void ShowFilters(const TFilterFactoryBase& list) override;

    // The filter pane and the filter plan.
    // Builds the context's filter list from the pane for a run or a check.
    bool CollectFilters();
    // Plan file -> filter list -> pane; false, with both as they were, when the file cannot be read.
    bool LoadFltSet(const QString& fileName, QString* error = nullptr);
    // Pane -> filter list -> plan file, in place of the file.
    bool SaveFltSet(const QString& fileName, QString* error = nullptr);
    // The prepare step of the filter run: false when there is nothing to filter or no plan to run,
    // with the reason as the run message.
    bool FilterSetup();
    // Prepares the plan built from the pane; false with the run message when it is empty or the
    // user stopped at a filter that cannot be prepared.
    bool PrepareFilters();
    // The filter run over the context's filter list as it stands, not rebuilt from the pane: the
    // batch pages of the editors fill the list and start it (TFilterRunHooks).
    void RunFilterList();

    // Draws page `page` of the current result list in the grid (the file name is not read: the page
    // comes from the list in memory); with refresh also the bet and page counts. GUI thread only.
    virtual void ShowResultPage(const QString& fileName, int page, bool refresh);
    // The bet count and the page count of the current result list.
    void UpdateResultCounts();
    // The page the grid shows.
    int CurrentResultPage() const;

    // The commands of the command table (MainBaseCommands.cpp): the action or menu item of that
    // object name (also the items and tool buttons that stand for an action), the submenus and
    // drop-downs, and whether a handler was bound to the command.
    QAction* Command(const QString& name) const;
    QMenu* CommandMenu(const QString& name) const;
    bool HasCommandHandler(const QString& name) const;

    // TResultToolHost (MainBaseTools.cpp): the result tools put their lists in place through these.
    void CommitResult(TChipStream& built, bool refreshCounts) override;
    std::pair<int64_t, int64_t> SelectedSerials() const override;

protected:
    // The handler of a command gets the action or item that was triggered, whose data is the row's
    // tag and whose status tip its hint.
    using CommandHandler = std::function<void(QAction* sender)>;
    // Binds the handler to the command of that name and to the items that share its handler, and
    // enables them (undo and redo wait for a step).
    void BindCommand(const QString& name, CommandHandler handler);

    // Called once, right after the lottery database has been opened.
    virtual void UpgradeDatabase();
    // The show step's parts of the filter pane.
    virtual void BindSupFltControls();
    virtual void InitPanels();
    virtual void AfterInitPanels();
    // Called by the close step before the working project is saved.
    virtual void BeforeSaveOnClose();
    // TotalBets of the current result list.
    virtual int64_t GetResultCount() const;

    // The bet entry of the concrete window.
    virtual QString GetCodeText() = 0;
    virtual bool SetCodeText(const QString& text) = 0;
    virtual QString GetChipModeName() = 0;
    // Empties the bet entry ("全部清除" of the bet menu).
    virtual void ClearChipEntry() = 0;
    // The bet-entry frame of column ①, made once by the constructor of the concrete window.
    virtual QWidget* CreateChipFrame(QWidget* parent) = 0;
    // Puts the bet-entry frame into column ①; the concrete window calls it from its constructor.
    void PlaceChipFrame();
    // Empties the filter pane.
    virtual void ClearFilters();
    // Steps of the filter run once the progress window has closed: after a complete run or a
    // refusal, after a Cancel, and after a failure of the worker.
    virtual void FilterDone();
    virtual void FilterCanceled();
    virtual void FilterFailed();
    // The total-tolerance assistant on the prepared plan: the range the user chose ("min~max"),
    // or an empty text.
    virtual QString ExecuteTotalTolAssistant();
    // The filter check window on its page (0 单注, 1 过滤前, 2 被滤除注, 3 历史开奖) for the
    // prepared plan.
    virtual void ShowFltValidate(int page);
    // The first choice of every match of the bet entry ("#" where none), where a shrink starts.
    virtual QString GetPrimaryBet();
    // Called when the result menu opens, to set the captions that depend on the bet entry.
    virtual void popResultPopup();
    // Enables undo after a snapshot (its result), which drops the steps that could be redone.
    void setUnDoEnabled(bool enabled);
    // The default bet folder, made when missing.
    QString defaultChipDir() const;

    // The function plug-ins of the settings file as items of mnuDllApp; returns how many.
    int BuildPluginFuncMenu();
    // Runs a function plug-in over the current result list.
    void RunPluginFunc(const QString& fileName);
    // One use of a function plug-in that works on the lottery database (engine/filter/DllFuncBase.h):
    // loaded from its full path, given the database file and shown over this window, then unloaded.
    void RunDllFunc(const QString& fileName);

    // Steps of the start-up timer: the image ad at the tick of 10 s, the data-update check at 15 s,
    // the silent update check at 20 s. They do nothing while their servers are not configured.
    virtual void ActivateImageAd();
    virtual void CheckDataUpdate();
    virtual void CheckSoftUpdate(bool silent);

    // Online services (MainBaseServices.cpp).
    // The message ticker in the status bar, started by the show step.
    void StartMessageTicker();
    // The completion of the data-change poll: offers the issue-data download when the server has
    // newer data.
    void AskDataUpdate();
    // Runs on every tick after the steps, while the timer is stopped, so a box it shows does not let
    // the next tick in.
    virtual void AfterTimerStep();

    virtual void AfterCreate();
    virtual void AfterHide();
    // The show step, run when the window is first shown after its creation.
    virtual void FormShow();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QLabel* lblChipMod = nullptr;
    QLabel* stpInfo = nullptr;
    QLabel* stpChip = nullptr;
    QWidget* rzpnlmsg = nullptr;
    QLabel* lblResultCount = nullptr;
    TFilterPaneWidget* m_filterPane = nullptr;
    QTableView* lstResult = nullptr;
    QMenu* popResult = nullptr;
    // "投注结果(&R)" of the menu bar.
    QMenu* mnuResult = nullptr;
    QMenu* mnuDllApp = nullptr;
    // The shrink items "投注结果缩水" (Tags 1 to 10) and "自由缩水" (Tags 101 to 103).
    QList<QAction*> mnuPopShrink;
    QList<QAction*> mnuPopFreeShrink;

private:
    // Online services (MainBaseServices.cpp): the creation steps of the image ad, the start-up
    // report and the usage tag, and the show step's addresses, updaters and ticker.
    void addServiceSteps(TStartupRoutine& startup);
    void showServices();
    TMainServices& services();
    TMainServices* m_services = nullptr;

    // Every action and item of the command table, disabled until bound, and the menus, drop-downs and
    // tool bar that hold them; the fillers make the items of the submenus of those names.
    void buildCommands();
    void
    buildCommandMenus(QMenuBar* menuBar, QToolBar* toolBar, const QHash<QString, std::function<void(QMenu*)>>& fillers);
    QAction* commandEntry(const TCommandRow& row, uint32_t place, QToolBar* toolBar);
    void bindBaseCommands();
    // "剪切", "复制", "粘贴" (Qt::Key_X, Key_C, Key_V) on the focused edit control.
    void editCommand(int key);
    // "历史数据统计": every derived statistic recomputed after a question.
    void actDataStatExecute();
    // "投注结果发送到软盘 ": the records as text in a file the user names.
    void actResultSaveToDiskExecute();
    void actHelpHomePageExecute();
    void actHelpGuestBookExecute();
    QHash<QString, QAction*> m_commands;
    QHash<QString, QMenu*> m_commandMenus;
    QSet<QString> m_boundCommands;

    void buildLayout();
    QWidget*
    buildColumn(const QString& name, const QString& title, QPushButton* menuButton, QWidget* body, QWidget* footer);
    void FormDestroy();
    void TimerOnceTimer();

    void actFileNewProjExecute();
    void actFileLoadProjExecute();
    bool actFileSaveProjExecute();
    // "保存投注方案" up to the refusal: the file dialog and the save, with the reason when the save
    // is refused (empty when it is saved or the dialog was cancelled).
    enum class SaveOutcome
    {
        Saved,
        Cancelled,
        Refused,
    };
    SaveOutcome saveProjectAs(QString& refusal);
    // Whether closing would write the working project "LastProj.tmp" (true when it writes none).
    bool workingProjectSaves();
    // Whether the project as it stands can be saved, tried on a scratch file; withoutScratch when
    // no scratch file can be made.
    bool projectSaves(bool withoutScratch);
    void actFileLoadChipSetExecute();
    void actFileSaveChipSetExecute();
    void actHelpExecute();
    // The lottery data window on one of its pages, modal.
    void actDataBounsExecute(int page);

    QWidget* buildFilterColumn();
    void btnSupFltClick(int number);
    void btnDllFltClick(int index);
    void editRowFilter(TFilter* filter, QLineEdit* edit);
    void actFilterExecute();
    // The filter run behind the progress window with its prepare step.
    void runFilter(const std::function<bool()>& setup);
    void actFileLoadFltSetExecute();
    void actFileSaveFltSetExecute();
    void mnuClearFilterClick();
    void lblTotalErrClick();
    void actFltValidateExecute(int page);
    // Builds and prepares the plan for the assistant and the checks; false when the user stopped.
    bool collectAndPrepare();

    // The result column (MainBaseResult.cpp): its actions, its grid and paging controls, its menu.
    QWidget* buildResultList(QWidget* parent);
    // The items of the result menu's submenus and of the function plug-ins' submenu.
    void addResultSubmenuFillers(QHash<QString, std::function<void(QMenu*)>>& fillers);
    // The captions set when the result menu opens, the row commands enabled again when it closes.
    void connectResultMenu();
    // "禾沐其他软件下载" of the menu bar (MainBaseServices.cpp).
    void NqmsoftClick();
    // True when the grid shows no bet.
    bool resultGridEmpty() const;
    // An empty grid and a bet count of 0; the list itself stays.
    void clearResultGrid();
    QString rowBetText(int row) const;

    void lstResultMouseDown(const QPoint& pos);
    void ChipStart();
    bool ChipWork();
    void ChipDone();
    void actChipExecute();
    void actResultCombineExecute();
    void actResultUnCombineExecute();
    void actResultFreeShrinkExecute(int kind);
    void actChipEditExecute();
    void actChipAddExecute();
    void actChipDeleteSelectExecute();
    void actChipResultToFsExecute();
    void actUnDoExecute();
    void actReDoExecute();
    void actLoadResultExecute();
    void actSaveResultExecute();
    void mnuCopySelectClick();
    void actResultSortExecute(int mode);
    void actResultRandSortExecute();
    void actResultClearExecute();
    void PluginFuncClick(QAction* item);
    void actPrintExecute();

    // Code sharing (MainBaseCodeShare.cpp): the submenu "云端号码" of the result menu, whose
    // "保存投注结果" posts the current list and "调出投注结果" loads a list kept online.
    void buildCodeShareMenu(QMenu* menu);
    void fYunSaveClick();
    void NYUnOpenClick();

    // The result tools (MainBaseTools.cpp): "自由选注", "过滤回收", "合并投注", "投注结果替换" and
    // "号码分布统计".
    // Splits the compounds of the current list after asking; false when the user said No or the
    // split did not complete.
    bool splitForTool();
    void actRandSelectExecute();
    void actFltCallbackExecute();
    void actResultUniteExecute();
    void actResultAdjustExecute();
    void actResultCodeStatExecute();
    QAction* actRandSelect = nullptr;
    QAction* actFltCallback = nullptr;
    QAction* actResultUnite = nullptr;
    QAction* actResultAdjust = nullptr;
    QAction* actResultCodeStat = nullptr;

    // "批量方案过滤" and the hidden "批量批量方案过滤" (MainBaseBatch.cpp).
    void actBatchFilterExecute();
    void actBatBatFilterExecute();
    QAction* actBatchFilter = nullptr;
    QAction* actBatBatFilter = nullptr;
    // "中奖查询" (MainBaseQuery.cpp).
    void actQueryWinResultExecute();
    QAction* actQueryWinResult = nullptr;
    // The system commands (MainBaseSystem.cpp): the settings dialog, the plug-in manager and the
    // about box.
    void actSysConfigExecute();
    void actSysFilterDllExecute(int mode);
    void mnuAboutClick();
    QAction* actSysConfig = nullptr;
    QAction* actSysFilterDll = nullptr;

    QAction* actChip = nullptr;
    QAction* actUnDo = nullptr;
    QAction* actReDo = nullptr;
    QAction* actLoadResult = nullptr;
    QAction* actSaveResult = nullptr;
    QAction* actChipEdit = nullptr;
    QAction* actChipAdd = nullptr;
    QAction* actChipDeleteSelect = nullptr;
    QAction* actChipResultToFs = nullptr;
    QAction* actResultCombine = nullptr;
    QAction* actResultUnCombine = nullptr;
    QAction* actResultRandSort = nullptr;
    QAction* actResultClear = nullptr;
    QAction* mnuCopySelect = nullptr;
    QAction* actPrint = nullptr;
    TResultPaneWidget* m_resultPane = nullptr;
    // The bet run: the builder's settings were read (else the message why not), the bet entry it
    // runs on, the result count and the clock.
    bool m_chipReady = false;
    QString m_chipError;
    BetEntryState m_chipEntry;
    int64_t m_chipCount = -1;
    QElapsedTimer m_chipClock;

    QAction* actFileNewProj = nullptr;
    QAction* actFileLoadProj = nullptr;
    QAction* actFileSaveProj = nullptr;
    QAction* actFileExit = nullptr;
    QAction* actFileLoadChipSet = nullptr;
    QAction* actFileSaveChipSet = nullptr;
    QAction* actHelp = nullptr;
    QAction* actFilter = nullptr;
    QAction* actFileLoadFltSet = nullptr;
    QAction* actFileSaveFltSet = nullptr;
    QMenu* popFilter = nullptr;

    // The outcome of the filter run under way.
    struct FilterRunState
    {
        bool refused = false;
        bool loaded = false;
        bool cancelled = false;
        // Set by the worker when its undo snapshot was taken; read once the worker has ended.
        bool backedUp = false;
    };
    FilterRunState m_filterRun;
    QAction* actDataBouns = nullptr;
    QAction* actDataStatView = nullptr;

    QWidget* m_chipFrameHolder = nullptr;
    QTimer* TimerOnce = nullptr;
    int m_timerOnceTag = 0;
    bool m_manualTimerClock = false;
    bool m_timerTickDue = false;
    void startTimerOnce();
    void stopTimerOnce();
    QString m_commandLineProject;
    bool m_created = false;
    bool m_shown = false;
    bool m_closed = false;
};
