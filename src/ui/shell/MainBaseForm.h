#pragma once

// The base of the main window: its layout (tool bar with the ad panel, the three numbered columns,
// the status bar), its life (creation, showing, the start-up timer, the close question, closing),
// the project commands and help. The program creates TfrmMain, its only descendant.
//
// Creation runs the start-up routine (engine/base/Startup.h) with the window's own steps added, so
// the objects it uses exist from FormCreate until the window closes; nothing uses them after that.

#include <QString>

#include <cstdint>

#include "engine/build/ProjectFile.h"
#include "ui/common/FileBaseForm.h"

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTimer;
class QWidget;
class TStartupRoutine;

class TfrmMainBase : public TfrmFileBase, public TProjectView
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

    // Whole project files; true when both halves were read (load) or written (save).
    bool LoadProject(const QString& fileName);
    bool SaveProject(const QString& fileName);
    // Asks whether to save a changed project; false when the user cancelled, or chose to save and the
    // project was not saved.
    bool AskSaveProject();
    // Section "投注" alone.
    bool LoadChipSet(const QString& fileName);
    bool SaveChipSet(const QString& fileName);
    // Bet settings, filter plan or both into one file (the print dialog's settings text).
    bool SaveSettingsFile(const QString& fileName, bool withChipSet, bool withFilters);

    // The ticks of the start-up timer so far.
    int TimerOnceTag() const;

    // TProjectView: the filter plan is the context's filter list until the filter pane shows it.
    bool CollectFilters(TFilterFactoryBase& list, QString* error) override;
    void ShowFilters(const TFilterFactoryBase& list) override;

protected:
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

    // Steps of the start-up timer: the image ad at the tick of 10 s, the data-update check at 15 s,
    // the silent update check at 20 s. They do nothing while their servers are not configured.
    virtual void ActivateImageAd();
    virtual void CheckDataUpdate();
    virtual void CheckSoftUpdate(bool silent);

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

private:
    void buildActions();
    void buildLayout();
    QWidget*
    buildColumn(const QString& name, const QString& title, QPushButton* menuButton, QWidget* body, QWidget* footer);
    void FormDestroy();
    void TimerOnceTimer();

    void actFileNewProjExecute();
    void actFileLoadProjExecute();
    bool actFileSaveProjExecute();
    void actFileLoadChipSetExecute();
    void actFileSaveChipSetExecute();
    void actHelpExecute();
    // The lottery data window on one of its pages, modal.
    void actDataBounsExecute(int page);

    QString defaultChipDir() const;

    QAction* actFileNewProj = nullptr;
    QAction* actFileLoadProj = nullptr;
    QAction* actFileSaveProj = nullptr;
    QAction* actFileExit = nullptr;
    QAction* actFileLoadChipSet = nullptr;
    QAction* actFileSaveChipSet = nullptr;
    QAction* actHelp = nullptr;
    QAction* actDataBouns = nullptr;
    QAction* actDataStatView = nullptr;

    QWidget* m_chipFrameHolder = nullptr;
    QTimer* TimerOnce = nullptr;
    int m_timerOnceTag = 0;
    QString m_commandLineProject;
    bool m_created = false;
    bool m_shown = false;
    bool m_closed = false;
};
