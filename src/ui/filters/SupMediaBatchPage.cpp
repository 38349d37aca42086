/*
 * Keeps a list of media filter files with an optional total tolerance, and runs or checks them as
 * one batch. The list and the tolerance boxes are the state itself: Files and TotalTol read them
 * each time they are needed, and saving, filtering and checking build on these two. Those commands
 * first pass toleranceInOrder, so a reversed range stops them before anything is written or
 * replaced. Filtering and checking then call fillFilterList, which puts the batch in place of the
 * context's filters, before they hand over to the run hooks.
 */
#include "ui/filters/SupMediaBatchPage.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/ShareFunc.h"
#include "filters/shared/SupMediaBatch.h"
#include "ui/common/FilterRunHooks.h"
#include "ui/common/FltBaseForm.h"
#include "ui/common/FormButtons.h"
#include "ui/common/RangeInput.h"
#include "ui/common/WaitCursor.h"

namespace {

    using FormButtons::button;

    // Starts disabled, because the tolerance box starts unchecked; chkPLMTClick switches both
    // fields. QSpinBox clamps to its range, so a loaded value of 200000 would show as 100000.
    QSpinBox* batchSpinEdit(const char* name, QWidget* parent)
    {
        auto* e = new QSpinBox(parent);
        e->setObjectName(QLatin1StringView(name));
        e->setRange(0, 100000);
        e->setMinimumWidth(72);
        e->setEnabled(false);
        return e;
    }

} // namespace

// The page keeps a reference to the owner and uses it for file dialogs, warnings and the panel, so
// the owner has to outlive it.
TfraSupMediaBatch::TfraSupMediaBatch(TfrmFltBase& owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("tabBatFlt"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* left = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("超级媒体过滤文件："), this));
    head->addStretch(1);
    m_lblFileCount = new QLabel(this);
    m_lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    head->addWidget(m_lblFileCount);
    left->addLayout(head);
    m_lstFltFiles = new QListWidget(this);
    m_lstFltFiles->setObjectName(QStringLiteral("lstFltFiles"));
    m_lstFltFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(m_lstFltFiles, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* btnAddFile = button(QStringLiteral("添加文件"), "btnAddFile", this);
    auto* btnDeleteFile = button(QStringLiteral("删除文件"), "btnDeleteFile", this);
    auto* btnClearFile = button(QStringLiteral("清空文件"), "btnClearFile", this);
    auto* btnOperate = button(QStringLiteral("操作列表"), "btnFileMenu", this);
    // setMenu does not take ownership, so the button is made the menu's parent to have it deleted
    // along with the button.
    auto* menu = new QMenu(btnOperate);
    menu->setObjectName(QStringLiteral("popFileList"));
    QAction* save = menu->addAction(QStringLiteral("保存条件"), this, &TfraSupMediaBatch::mnuSaveFltClick);
    save->setObjectName(QStringLiteral("mnuSaveFlt"));
    QAction* load = menu->addAction(QStringLiteral("导入条件"), this, &TfraSupMediaBatch::mnuLoadFltClick);
    load->setObjectName(QStringLiteral("mnuLoadFlt"));
    btnOperate->setMenu(menu);
    for (QPushButton* b : {btnAddFile, btnDeleteFile, btnClearFile, btnOperate}) {
        right->addWidget(b);
    }
    auto* note =
        new QLabel(QStringLiteral("[批量超级媒体过滤操作步骤]\n\n1、生成超级媒体过滤文件；\n"
                                  "2、将需要进行过滤的超级媒体过滤文件添加到左边的列表框；\n3、执行过滤操作。"),
                   this);
    note->setObjectName(QStringLiteral("lblBatNote"));
    note->setWordWrap(true);
    note->setFrameShape(QFrame::StyledPanel);
    note->setMargin(6);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setFixedWidth(200);
    right->addSpacing(12);
    right->addWidget(note);
    right->addStretch(1);
    layout->addLayout(right);

    connect(btnAddFile, &QPushButton::clicked, this, &TfraSupMediaBatch::btnAddFileClick);
    connect(btnDeleteFile, &QPushButton::clicked, this, &TfraSupMediaBatch::btnDeleteFileClick);
    connect(btnClearFile, &QPushButton::clicked, this, &TfraSupMediaBatch::btnClearFileClick);
    connect(m_lstFltFiles, &QListWidget::currentRowChanged, this, &TfraSupMediaBatch::lstFltFilesClick);

    // The panel's widgets are created here, and TotalTol and toleranceInOrder read them without a
    // null test, so this has to happen before either is called.
    m_pnlPLMT = createToolPanel();
    updateCounter();
}

TfraSupMediaBatch::~TfraSupMediaBatch() = default;

QWidget* TfraSupMediaBatch::createToolPanel()
{
    // Placed by the owner under the pages, so not a child of the page.
    auto* panel = new QWidget(&m_owner);
    panel->setObjectName(QStringLiteral("pnlPLMT"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chkPLMT = new QCheckBox(panel);
    m_chkPLMT->setObjectName(QStringLiteral("chkPLMT"));
    m_chkPLMT->setToolTip(QStringLiteral("启用批量容错"));
    m_edtPLMTMin = batchSpinEdit("edtPLMTMin", panel);
    m_edtPLMTMax = batchSpinEdit("edtPLMTMax", panel);
    layout->addWidget(m_chkPLMT);
    layout->addWidget(m_edtPLMTMin);
    layout->addWidget(new QLabel(QStringLiteral("≤本级容错≤"), panel));
    layout->addWidget(m_edtPLMTMax);
    layout->addStretch(1);
    m_btnSupMTFlt = button(QStringLiteral("过 滤"), "btnSupMTFlt", panel);
    m_btnSupMTFlt->setDefault(true);
    m_btnBatValidate = button(QStringLiteral("批量校验"), "btnBatValidate", panel);
    auto* btnClose = button(QStringLiteral("关 闭"), "btnBatClose", panel);
    for (QPushButton* b : {m_btnSupMTFlt, m_btnBatValidate, btnClose}) {
        layout->addWidget(b);
    }
    panel->hide();

    connect(m_chkPLMT, &QCheckBox::clicked, this, &TfraSupMediaBatch::chkPLMTClick);
    connect(m_btnSupMTFlt, &QPushButton::clicked, this, &TfraSupMediaBatch::btnSupMTFltClick);
    connect(m_btnBatValidate, &QPushButton::clicked, this, &TfraSupMediaBatch::btnBatValidateClick);
    connect(btnClose, &QPushButton::clicked, &m_owner, &QDialog::reject);
    return panel;
}

// Returns the paths from top to bottom. The item text is the path itself, so an item must not be
// given a shortened or decorated text for display.
QStringList TfraSupMediaBatch::Files() const
{
    QStringList files;
    files.reserve(m_lstFltFiles->count());
    for (int i = 0; i < m_lstFltFiles->count(); ++i) {
        files.append(m_lstFltFiles->item(i)->text());
    }
    return files;
}

// While the box is off the two numbers are not tested, so a reversed pair left in the disabled
// fields does not block a command.
bool TfraSupMediaBatch::toleranceInOrder()
{
    return !m_chkPLMT->isChecked() ||
           TRangeInput::Accept(QStringLiteral("本级容错"), m_edtPLMTMin->value(), m_edtPLMTMax->value(), m_edtPLMTMin);
}

TTotalTol TfraSupMediaBatch::TotalTol() const
{
    if (!m_chkPLMT->isChecked()) {
        return {};
    }
    return {true, m_edtPLMTMin->value(), m_edtPLMTMax->value()};
}

// Both adding and loading files go through here, so the list takes no path that CanStore rejects.
// Blank entries are dropped silently, while the other rejected ones are gathered into one warning
// after the loop. Duplicates are not looked for: a file added twice is listed twice and handed on
// twice.
void TfraSupMediaBatch::appendFiles(const QStringList& files)
{
    QStringList refused;
    for (const QString& file : files) {
        if (TSupMediaBatch::CanStore(file)) {
            m_lstFltFiles->addItem(file.trimmed());
        } else if (!file.trimmed().isEmpty()) {
            refused.append(file);
        }
    }
    if (!refused.isEmpty()) {
        TShareFunc::WarningBox(QStringLiteral("以下文件的路径中含有“;”，不能加入批量过滤列表：\r\n") +
                                   refused.join(QStringLiteral("\r\n")),
                               &m_owner);
    }
}

// Shows the current row counted from 1 and the total, such as "3/5". With no current row
// currentRow() is -1, which gives "0/5".
void TfraSupMediaBatch::updateCounter()
{
    m_lblFileCount->setText(QStringLiteral("%1/%2").arg(m_lstFltFiles->currentRow() + 1).arg(m_lstFltFiles->count()));
}

void TfraSupMediaBatch::btnAddFileClick()
{
    appendFiles(m_owner.SelectOpenFiles(QStringLiteral("超级媒体文件(*.zsm)|*.zsm"), QString()));
    // New items do not have to move the current row, so the signal cannot be relied on to refresh
    // the total.
    updateCounter();
}

void TfraSupMediaBatch::btnDeleteFileClick()
{
    const QList<QListWidgetItem*> selected = m_lstFltFiles->selectedItems();
    for (QListWidgetItem* item : selected) {
        // The row is looked up anew for each item, since every removal shifts the rows below it.
        // takeItem hands the item to the caller, which therefore deletes it.
        delete m_lstFltFiles->takeItem(m_lstFltFiles->row(item));
    }
    // Deleting a row below the current one changes the total without a change of the current row,
    // so the counter is rewritten here.
    updateCounter();
}

void TfraSupMediaBatch::btnClearFileClick()
{
    m_lstFltFiles->clear();
    updateCounter();
}

void TfraSupMediaBatch::lstFltFilesClick()
{
    updateCounter();
}

// Refuses an empty list and a reversed tolerance before the owner is asked to save. Files and
// tolerance go into a single settings value, which mnuLoadFltClick takes apart again.
void TfraSupMediaBatch::mnuSaveFltClick()
{
    if (m_lstFltFiles->count() == 0) {
        TShareFunc::WarningBox(QStringLiteral("对不起，请先设置过滤条件！"), &m_owner);
        return;
    }
    if (!toleranceInOrder()) {
        return;
    }
    m_owner.SaveSettingsFile(TSupMediaBatch::SettingsKey(), TSupMediaBatch::ListValue(Files(), TotalTol()));
}

void TfraSupMediaBatch::mnuLoadFltClick()
{
    QString value;
    // A failed load or an empty value returns before the list is cleared, so the present batch
    // stays.
    if (!m_owner.LoadSettingsFile(TSupMediaBatch::SettingsKey(), value) || value.isEmpty()) {
        return;
    }
    QStringList files;
    TTotalTol total;
    TSupMediaBatch::ParseListValue(value, files, total);
    m_lstFltFiles->clear();
    // Paths from a file pass the same test as those picked by hand.
    appendFiles(files);
    m_chkPLMT->setChecked(total.Enabled);
    // With the tolerance off, the fields keep their earlier numbers, and TotalTol ignores them.
    if (total.Enabled) {
        m_edtPLMTMin->setValue(total.Min);
        m_edtPLMTMax->setValue(total.Max);
    }
    // setChecked does not send clicked, so the fields are enabled or disabled by this direct call.
    chkPLMTClick();
    updateCounter();
}

void TfraSupMediaBatch::chkPLMTClick()
{
    m_edtPLMTMin->setEnabled(m_chkPLMT->isChecked());
    m_edtPLMTMax->setEnabled(m_chkPLMT->isChecked());
}

// Const because the page itself does not change; the filter list it replaces belongs to the
// context.
void TfraSupMediaBatch::fillFilterList() const
{
    TSupMediaBatch::FillFilterList(FilterFactory(), Files(), TotalTol());
}

// The batch is in the context's list before the hook is called. A false result is reported as the
// main window's filter run being unavailable.
void TfraSupMediaBatch::btnSupMTFltClick()
{
    if (!toleranceInOrder()) {
        return;
    }
    fillFilterList();
    if (!TFilterRunHooks::RunFilterList(&m_owner)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，主窗口的过滤功能不可用，批量过滤取消！"), &m_owner);
    }
}

// Goes in a fixed order: fill the list, prepare the filters, drop the failed ones, open the check
// window. If preparing fails the command stops with a warning, and the context's list has by then
// already been replaced by the batch.
void TfraSupMediaBatch::btnBatValidateClick()
{
    if (!toleranceInOrder()) {
        return;
    }
    fillFilterList();
    const bool prepared = FilterFactory().PrepareAll();
    if (prepared) {
        // The files the user let go stay out of the check, which prepares its own copy.
        TWaitCursor wait;
        TSupMediaBatch::DropFailedFilters(FilterFactory());
    }
    if (!prepared) {
        TShareFunc::WarningBox(QStringLiteral("对不起，过滤条件设置错误，批量校验取消！"), &m_owner);
        return;
    }
    if (!TFilterRunHooks::ShowBatchMediaCheck(&m_owner)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，批量超媒过滤校验窗口不可用！"), &m_owner);
    }
}
