#include "ui/common/HelpViewForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TfrmHelpView::TfrmHelpView(QWidget* parent)
    : TfrmBase(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelpView"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    resize(860, 620);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("webHelp"));
    // Links between the help pages stay in the viewer; a web address goes to the desktop.
    m_browser->setOpenExternalLinks(true);
    m_btnBack = new QPushButton(QStringLiteral("后退"), this);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setEnabled(false);
    m_btnForward = new QPushButton(QStringLiteral("前进"), this);
    m_btnForward->setObjectName(QStringLiteral("btnForward"));
    m_btnForward->setEnabled(false);
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton* b : {m_btnBack, m_btnForward, btnClose}) {
        b->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnForward);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);

    connect(m_btnBack, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_btnForward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_btnBack, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_btnForward, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &TfrmHelpView::updateTitle);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

TfrmHelpView::~TfrmHelpView() = default;

TfrmHelpView* TfrmHelpView::ShowPage(const QUrl& page, QWidget* parent)
{
    TfrmHelpView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* open = qobject_cast<TfrmHelpView*>(w); open && open->isVisible()) {
            view = open;
            break;
        }
    }
    if (!view) {
        view = new TfrmHelpView(parent);
        view->setAttribute(Qt::WA_DeleteOnClose);
    }
    view->SetPage(page);
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

void TfrmHelpView::SetPage(const QUrl& page)
{
    m_browser->setSource(page);
    updateTitle();
}

QUrl TfrmHelpView::Page() const
{
    return m_browser->source();
}

void TfrmHelpView::updateTitle()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("澜途帮助") : title);
}
