/*
 * Turns a list of media tips into one compound bet. Tips arrive from the database on the first
 * show, from a bet file or from the data window, and each of these routes ends in AddTips. The
 * list widget is the store of tips: after a change to it Recount derives the counters, then the
 * shares, paints the bars and hands over to RebuildBet. PickBet runs the window modally and reads
 * the bet once it has closed.
 */
#include "ui/common/MTTZForm.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "data/MediaFunc.h"
#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/stream/ChipStream.h"
#include "ui/common/FormButtons.h"
#include "ui/common/LotteryDataForm.h"
#include "ui/common/OutcomeBars.h"
#include "ui/common/WaitCursor.h"

namespace {

    using FormButtons::plainButton;

    // Splits at line feeds and trims each piece, so CRLF text works too and blank lines never
    // become tips: "310\r\n\r\n 111 " gives "310" and "111".
    QStringList lines(const QString& text)
    {
        QStringList list;
        for (const QString& line : text.split(u'\n')) {
            if (const QString tip = line.trimmed(); !tip.isEmpty()) {
                list.append(tip);
            }
        }
        return list;
    }

} // namespace

TfrmMTTZ::TfrmMTTZ(QWidget* parent)
    : TfrmShareBetBase(QStringLiteral("frmMTTZ"), parent)
{
    setObjectName(QStringLiteral("frmMTTZ"));
    setWindowTitle(QStringLiteral("媒体回填"));

    auto* group = new QGroupBox(QStringLiteral("媒体投注"), this);
    group->setObjectName(QStringLiteral("grpMedia"));
    auto* layout = new QVBoxLayout(group);
    m_lstChip = new QListWidget(group);
    m_lstChip->setObjectName(QStringLiteral("lstChip"));
    m_lstChip->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstChip->setMinimumWidth(220);
    layout->addWidget(m_lstChip, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* btnLoad = plainButton(QStringLiteral("导入文件"), "btnLoad", group);
    QPushButton* btnClear = plainButton(QStringLiteral("清空"), "btnClear", group);
    QPushButton* btnDelete = plainButton(QStringLiteral("删除"), "btnDelete", group);
    QPushButton* btnLoadDB = plainButton(QStringLiteral("导入数据"), "btnLoadDB", group);
    for (QPushButton* b : {btnLoad, btnClear, btnDelete, btnLoadDB}) {
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    RootLayout()->insertWidget(0, group, 1);
    // The window has no help page of its own.
    HelpButton()->hide();

    connect(btnLoad, &QPushButton::clicked, this, &TfrmMTTZ::btnLoadClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmMTTZ::btnClearClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmMTTZ::btnDeleteClick);
    connect(btnLoadDB, &QPushButton::clicked, this, &TfrmMTTZ::btnLoadDBClick);
    connect(OKButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton(), &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMTTZ::~TfrmMTTZ() = default;

QString TfrmMTTZ::PickBet(QWidget* parent)
{
    TfrmMTTZ form(parent);
    // The form is a local that outlives exec(), so its result can still be read after the window
    // has closed.
    return form.exec() == QDialog::Accepted ? form.ResultBet() : QString();
}

QStringList TfrmMTTZ::Tips() const
{
    QStringList tips;
    for (int i = 0; i < m_lstChip->count(); ++i) {
        tips.append(m_lstChip->item(i)->text());
    }
    return tips;
}

void TfrmMTTZ::AddTips(const QStringList& tips)
{
    // Appends without looking for duplicates; a tip added twice is listed twice and passed to the
    // count twice.
    m_lstChip->addItems(tips);
    Recount();
}

void TfrmMTTZ::showEvent(QShowEvent* event)
{
    TfrmShareBetBase::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // Together with m_shown this keeps FormShow to one run; a second would append the issue's tips
    // again.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmMTTZ::FormShow()
{
    // Comes before AddTips, whose Recount ends in RebuildBet and so already reads Position().
    LoadRange();
    const QString issue = BetEntry().issue.trimmed();
    // AddTips runs even without an issue: the empty list still passes through Recount, which sets
    // the bars and the bet.
    AddTips(issue.isEmpty() ? QStringList() : lines(TMediaFunc::GetIssueCommends(issue)));
}

void TfrmMTTZ::Recount()
{
    TMediaFunc::CountCommends(Tips(), m_counters);
    m_shares = TShareBet::MediaShares(m_counters);
    for (int i = 0; i < CurLotDef::MatchCount; ++i) {
        for (int j = 0; j < 3; ++j) {
            Bars()->SetPercent(i, j, m_shares[size_t(i)][size_t(j)]);
        }
    }
    RebuildBet();
}

void TfrmMTTZ::RebuildBet()
{
    // Works from the stored counters and shares, so a new threshold needs no recount; after a
    // change to the tips Recount must run first.
    SetResult(TShareBet::BetFromShares(m_counters, m_shares, Position()));
}

void TfrmMTTZ::btnLoadClick()
{
    const QString folder = AppContext::current().appFile(QStringLiteral("data/mt/"));
    QDir().mkpath(folder);
    const QString fileName = SelectOpenFile(
        QStringLiteral("超级媒体文件(*.zsm)|*.zsm|投注结果文件(*.txt)|*.txt|投注结果文件(*.zsf)|*.zsf"), folder);
    if (fileName.isEmpty()) {
        return;
    }
    QStringList bets;
    {
        // The inner block ends the wait cursor and the stream before the list is filled. A file
        // that can't be read returns from here, leaving the listed tips as they were.
        const TWaitCursor wait;
        TChipStream stream(LotteryState().WorkFiles.TempTZ);
        if (!stream.LoadBets(fileName)) {
            TShareFunc::WarningBox(QStringLiteral("对不起，无法读取投注文件：") + fileName, this);
            return;
        }
        stream.ToStrings(bets, false);
    }
    AddTips(bets);
}

void TfrmMTTZ::btnLoadDBClick()
{
    QString text;
    if (TfrmLotteryData::SelectMediaCommends(BetEntry().issue.trimmed(), text, this) && !text.isEmpty()) {
        AddTips(lines(text));
    }
}

void TfrmMTTZ::btnDeleteClick()
{
    const QList<QListWidgetItem*> selected = m_lstChip->selectedItems();
    for (QListWidgetItem* item : selected) {
        // Deleting an item also takes it out of its list widget. The loop walks a separate list of
        // pointers, so the removals don't disturb it.
        delete item;
    }
    Recount();
}

void TfrmMTTZ::btnClearClick()
{
    m_lstChip->clear();
    Recount();
}
