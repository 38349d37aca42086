#pragma once

// The main window of the program.
//
// Until the bet-entry frame and the bet-mode pages are in column ①, the window keeps the bet
// settings of the last project it showed, so that projects load and save whole.

#include <QJsonValue>
#include <QString>

#include "ui/shell/MainBaseForm.h"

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

protected:
    QString GetCodeText() override;
    bool SetCodeText(const QString& text) override;
    QString GetChipModeName() override;
    void ClearChipEntry() override;
    QWidget* CreateChipFrame(QWidget* parent) override;

private:
    // What the bet entry shows: the compact bet text, the issue, the issue's match list and the bet
    // mode with its parameter text.
    QString m_codeText;
    QString m_issue;
    QJsonValue m_matchList;
    QString m_modeName;
    QString m_modeSettings;
};
