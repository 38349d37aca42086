#include "ui/common/PLTZForm.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ExtIniFile.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/BetEditFrame.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/OddsFilePanel.h"
#include "ui/common/OutcomeBars.h"
#include "ui/common/PLEditForm.h"

namespace {

    const QString PLTZCaption = QStringLiteral("赔率回填");
    const QString PLTZSection = QStringLiteral("frmPLTZ");

    using FormButtons::plainButton;

} // namespace

TfrmPLTZ::TfrmPLTZ(QWidget* parent)
    : TfrmShareBetBase(PLTZSection, parent)
{
    setObjectName(QStringLiteral("frmPLTZ"));
    setWindowTitle(PLTZCaption);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new TOddsFilePanel(left);
    leftLayout->addWidget(m_panel, 1);
    auto* fileButtons = new QHBoxLayout;
    QPushButton* btnLoad = plainButton(QStringLiteral("导入文件"), "btnLoad", left);
    QPushButton* btnSave = plainButton(QStringLiteral("保存文件"), "btnSave", left);
    QPushButton* btnEdit = plainButton(QStringLiteral("赔率编辑"), "btnEdit", left);
    QPushButton* btnLoadDB = plainButton(QStringLiteral("导入数据"), "btnLoadDB", left);
    for (QPushButton* b : {btnLoad, btnSave, btnEdit, btnLoadDB}) {
        fileButtons->addWidget(b);
    }
    leftLayout->addLayout(fileButtons);
    RootLayout()->insertWidget(0, left, 1);

    connect(m_panel->Grid()->Grid(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        sgPLSetEditText(item->row(), item->column());
    });
    connect(m_panel, &TOddsFilePanel::oddsLoaded, this, &TfrmPLTZ::valueAllCells);
    connect(m_panel, &TOddsFilePanel::fileChanged, this, [this](const QString& fileName) {
        setWindowTitle(PLTZCaption + u'(' + QFileInfo(fileName).fileName() + u')');
    });
    connect(btnLoad, &QPushButton::clicked, m_panel, &TOddsFilePanel::LoadFile);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        m_panel->SaveFile(true);
    });
    connect(btnEdit, &QPushButton::clicked, this, &TfrmPLTZ::btnEditClick);
    connect(btnLoadDB, &QPushButton::clicked, this, &TfrmPLTZ::btnLoadDBClick);
    connect(OKButton(), &QPushButton::clicked, this, [this] {
        m_cancelled = false;
        accept();
    });
    connect(CancelButton(), &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        reject();
    });
    connect(HelpButton(), &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, 0);
    });
}

TfrmPLTZ::~TfrmPLTZ()
{
    // An open cell editor commits its text while the children go, when this window is gone.
    disconnect(m_panel->Grid()->Grid(), nullptr, this, nullptr);
}

QString TfrmPLTZ::PickBet(QWidget* parent)
{
    TfrmPLTZ form(parent);
    form.exec();
    return form.Cancelled() ? QString() : form.ResultBet();
}

void TfrmPLTZ::showEvent(QShowEvent* event)
{
    TfrmShareBetBase::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmPLTZ::FormShow()
{
    m_panel->ShowIssue(BetEntry().issue.trimmed());
    const QString odds = MainIni().ReadString(PLTZSection, QStringLiteral("PL"), QString());
    if (!odds.isEmpty()) {
        m_panel->SetOddsText(odds);
    }
    LoadRange();
}

void TfrmPLTZ::valueAllCells()
{
    for (int r = 1; r < TfraBetEdit::RowCount; ++r) {
        for (int c = 1; c < TfraBetEdit::ColCount; ++c) {
            sgPLSetEditText(r, c, true);
        }
    }
}

void TfrmPLTZ::sgPLSetEditText(int row, int column, bool force)
{
    if (row < 1 || column < 1) {
        return;
    }
    const QString text = m_panel->Grid()->Grid()->item(row, column)->text();
    QString& last = m_cellTexts[size_t(row - 1)][size_t(column - 1)];
    if (!force && text == last) {
        return;
    }
    last = text;
    const std::optional<int> percent = TShareBet::OddsPercent(text);
    if (!percent) {
        return;
    }
    m_percents[size_t(row - 1)][size_t(column - 1)] = *percent;
    Bars()->SetPercent(row - 1, column - 1, *percent);
    RebuildBet();
}

void TfrmPLTZ::RebuildBet()
{
    QStringList cells;
    const QTableWidget* grid = m_panel->Grid()->Grid();
    for (int r = 1; r < TfraBetEdit::RowCount; ++r) {
        for (int c = 1; c < TfraBetEdit::ColCount; ++c) {
            cells.append(grid->item(r, c)->text());
        }
    }
    SetResult(TShareBet::BetFromOdds(cells, m_percents, Position()));
}

void TfrmPLTZ::SaveSettings()
{
    MainIni().WriteString(PLTZSection, QStringLiteral("PL"), m_panel->OddsText());
}

void TfrmPLTZ::keyPressEvent(QKeyEvent* event)
{
    // Escape is the cancel button, as the close box is not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelButton()->click();
        return;
    }
    TfrmShareBetBase::keyPressEvent(event);
}

void TfrmPLTZ::btnEditClick()
{
    TfrmPLEdit editor(this);
    editor.Init(BetEntry().issue.trimmed(), m_panel->Company(), m_panel->OddsText());
    editor.exec();
    if (!editor.Cancelled()) {
        m_panel->SetOddsText(editor.OddsText());
    }
}

void TfrmPLTZ::btnLoadDBClick()
{
    QString odds;
    if (TfrmLotteryData::SelectOdds(odds, this) && !odds.isEmpty()) {
        m_panel->SetOddsText(odds);
    }
}
