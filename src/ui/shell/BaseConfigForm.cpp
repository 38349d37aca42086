/*
 * Edits a TSystemSettings through two tab pages and writes it back on request. ShowSettings copies
 * a settings object into the controls and Settings() builds one from them, so the two must cover
 * the same fields. The constructor shows default settings, and the first showing of the window
 * replaces them with those loaded from the main ini file. "确 定" and "应 用" share ApplySettings,
 * which validates, saves and then applies, stopping at the first step that fails.
 */
#include "ui/shell/BaseConfigForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"

namespace {

    QCheckBox* configCheckBox(const char* name, const QString& text, QWidget* parent)
    {
        auto* box = new QCheckBox(text, parent);
        box->setObjectName(QLatin1StringView(name));
        return box;
    }

    using FormButtons::radio;

    // A group's items clear of its title.
    template <typename Layout> Layout* groupLayout(QGroupBox* group)
    {
        // Passing the group to the constructor installs the layout on it, so callers only add
        // their items.
        auto* layout = new Layout(group);
        layout->setContentsMargins(10, 14, 10, 8);
        return layout;
    }

    QPushButton* configButton(const char* name, const QString& text, QWidget* parent)
    {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(QLatin1StringView(name));
        // Push buttons in a dialog are auto-default and would take the Enter key when focused.
        // Turning that off here leaves Enter to btnOK, which is made the default below.
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        return b;
    }

} // namespace

// Builds both pages, connects the signals and only then fills the controls, because ShowSettings
// touches nearly every widget made here.
TfrmBaseConfig::TfrmBaseConfig(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmBaseConfig"));
    setWindowTitle(QStringLiteral("系统设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    pageConfig = new QTabWidget(this);
    pageConfig->setObjectName(QStringLiteral("pageConfig"));

    // " 投注设置 "
    auto* chipPage = new QWidget(pageConfig);
    chipPage->setObjectName(QStringLiteral("tabChip"));
    {
        auto* general = new QGroupBox(QStringLiteral("常规设置"), chipPage);
        auto* generalLayout = groupLayout<QVBoxLayout>(general);
        chkShowExceed = configCheckBox("chkShowExceed", QStringLiteral("显示过期彩票期号"), general);
        chkAutoUpdate = configCheckBox("chkAutoUpdate", QStringLiteral("自动检测软件升级信息"), general);
        chkAutoLoadProj =
            configCheckBox("chkAutoLoadProj", QStringLiteral("软件启动时自动调出上一次投注方案"), general);
        chkShowChipInfo = configCheckBox("chkShowChipInfo", QStringLiteral("投注完毕后显示投注结果信息"), general);
        chkShowFltInfo = configCheckBox("chkShowFltInfo", QStringLiteral("过滤完毕后显示过滤结果信息"), general);
        chkUncombineBeforeFlt =
            configCheckBox("chkUncombineBeforeFlt", QStringLiteral("执行过滤操作前进行复式分解"), general);
        for (QCheckBox* box :
             {chkShowExceed, chkAutoUpdate, chkAutoLoadProj, chkShowChipInfo, chkShowFltInfo, chkUncombineBeforeFlt}) {
            generalLayout->addWidget(box);
        }

        auto* files = new QGroupBox(QStringLiteral("文件默认打开与保存路径："), chipPage);
        auto* filesLayout = groupLayout<QHBoxLayout>(files);
        edtDefaultFileDir = new QLineEdit(files);
        edtDefaultFileDir->setObjectName(QStringLiteral("edtDefaultFileDir"));
        edtDefaultFileDir->setMinimumWidth(300);
        btnDefaultFileDir = configButton("btnDefaultFileDir", QStringLiteral("选择"), files);
        btnDefaultFileDir->setMinimumWidth(64);
        filesLayout->addWidget(edtDefaultFileDir, 1);
        filesLayout->addWidget(btnDefaultFileDir);

        auto* undo = new QGroupBox(QStringLiteral("投注结果恢复"), chipPage);
        auto* undoLayout = groupLayout<QHBoxLayout>(undo);
        chkReDo = configCheckBox("chkReDo", QStringLiteral("允许恢复投注结果次数"), undo);
        edtRedoTimes = new QSpinBox(undo);
        edtRedoTimes->setObjectName(QStringLiteral("edtRedoTimes"));
        // The limits come from TSystemSettings, so the spin box cannot hold a number of times
        // outside them, whatever is typed.
        edtRedoTimes->setRange(TSystemSettings::MinRedoTimes, TSystemSettings::MaxRedoTimes);
        edtRedoTimes->setMinimumWidth(64);
        undoLayout->addWidget(chkReDo);
        undoLayout->addWidget(edtRedoTimes);
        undoLayout->addWidget(new QLabel(QStringLiteral("次（该值越大，则所需硬盘空间也越大）"), undo));
        undoLayout->addStretch(1);

        auto* clear = new QGroupBox(QStringLiteral("高级过滤设置中导入投注结果文件前是否清空原有数据："), chipPage);
        auto* clearLayout = groupLayout<QHBoxLayout>(clear);
        m_clearFlt4Load = new QButtonGroup(this);
        const struct
        {
            const char* name;
            const char16_t* text;
        } ClearChoices[] = {{"rdbClearFlt4Load0", u"提示"}, {"rdbClearFlt4Load1", u"是"}, {"rdbClearFlt4Load2", u"否"}};
        // The ids 0, 1 and 2 are the very values kept in ClearFlt4Load: 0 asks, 1 is yes, 2 is no.
        // Changing the order of the table would change the meaning of settings already saved.
        int id = 0;
        for (const auto& choice : ClearChoices) {
            QRadioButton* r = radio(choice.name, QString::fromUtf16(choice.text), clear);
            m_clearFlt4Load->addButton(r, id++);
            clearLayout->addWidget(r);
            clearLayout->addSpacing(24);
        }
        clearLayout->addStretch(1);

        auto* layout = new QVBoxLayout(chipPage);
        layout->addWidget(general);
        layout->addWidget(files);
        layout->addWidget(undo);
        layout->addWidget(clear);
        layout->addStretch(1);
    }
    // This page must stay at index 0 and the network page at 1: ApplySettings picks them by
    // number, and the index is also stored as PageConfig.
    pageConfig->addTab(chipPage, QStringLiteral(" 投注设置 "));

    // " 网络配置 "
    auto* netPage = new QWidget(pageConfig);
    netPage->setObjectName(QStringLiteral("tabNet"));
    {
        auto* proxy = new QGroupBox(QStringLiteral("代理服务器"), netPage);
        auto* proxyLayout = groupLayout<QGridLayout>(proxy);
        rdbUseSysProxy = radio("rdbUseSysProxy", QStringLiteral("使用系统 Internet 连接设置"), proxy);
        rdbNotUseProxy = radio("rdbNotUseProxy", QStringLiteral("不使用代理服务器"), proxy);
        rdbUseProxy = radio("rdbUseProxy", QStringLiteral("使用下面的代理服务器设置"), proxy);
        // No ids are given here, as the code asks the three radio buttons directly. The group
        // makes them exclusive and gives one signal for all of them.
        m_proxy = new QButtonGroup(this);
        for (QRadioButton* r : {rdbUseSysProxy, rdbNotUseProxy, rdbUseProxy}) {
            m_proxy->addButton(r);
        }
        edtProxyIP = new QLineEdit(proxy);
        edtProxyIP->setObjectName(QStringLiteral("edtProxyIP"));
        edtProxyIP->setMinimumWidth(200);
        edtProxyPort = new QLineEdit(proxy);
        edtProxyPort->setObjectName(QStringLiteral("edtProxyPort"));
        // Five characters are enough for the highest port number, 65535. The edit accepts other
        // characters too, so what was typed is judged only when the settings are validated.
        edtProxyPort->setMaxLength(5);
        edtProxyPort->setFixedWidth(64);
        auto* server = new QHBoxLayout;
        server->addSpacing(22);
        server->addWidget(new QLabel(QStringLiteral("代理服务器："), proxy));
        server->addWidget(edtProxyIP, 1);
        server->addSpacing(12);
        server->addWidget(new QLabel(QStringLiteral("端口号："), proxy));
        server->addWidget(edtProxyPort);
        proxyLayout->addWidget(rdbUseSysProxy, 0, 0);
        proxyLayout->addWidget(rdbNotUseProxy, 1, 0);
        proxyLayout->addWidget(rdbUseProxy, 2, 0);
        proxyLayout->addLayout(server, 3, 0);

        auto* layout = new QVBoxLayout(netPage);
        layout->addWidget(proxy);
        layout->addStretch(1);
    }
    pageConfig->addTab(netPage, QStringLiteral(" 网络配置 "));

    QPushButton* btnHelp = configButton("btnHelp", QStringLiteral("帮 助"), this);
    QPushButton* btnOK = configButton("btnOK", QStringLiteral("确 定"), this);
    btnOK->setDefault(true);
    QPushButton* btnCancel = configButton("btnCancel", QStringLiteral("取 消"), this);
    QPushButton* btnApply = configButton("btnApply", QStringLiteral("应 用"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageConfig, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmBaseConfig::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, &TfrmBaseConfig::btnApplyClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, HelpContext());
    });
    connect(btnDefaultFileDir, &QPushButton::clicked, this, &TfrmBaseConfig::btnDefaultFileDirClick);
    // Switching the choice raises this signal twice, once for the button going off and once for
    // the one going on. That does no harm, as updateEnabled only reads the present state.
    connect(m_proxy, &QButtonGroup::buttonToggled, this, &TfrmBaseConfig::updateEnabled);
    connect(chkReDo, &QCheckBox::toggled, this, &TfrmBaseConfig::updateEnabled);

    // Gives the controls a consistent state from the start, so Settings() already returns usable
    // values before the window is shown.
    ShowSettings(TSystemSettings());
}

TfrmBaseConfig::~TfrmBaseConfig() = default;

int TfrmBaseConfig::HelpContext() const
{
    return 601;
}

// Loads the saved settings at the first showing only, so hiding and showing the window again keeps
// edits not yet applied. Spontaneous events come from the window system, for example when a
// minimised window is restored, and never cause a load. The base class is called last and finds
// the controls filled.
void TfrmBaseConfig::showEvent(QShowEvent* event)
{
    if (!m_loaded && !event->spontaneous()) {
        LoadSettings();
    }
    TfrmFileBase::showEvent(event);
}

void TfrmBaseConfig::LoadSettings()
{
    // Set here and not in showEvent, so that a load made before the window is shown also counts
    // and is not repeated.
    m_loaded = true;
    ShowSettings(TSystemSettings::Load(MainIni()));
}

// Copies every setting into its control. The check boxes and radio buttons signal only when their
// state changes, so the enabled state is set once more at the end for the case where nothing
// switched.
void TfrmBaseConfig::ShowSettings(const TSystemSettings& s)
{
    pageConfig->setCurrentIndex(s.PageConfig);
    chkShowExceed->setChecked(s.ShowExceed);
    chkAutoUpdate->setChecked(s.AutoUpdate);
    edtDefaultFileDir->setText(s.DefaultChipDir);
    chkShowChipInfo->setChecked(s.ShowChipInfo);
    chkShowFltInfo->setChecked(s.ShowFltInfo);
    chkUncombineBeforeFlt->setChecked(s.UncombineBeforeFlt);
    chkAutoLoadProj->setChecked(s.AutoLoadProj);
    chkReDo->setChecked(s.ReDo);
    edtRedoTimes->setValue(s.RedoTimes);
    // Checking one radio button is enough, since the exclusive group clears the other two.
    switch (s.ProxyMode) {
    case TSystemSettings::Proxy::Manual:
        rdbUseProxy->setChecked(true);
        break;
    case TSystemSettings::Proxy::None:
        rdbNotUseProxy->setChecked(true);
        break;
    case TSystemSettings::Proxy::System:
        rdbUseSysProxy->setChecked(true);
        break;
    }
    edtProxyIP->setText(s.ProxyIP);
    edtProxyPort->setText(s.ProxyPort);
    // ClearFlt4Load must be 0, 1 or 2 here, because the group has no button for another id and
    // would give a null pointer.
    m_clearFlt4Load->button(s.ClearFlt4Load)->setChecked(true);
    updateEnabled();
}

// The reverse of ShowSettings; a new setting needs a line in both, or it falls back to its default
// on the next save. Values of disabled controls are read too, so the proxy address and the number
// of times survive while their option is off.
TSystemSettings TfrmBaseConfig::Settings() const
{
    TSystemSettings s;
    s.PageConfig = pageConfig->currentIndex();
    s.ShowExceed = chkShowExceed->isChecked();
    s.AutoUpdate = chkAutoUpdate->isChecked();
    // Blanks around the path, and around the proxy texts below, are dropped here, so validation
    // and the file see the same trimmed text.
    s.DefaultChipDir = edtDefaultFileDir->text().trimmed();
    s.ShowChipInfo = chkShowChipInfo->isChecked();
    s.ShowFltInfo = chkShowFltInfo->isChecked();
    s.UncombineBeforeFlt = chkUncombineBeforeFlt->isChecked();
    s.AutoLoadProj = chkAutoLoadProj->isChecked();
    s.ReDo = chkReDo->isChecked();
    s.RedoTimes = edtRedoTimes->value();
    if (rdbUseProxy->isChecked()) {
        s.ProxyMode = TSystemSettings::Proxy::Manual;
    } else if (rdbNotUseProxy->isChecked()) {
        s.ProxyMode = TSystemSettings::Proxy::None;
    } else {
        s.ProxyMode = TSystemSettings::Proxy::System;
    }
    s.ProxyIP = edtProxyIP->text().trimmed();
    s.ProxyPort = edtProxyPort->text().trimmed();
    // checkedId gives -1 when no button is checked, which becomes 0, the asking choice; a checked
    // third button gives 2 and stays 2.
    s.ClearFlt4Load = std::max(0, m_clearFlt4Load->checkedId());
    return s;
}

// Returns true only when the settings were valid, written and put into effect. Each failure shows
// its own message and leaves the controls as they are, so callers need not report anything.
bool TfrmBaseConfig::ApplySettings()
{
    const TSystemSettings s = Settings();
    QString error;
    TSystemSettings::Field field = TSystemSettings::Field::None;
    if (!s.Validate(&error, &field)) {
        TShareFunc::WarningBox(error, this);
        // The page and the edit to correct.
        QLineEdit* edit = field == TSystemSettings::Field::ProxyIP     ? edtProxyIP
                          : field == TSystemSettings::Field::ProxyPort ? edtProxyPort
                                                                       : edtDefaultFileDir;
        // The page is brought forward before the focus is set, because an edit on a hidden page
        // cannot take input. Selecting the text lets the user type straight over the wrong value.
        pageConfig->setCurrentWidget(edit == edtDefaultFileDir ? pageConfig->widget(0) : pageConfig->widget(1));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // Saving comes before applying, so a failed write leaves the running program on its former
    // settings and not on ones that would be lost at the next start.
    if (!s.Save(MainIni(), &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，系统设置保存失败！\r\n") + error, this);
        return false;
    }
    s.Apply();
    return true;
}

// Leaves the window open whether or not it worked, so the result is not needed.
void TfrmBaseConfig::btnApplyClick()
{
    ApplySettings();
}

// Closes only after success; otherwise the window stays with the faulty edit selected.
void TfrmBaseConfig::btnOKClick()
{
    if (ApplySettings()) {
        accept();
    }
}

// The chooser starts from the folder in the edit. An empty answer keeps the old text, and a chosen
// folder only fills the edit: it is stored with the next "确 定" or "应 用".
void TfrmBaseConfig::btnDefaultFileDirClick()
{
    const QString folder =
        AppContext::current().prompter().chooseFolder(QStringLiteral("选择目录"), edtDefaultFileDir->text(), this);
    if (!folder.isEmpty()) {
        edtDefaultFileDir->setText(folder);
    }
}

// Derives the enabled state from the controls alone, so it may be called at any time and in any
// order. Disabling an edit keeps its content, which returns to use when the option is switched on
// again.
void TfrmBaseConfig::updateEnabled()
{
    const bool proxy = rdbUseProxy->isChecked();
    edtProxyIP->setEnabled(proxy);
    edtProxyPort->setEnabled(proxy);
    edtRedoTimes->setEnabled(chkReDo->isChecked());
}
