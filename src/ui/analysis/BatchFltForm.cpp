/*
 * Runs a list of plan files, or of batch lists, over the current result from one shared base
 * window; FileKinds holds what differs between the two derived windows. The list widget and range
 * controls are the working copy, which CurrentList reads into a TBatchList. CollectProjects checks
 * that copy and stores it in m_projects, which both RunBatch and the check window use, so it has
 * to succeed first. Results and refusals come back as text for a message box, and closing through
 * done writes the list for the next opening.
 */
#include "ui/analysis/BatchFltForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/filter/BatchFltRun.h"
#include "engine/filter/BatchListFile.h"
#include "ui/common/FormButtons.h"
#include "ui/common/ProgressForm.h"
#include "ui/common/WindowOpeners.h"

namespace {

    constexpr int kHelpContext = 2009;

    using FormButtons::button;

} // namespace

TfrmBaseBatchFlt::TfrmBaseBatchFlt(const FileKinds& kinds, QWidget* parent)
    : TfrmFileBase(parent)
    , m_kinds(kinds)
{
    buildWindow();
    // Comes after buildWindow because it fills the widgets. No error string is passed, so a
    // missing last list, as on first use, simply leaves the window empty without a message.
    LoadList(LastListFile());
}

TfrmBaseBatchFlt::~TfrmBaseBatchFlt() = default;

void TfrmBaseBatchFlt::buildWindow()
{
    setMinimumSize(560, 400);
    resize(640, 460);

    auto* root = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pgcBatch"));
    auto* page = new QWidget(m_tabs);
    m_tabs->addTab(page, m_kinds.itemName);
    root->addWidget(m_tabs, 1);

    auto* grid = new QGridLayout(page);
    auto* hint = new QLabel(QStringLiteral(" 注意：请在需要批量容错的%1前打勾。").arg(m_kinds.itemName), page);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setStyleSheet(QStringLiteral("color: #c00000"));
    grid->addWidget(hint, 0, 0);
    lblFileCount = new QLabel(page);
    lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    lblFileCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lblFileCount, 0, 1);

    lstFileList = new QListWidget(page);
    lstFileList->setObjectName(QStringLiteral("lstFileList"));
    lstFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFileList->setToolTip(hint->text().trimmed());
    grid->addWidget(lstFileList, 1, 0);

    auto* side = new QVBoxLayout;
    QPushButton* add = button(QStringLiteral("添加文件"), "btnAdd", page);
    QPushButton* del = button(QStringLiteral("删除文件"), "btnDelete", page);
    QPushButton* up = button(QStringLiteral("文件上移"), "btnUp", page);
    QPushButton* down = button(QStringLiteral("文件下移"), "btnDown", page);
    QPushButton* clear = button(QStringLiteral("全部删除"), "btnClear", page);
    QPushButton* all = button(QStringLiteral("全选"), "btnSelectAll", page);
    all->setProperty("tag", 0);
    QPushButton* none = button(QStringLiteral("全清"), "btnClearAll", page);
    none->setProperty("tag", 1);
    QPushButton* check = button(QStringLiteral("过滤校验"), "btnFltValidate", page);
    for (QPushButton* b : {add, del, up, down, clear}) {
        side->addWidget(b);
    }
    side->addSpacing(12);
    side->addWidget(all);
    side->addWidget(none);
    side->addSpacing(12);
    side->addWidget(check);
    side->addStretch(1);
    grid->addLayout(side, 1, 1);

    auto* range = new QHBoxLayout;
    chkCanErr = new QCheckBox(page);
    chkCanErr->setObjectName(QStringLiteral("chkCanErr"));
    chkCanErr->setToolTip(
        QStringLiteral("批量容错：被打勾的%1中滤除该注的个数在此范围内时保留该注").arg(m_kinds.itemName));
    edtCanErr1 = new QSpinBox(page);
    edtCanErr1->setObjectName(QStringLiteral("edtCanErr1"));
    edtCanErr2 = new QSpinBox(page);
    edtCanErr2->setObjectName(QStringLiteral("edtCanErr2"));
    for (QSpinBox* e : {edtCanErr1, edtCanErr2}) {
        // QSpinBox clamps values set from code too, so a list file with a maximum of 20000 would
        // show, and later save, 10000.
        e->setRange(0, 10000);
        e->setMinimumWidth(72);
    }
    range->addWidget(chkCanErr);
    range->addWidget(edtCanErr1);
    range->addWidget(new QLabel(QStringLiteral("≤批量容错≤"), page));
    range->addWidget(edtCanErr2);
    range->addStretch(1);
    grid->addLayout(range, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    QPushButton* load = button(QStringLiteral("调出设置"), "btnLoad", this);
    QPushButton* save = button(QStringLiteral("保存设置"), "btnSave", this);
    QPushButton* ok = button(QStringLiteral("批量过滤"), "btnOK", this);
    ok->setDefault(true);
    QPushButton* close = button(QStringLiteral("关 闭"), "btnClose", this);
    QPushButton* help = button(QStringLiteral("帮 助"), "btnHelp", this);
    bottom->addWidget(load);
    bottom->addWidget(save);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(close);
    bottom->addWidget(help);
    root->addLayout(bottom);

    // The label shows the current row, which can move without a change of selection, for instance
    // with Ctrl and the arrow keys. Both signals are therefore connected.
    connect(lstFileList, &QListWidget::itemSelectionChanged, this, &TfrmBaseBatchFlt::updateCount);
    connect(lstFileList, &QListWidget::currentRowChanged, this, &TfrmBaseBatchFlt::updateCount);
    connect(chkCanErr, &QCheckBox::toggled, this, &TfrmBaseBatchFlt::chkCanErrClick);
    connect(add, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnAddClick);
    connect(del, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnDeleteClick);
    // Up and down share one slot and differ only in the step, -1 or 1.
    connect(up, &QPushButton::clicked, this, [this] {
        btnMoveClick(-1);
    });
    connect(down, &QPushButton::clicked, this, [this] {
        btnMoveClick(1);
    });
    connect(clear, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnClearClick);
    connect(all, &QPushButton::clicked, this, [this] {
        btnMarkAllClick(true);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        btnMarkAllClick(false);
    });
    connect(check, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnFltValidateClick);
    connect(load, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnLoadClick);
    connect(save, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnSaveClick);
    connect(ok, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnOKClick);
    // QDialog::reject ends in the virtual done, so this button also stores the last list.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TfrmBaseBatchFlt::btnHelpClick);
    // No signal has fired yet, so the enabled state of the edits and the count label are set by
    // hand once.
    chkCanErrClick();
    updateCount();
}

QString TfrmBaseBatchFlt::LastListFile() const
{
    return AppContext::current().appFile(m_kinds.lastList);
}

// ---------------------------------------------------------------- the list

void TfrmBaseBatchFlt::addEntry(const TFltProjectSet& entry)
{
    // Constructing the item with the list as parent appends it at once and gives the list
    // ownership.
    auto* item = new QListWidgetItem(entry.FileName, lstFileList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The check mark stands for CanErr, and CurrentList reads it back from here. Setting a check
    // state is also what makes Qt draw the box.
    item->setCheckState(entry.CanErr ? Qt::Checked : Qt::Unchecked);
}

void TfrmBaseBatchFlt::updateCount()
{
    // currentRow counts from 0 and is -1 without a current row: the third of five files shows
    // "3/5", an empty list "0/0".
    lblFileCount->setText(QStringLiteral("%1/%2").arg(lstFileList->currentRow() + 1).arg(lstFileList->count()));
}

void TfrmBaseBatchFlt::chkCanErrClick()
{
    // The edits are only disabled and keep their numbers, so switching the range on again brings
    // the former limits back.
    edtCanErr1->setEnabled(chkCanErr->isChecked());
    edtCanErr2->setEnabled(chkCanErr->isChecked());
}

bool TfrmBaseBatchFlt::LoadList(const QString& fileName, QString* error)
{
    // Reading goes into a local list first, so a failed load returns before any widget has
    // changed.
    TBatchList list;
    if (!TBatchListFile::Load(fileName, list, error)) {
        return false;
    }
    lstFileList->clear();
    for (const TFltProjectSet& entry : list.Projects) {
        addEntry(entry);
    }
    chkCanErr->setChecked(list.RangeOn);
    // With the range off in the file, the edits keep whatever they showed before; their values do
    // not count while the box is clear.
    if (list.RangeOn) {
        edtCanErr1->setValue(list.Min);
        edtCanErr2->setValue(list.Max);
    }
    updateCount();
    return true;
}

// Min and Max are filled in even while the range is off. CollectProjects sets them to 0 in that
// case, while SaveList and KeepLastList pass them on as shown.
TBatchList TfrmBaseBatchFlt::CurrentList() const
{
    TBatchList list;
    list.RangeOn = chkCanErr->isChecked();
    list.Min = edtCanErr1->value();
    list.Max = edtCanErr2->value();
    for (int i = 0; i < lstFileList->count(); ++i) {
        const QListWidgetItem* item = lstFileList->item(i);
        // The path as listed: trimmed, it could name another file.
        list.Projects.push_back({item->text(), item->checkState() == Qt::Checked});
    }
    return list;
}

bool TfrmBaseBatchFlt::SaveList(const QString& fileName)
{
    QString error;
    if (!TBatchListFile::Save(fileName, CurrentList(), &error)) {
        TShareFunc::WarningBox(error, this);
        return false;
    }
    return true;
}

QString TfrmBaseBatchFlt::CollectProjects()
{
    // Cleared before any check, so a refusal leaves an empty list behind and not the one accepted
    // by an earlier call.
    m_projects = {};
    if (lstFileList->count() == 0) {
        return QStringLiteral("对不起，请选择添加方案文件后再进行批量过滤！");
    }
    TBatchList list = CurrentList();
    // Edits left at, say, 8 and 3 while the box is clear go on as 0 and 0, so disabled controls
    // have no influence on the run.
    if (!list.RangeOn) {
        list.Min = 0;
        list.Max = 0;
    }
    const QString range = TBatchRange::Check(list.RangeOn, list.Min, list.Max);
    if (!range.isEmpty()) {
        return range;
    }
    // Each entry is tested whether marked or not, since the mark only concerns tolerance. The
    // first bad file ends the pass and is the one named in the message.
    for (const TFltProjectSet& p : list.Projects) {
        if (!QFileInfo(p.FileName).isFile()) {
            return QStringLiteral("方案文件不存在，请检查或删除后重试！\r\n") + p.FileName;
        }
        QString notEntry;
        if (!TBatchFltFactory::IsEntryFile(m_kinds.items, p.FileName, &notEntry)) {
            return QStringLiteral("该文件%1，请检查或删除后重试！\r\n").arg(notEntry) + p.FileName;
        }
    }
    // Assigned only after every check has passed, so a filled m_projects means a list that was
    // accepted as a whole.
    m_projects = list;
    return QString();
}

TBatchList TfrmBaseBatchFlt::BatchCheckList() const
{
    // This is the list last accepted by CollectProjects, not what the window shows now. Later
    // edits appear here only after another successful collection.
    return m_projects;
}

// ---------------------------------------------------------------- buttons

void TfrmBaseBatchFlt::btnAddClick()
{
    const QStringList files = SelectOpenFiles(m_kinds.itemFilter, TShareFunc::BetFolder());
    QStringList refused;
    QString notEntry;
    for (const QString& path : files) {
        if (path.isEmpty()) {
            continue;
        }
        // Only what the run can take: another file under the extension would run as nothing. (A
        // path that does not exist is listed; the run names it.)
        if (QFileInfo(path).isFile() && !TBatchFltFactory::IsEntryFile(m_kinds.items, path, &notEntry)) {
            refused.append(path);
            continue;
        }
        // A duplicate is allowed after a question. Each accepted path is added at once, so a path
        // repeated within the same selection is found too. The whole text has to match, so two
        // spellings of one path count as different files.
        if (!lstFileList->findItems(path, Qt::MatchExactly).isEmpty() &&
            TShareFunc::QuestionBox(QStringLiteral("该过滤方案文件已经存在，确实需要再次添加吗？\r\n") + path,
                                    Prompter::Yes | Prompter::No,
                                    Prompter::NoButton,
                                    this) != Prompter::Yes) {
            continue;
        }
        // New entries start unmarked; tolerance has to be ticked by the user.
        addEntry({path, false});
    }
    updateCount();
    if (!refused.isEmpty()) {
        TShareFunc::WarningBox(
            QStringLiteral("以下文件%1，未添加：\r\n").arg(notEntry) + refused.join(QStringLiteral("\r\n")), this);
    }
}

void TfrmBaseBatchFlt::btnDeleteClick()
{
    const QList<QListWidgetItem*> selected = lstFileList->selectedItems();
    for (QListWidgetItem* item : selected) {
        // Deleting a QListWidgetItem takes it out of its list. The loop runs over a separate list
        // of pointers, so shrinking the widget does not disturb it.
        delete item;
    }
    updateCount();
}

void TfrmBaseBatchFlt::btnMoveClick(int by)
{
    const int row = lstFileList->currentRow();
    const int to = row + by;
    // The row is tested on its own because without a current row, -1 plus a step of 1 gives 0,
    // which would pass as a target. Up from the first row gives -1 and down from the last gives
    // the count; both stop here.
    if (row < 0 || to < 0 || to >= lstFileList->count()) {
        return;
    }
    // takeItem hands over ownership and insertItem gives it back, so text and mark travel with the
    // item. The target needs no correction: moving row 2 down takes it out, the old row 3 slides
    // to 2, and inserting at 3 puts the item behind it.
    QListWidgetItem* item = lstFileList->takeItem(row);
    lstFileList->insertItem(to, item);
    // Several rows may have been selected. Clearing them leaves just the moved row selected, so a
    // following delete does not hit the others.
    lstFileList->clearSelection();
    lstFileList->setCurrentRow(to);
    updateCount();
}

void TfrmBaseBatchFlt::btnClearClick()
{
    if (lstFileList->count() == 0) {
        return;
    }
    if (TShareFunc::QuestionBox(QStringLiteral("确实要删除列表中的全部文件吗？\r\n备注：这些文件只是从列表中删除，"
                                               "不会被从硬盘删除！"),
                                Prompter::Yes | Prompter::No,
                                Prompter::NoButton,
                                this) == Prompter::Yes) {
        lstFileList->clear();
        updateCount();
    }
}

void TfrmBaseBatchFlt::btnMarkAllClick(bool marked)
{
    // Works on all rows, not just the selected ones.
    for (int i = 0; i < lstFileList->count(); ++i) {
        lstFileList->item(i)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfrmBaseBatchFlt::btnLoadClick()
{
    const QString file = SelectOpenFile(m_kinds.listFilter, TShareFunc::BetFolder());
    QString error;
    // An empty file name does nothing and shows no message. On a failed load the old list stays,
    // and only the reason is shown.
    if (!file.isEmpty() && !LoadList(file, &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfrmBaseBatchFlt::btnSaveClick()
{
    const QString file = SelectSaveFile(
        m_kinds.listFilter, TShareFunc::BetFolder(), BetEntry().issue + QStringLiteral("批量方案"), m_kinds.listExt);
    if (!file.isEmpty()) {
        SaveList(file);
    }
}

void TfrmBaseBatchFlt::btnFltValidateClick()
{
    // The check window can read its list through BatchCheckList, so m_projects must be filled
    // before that window opens by name.
    const QString message = CollectProjects();
    if (!message.isEmpty()) {
        TShareFunc::WarningBox(message, this);
        return;
    }
    TWindowOpeners::Open(QString::fromLatin1(m_kinds.checkWindow), this);
}

void TfrmBaseBatchFlt::btnOKClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString message = RunBatch();
    // Restored before the message box, which would otherwise appear under the wait cursor.
    // Override cursors form a stack, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    TShareFunc::InfoBox(message, this);
}

void TfrmBaseBatchFlt::btnHelpClick()
{
    TShareFunc::ShowHelp(LotteryState().HelpFile, kHelpContext);
}

QString TfrmBaseBatchFlt::RunBatch()
{
    const QString message = CollectProjects();
    if (!message.isEmpty()) {
        return message;
    }
    // The factory and the worker are locals, so nothing may use them once this method returns. The
    // factory is declared first and thus outlives the worker built on it.
    TBatchFltFactory batch(m_kinds.items);
    batch.SetList(m_projects);
    TBatchFltRun worker(batch);
    // Both callbacks are set before the thread starts. The stored functions are tested when the
    // worker calls them, so a window without listeners runs as well.
    worker.setLoadResult([this] {
        if (m_onResultChanged) {
            m_onResultChanged();
        }
    });
    worker.setBackupDone([this](bool backedUp) {
        if (m_onBackupDone) {
            m_onBackupDone(backedUp);
        }
    });
    TfrmProgress::RunThread(worker, {});
    return worker.message();
}

void TfrmBaseBatchFlt::done(int result)
{
    // Saving comes before the base class closes the dialog, so a warning box still has an open
    // window as its parent. This happens for every dialog result.
    KeepLastList();
    TfrmFileBase::done(result);
}

void TfrmBaseBatchFlt::KeepLastList()
{
    // Nobody asked to save: an entry the list file cannot hold costs only itself, and is named.
    TBatchList list = CurrentList();
    TArrFltProject kept;
    QStringList dropped;
    for (TFltProjectSet& entry : list.Projects) {
        // The reason is taken before the entry is moved from. Of three entries with one the file
        // cannot hold, two are written and the third is named in the box.
        const QString why = TBatchListFile::EntryProblem(entry);
        if (why.isEmpty()) {
            kept.push_back(std::move(entry));
        } else {
            dropped.append(why);
        }
    }
    list.Projects = std::move(kept);
    QString error;
    // A failed save shows only its own error. The dropped entries are named just when the others
    // were really written.
    if (!TBatchListFile::Save(LastListFile(), list, &error)) {
        TShareFunc::WarningBox(error, this);
    } else if (!dropped.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("以下文件没有保留在列表中，下次打开本窗口时不再列出：\r\n\r\n") +
                                   dropped.join(QStringLiteral("\r\n\r\n")),
                               this);
    }
}

// ---------------------------------------------------------------- the two windows

TfrmBatchFlt::TfrmBatchFlt(QWidget* parent)
    : TfrmBaseBatchFlt({QStringLiteral("投注方案文件(*.zcp)|*.zcp"),
                        QStringLiteral("批量方案过滤文件(*.zcb)|*.zcb"),
                        QStringLiteral("zcb"),
                        QStringLiteral("LastBat.tmp"),
                        QStringLiteral("过滤方案"),
                        TBatchCheckSource::BatchCheckName,
                        TBatchItems::Plans},
                       parent)
{
    // By now the base constructor has built the widgets and loaded the last list, so only the name
    // and title remain.
    setObjectName(QStringLiteral("frmBatchFlt"));
    setWindowTitle(QStringLiteral("批量方案过滤"));
}

// Works one level above the plan window: the ".zcb" lists saved there are the entries here. The
// braces fill FileKinds by position, so their order must follow the fields of the struct.
TfrmBatBatFlt::TfrmBatBatFlt(QWidget* parent)
    : TfrmBaseBatchFlt({QStringLiteral("批量方案过滤文件(*.zcb)|*.zcb"),
                        QStringLiteral("批量批量方案过滤文件(*.zbb)|*.zbb"),
                        QStringLiteral("zbb"),
                        QStringLiteral("LastBB.tmp"),
                        QStringLiteral("批量过滤方案"),
                        TBatchCheckSource::BatBatCheckName,
                        TBatchItems::Lists},
                       parent)
{
    setObjectName(QStringLiteral("frmBatBatFlt"));
    setWindowTitle(QStringLiteral("批量批量方案过滤"));
}
