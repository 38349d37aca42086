#pragma once

// "系统设置": the options of section "SYSTEM" of "lantu.ini" on the pages " 投注设置 " and
// " 网络配置 ". "应 用" checks and saves them and puts those into effect that take effect at once
// (data/SystemSettings.h); "确 定" does the same and closes; "取 消" closes without saving.

#include "data/SystemSettings.h"
#include "ui/common/FileBaseForm.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

class TfrmBaseConfig : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmBaseConfig(QWidget* parent = nullptr);
    ~TfrmBaseConfig() override;

    // The saved settings into the controls.
    void LoadSettings();
    void ShowSettings(const TSystemSettings& settings);
    // The settings as the controls show them.
    TSystemSettings Settings() const;
    // Checks, saves and applies the settings; false, after telling the user why, when they are not
    // right or could not be saved (nothing is applied then).
    bool ApplySettings();

protected:
    // The help page of "帮 助".
    virtual int HelpContext() const;
    void showEvent(QShowEvent* event) override;

    QCheckBox* chkUncombineBeforeFlt = nullptr;

private:
    void btnApplyClick();
    void btnOKClick();
    void btnDefaultFileDirClick();
    // The proxy edits only while the proxy of the settings is chosen; the undo count only while
    // undo is on.
    void updateEnabled();

    QTabWidget* pageConfig = nullptr;
    QCheckBox* chkShowExceed = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QLineEdit* edtDefaultFileDir = nullptr;
    QPushButton* btnDefaultFileDir = nullptr;
    QCheckBox* chkShowChipInfo = nullptr;
    QCheckBox* chkShowFltInfo = nullptr;
    QCheckBox* chkAutoLoadProj = nullptr;
    QCheckBox* chkReDo = nullptr;
    QSpinBox* edtRedoTimes = nullptr;
    QRadioButton* rdbUseSysProxy = nullptr;
    QRadioButton* rdbNotUseProxy = nullptr;
    QRadioButton* rdbUseProxy = nullptr;
    QLineEdit* edtProxyIP = nullptr;
    QLineEdit* edtProxyPort = nullptr;
    QButtonGroup* m_proxy = nullptr;
    QButtonGroup* m_clearFlt4Load = nullptr;
    bool m_loaded = false;
};
