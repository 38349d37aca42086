#pragma once

// "统计参数设置": the default number of issues of a statistics range and the look of the charts,
// kept in section "LotStat" of "lantu.ini".

#include "analysis/StatSettings.h"
#include "ui/common/FileBaseForm.h"

class QPushButton;
class QSpinBox;

class TfrmStatConfig : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmStatConfig(QWidget* parent = nullptr);
    ~TfrmStatConfig() override;

    // Shows the dialog modally; true when it was closed with "确 定" and the settings were saved.
    static bool EditSettings(QWidget* parent = nullptr);

    // Colours as the settings hold them (red in the low byte) and as Qt draws them.
    static QColor ColorFromSetting(int value);
    static int SettingFromColor(const QColor& color);

    void LoadSettings();
    // False, with the reason shown, when the settings file could not be saved.
    bool SaveSettings();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnOKClick();
    void pnlColorClick(QPushButton* panel);
    void setPanelColor(QPushButton* panel, const QColor& color);

    QSpinBox* m_edtDefaultIssues = nullptr;
    QSpinBox* m_edtGraphLineWide = nullptr;
    QPushButton* m_pnlLineColor1 = nullptr;
    QPushButton* m_pnlGraphBgColor = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
