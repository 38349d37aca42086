#pragma once

// The main window of the program. Column ① holds the issue panel, the compound-bet entry (fraChip)
// and the bet-mode pages; the window adds the result-menu entries that turn 14-match results into
// fewer matches, the slip-printer export and the download of drawn results.

#include <QJsonValue>
#include <QList>
#include <QString>

#include "ui/shell/MainBaseForm.h"

class TChipModePages;
class TIssuePanel;
class TfraLotFsChip;

class TfrmMain : public TfrmMainBase
{
    Q_OBJECT

public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void FormCreate(TStartupRoutine& startup) override;

    // TProjectView
    bool GetChipSettings(TChip& builder) override;
    bool SetChipSettings(const TChip& builder, QString* error) override;

    // The match list: an array, or an empty one for any other value; the bet entry shows it.
    void SetMatchList(const QJsonValue& value);
    QJsonValue GetMatchList() const;

protected:
    void FormShow() override;
    void InitPanels() override;
    QString GetCodeText() override;
    bool SetCodeText(const QString& text) override;
    QString GetChipModeName() override;
    void ClearChipEntry() override;
    QWidget* CreateChipFrame(QWidget* parent) override;
    QString GetPrimaryBet() override;
    // The captions that follow the number of selected matches.
    void popResultPopup() override;
    // The tip on saving issues, until the user ticks "不再提醒".
    void AfterTimerStep() override;

private:
    // Called by the bet-entry frame after every change of a selection.
    void DllChipChanged();
    void UpdateChipParams();
    // Binds this window's handlers of the command table's commands.
    void bindMainCommands();
    void actCodeInputExecute();
    void takeBackfilledBet(const QString& bet);
    // When the current issue lacks the data a back-fill window works from and the data host is set,
    // offers the odds and media data update first.
    void offerDataUpdate(bool missing, const QString& what);
    // Runs the function plug-in that the sender's hint names below the program folder.
    void actRunDllFuncExecute(const QAction* sender);
    // The eight items of "自动转换N场".
    void BuildConvertMenu(QMenu* menu);

    void N9Click(int count);
    void mnuItem2Click();
    void l1Click();
    // The tools of the result menu (MainFormTools.cpp).
    void mnuItem1Click();
    void mnuPopValidate28Click();
    void actDataDownloadIssueExecute();

    TIssuePanel* pnlIssue = nullptr;
    TfraLotFsChip* fraChip = nullptr;
    TChipModePages* pageChipMode = nullptr;
    QAction* mnuItem1 = nullptr;
    QAction* mnuItem2 = nullptr;
    QAction* mnuPopValidate28 = nullptr;
    QList<QAction*> mnuAutoConvert;
};
