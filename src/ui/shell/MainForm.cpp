#include "ui/shell/MainForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include "engine/base/AppInfo.h"

TfrmMain::TfrmMain(QWidget* parent)
    : TfrmFileBase(parent,
                   Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                       Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppInfo::caption());
    resize(1024, 700);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stpInfo"));
    m_status = new QLabel(QStringLiteral("就绪"), status);
    status->addWidget(m_status, 1);
    status->setSizeGripEnabled(true);
    layout->addWidget(status);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // A main window does not close on Escape as a dialog would.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TfrmFileBase::keyPressEvent(event);
}
