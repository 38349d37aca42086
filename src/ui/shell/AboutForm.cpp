/*
 * Builds a small fixed-size dialog of labels from the build's AppInfo values and the configured
 * web address, then shows it until it is closed. The constructor does all the work and reads its
 * values once, so a changed setting appears when the dialog is next created. Execute is the entry
 * point: it creates the form, runs it modally and destroys it on return.
 */
#include "ui/shell/AboutForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/base/AppInfo.h"
#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"

TfrmAbout::TfrmAbout(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于 ") + AppInfo::productName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* lblProductName = new QLabel(AppInfo::productName(), this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    QFont big = lblProductName->font();
    big.setPixelSize(32);
    big.setBold(true);
    lblProductName->setFont(big);
    lblProductName->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    lblProductName->setMinimumWidth(300);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* lblVersion = new QLabel(QStringLiteral("版本号: V") + AppInfo::versionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto* lblReleaseDate = new QLabel(QStringLiteral("软件发布时间: ") + AppInfo::releaseDate(), this);
    lblReleaseDate->setObjectName(QStringLiteral("lblReleaseDate"));

    // The home page is the configured web site; without one there is nothing to link to.
    const QString site = TServerConfig::WebHost();
    lblHomePage = new QLabel(this);
    lblHomePage->setObjectName(QStringLiteral("lblHomePage"));
    // Both %1 places take the same escaped text, so an address holding "&" or a quote cannot break
    // the markup.
    lblHomePage->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    // The label is not told to open external links itself, so a click or the keyboard raises
    // linkActivated, and the handler below chooses the browser.
    lblHomePage->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblHomePage->setVisible(!site.isEmpty());
    connect(lblHomePage, &QLabel::linkActivated, this, [](const QString& link) {
        TShareFunc::OpenInBrowser(link);
    });

    auto* btnClose = new QPushButton(QStringLiteral("关闭 "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    btnClose->setMinimumWidth(80);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    layout->addWidget(lblProductName);
    layout->addWidget(line);
    layout->addWidget(lblVersion);
    layout->addWidget(lblReleaseDate);
    layout->addWidget(lblHomePage);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // Ties the window to the layout's size hint: the user cannot resize it, and a hidden home page
    // label takes no room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::Execute(QWidget* parent)
{
    TfrmAbout form(parent);
    form.exec();
}
