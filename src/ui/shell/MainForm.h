#pragma once

// The main window of the program: the compound-bet entry of column ① (fraChip) and what the
// project needs of it.
//
// Until the issue combo and the bet-mode pages are in column ①, the window keeps the issue and the
// bet mode of the last project it showed, so that projects load and save whole.

#include <QJsonValue>
#include <QString>

#include "ui/shell/MainBaseForm.h"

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
    // The shrink items follow the number of selected matches.
    void popResultPopup() override;

private:
    // Called by the bet-entry frame after every change of a selection.
    void DllChipChanged();
    void UpdateChipParams();

    TfraLotFsChip* fraChip = nullptr;
    QString m_issue;
    QString m_modeName;
    QString m_modeSettings;
};
