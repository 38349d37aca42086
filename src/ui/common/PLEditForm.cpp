#include "ui/common/PLEditForm.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/FormButtons.h"
#include "ui/common/OddsFilePanel.h"

namespace {

    const QString PLEditCaption = QStringLiteral("赔率编辑");

    using FormButtons::widePlainButton;

} // namespace

TfrmPLEdit::TfrmPLEdit(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmPLEdit"));
    setWindowTitle(PLEditCaption);
    m_panel = new TOddsFilePanel(this);
    // The grid being edited stands out from the windows around it.
    QTableWidget* grid = m_panel->Grid()->Grid();
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
    grid->setPalette(pal);

    auto* fileButtons = new QHBoxLayout;
    QPushButton* btnLoad = widePlainButton(QStringLiteral("调出"), "btnLoad", this);
    QPushButton* btnSave = widePlainButton(QStringLiteral("保存"), "btnSave", this);
    QPushButton* btnSaveAs = widePlainButton(QStringLiteral("另存为"), "btnSaveAs", this);
    fileButtons->addWidget(btnLoad);
    fileButtons->addWidget(btnSave);
    fileButtons->addWidget(btnSaveAs);
    fileButtons->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* btnPLOK = widePlainButton(QStringLiteral("确 定"), "btnPLOK", this);
    btnPLOK->setDefault(true);
    QPushButton* btnCancel = widePlainButton(QStringLiteral("取 消"), "btnCancel", this);
    m_btnCancel = btnCancel;
    QPushButton* btnHelp = widePlainButton(QStringLiteral("帮 助"), "btnHelp", this);
    buttons->addWidget(btnPLOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel, 1);
    layout->addLayout(fileButtons);
    layout->addLayout(buttons);

    connect(m_panel, &TOddsFilePanel::fileChanged, this, &TfrmPLEdit::showFile);
    connect(btnLoad, &QPushButton::clicked, m_panel, &TOddsFilePanel::LoadFile);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        m_panel->SaveFile(false);
    });
    connect(btnSaveAs, &QPushButton::clicked, this, [this] {
        m_panel->SaveFile(true);
    });
    connect(btnPLOK, &QPushButton::clicked, this, [this] {
        m_cancelled = false;
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        reject();
    });
    connect(btnHelp, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 0);
    });
}

TfrmPLEdit::~TfrmPLEdit() = default;

void TfrmPLEdit::GridToOdds(const TfraBetEdit* grid, QString& text)
{
    text = grid->GetOddsText();
}

void TfrmPLEdit::OddsToGrid(TfraBetEdit* grid, const QString& text)
{
    grid->SetOddsText(text);
}

void TfrmPLEdit::Init(const QString& issue, const QString& company, const QString& odds)
{
    m_panel->ShowIssue(issue);
    m_panel->CompanyBox()->setEditText(company);
    m_panel->SetOddsText(odds);
}

QString TfrmPLEdit::Company() const
{
    return m_panel->Company();
}

QString TfrmPLEdit::OddsText() const
{
    return m_panel->OddsText();
}

void TfrmPLEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button, as the close box is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_btnCancel->click();
        return;
    }
    TfrmFileBase::keyPressEvent(event);
}

void TfrmPLEdit::showFile(const QString& fileName)
{
    setWindowTitle(PLEditCaption + u'(' + QFileInfo(fileName).fileName() + u')');
}
