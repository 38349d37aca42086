/*
 * Lets the user edit the list of registered plug-ins in a grid and writes it back only on "确定".
 * The mode picks the plug-in kind, and the kind decides what TPluginRegistry reads and writes and
 * which folder and file filter are offered, so the mode has to be set before the list is loaded.
 * Between loading and saving, the grid is the only store: additions, deletions and moves change
 * its rows, and Rows turns them back into records for saving. Changes of the current row lead to
 * showCurrentPath, which keeps the path field and the edit buttons in step.
 */
#include "ui/shell/DllFltManageForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/AppContext.h"
#include "engine/base/LotteryState.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"

namespace {

    // The help page of the manager.
    constexpr int DllFltHelpContext = 2004;

    using FormButtons::wideButton;

    QToolButton* arrow(const char* name, Qt::ArrowType type, const QString& tip, QWidget* parent)
    {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1StringView(name));
        b->setArrowType(type);
        b->setToolTip(tip);
        b->setFixedSize(28, 28);
        return b;
    }

} // namespace

TfrmDllFltManage::TfrmDllFltManage(QWidget* parent)
    : TfrmFileBase(parent)
{
    setObjectName(QStringLiteral("frmDllFltManage"));
    setWindowTitle(QStringLiteral("过滤插件管理器"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    sgrdDllFlt = new QTableWidget(0, 4, this);
    sgrdDllFlt->setObjectName(QStringLiteral("sgrdDllFlt"));
    sgrdDllFlt->setHorizontalHeaderLabels({QStringLiteral(" 插件名称"),
                                           QStringLiteral(" 版本号"),
                                           QStringLiteral("   开发商"),
                                           QStringLiteral("文件名")});
    sgrdDllFlt->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgrdDllFlt->setSelectionMode(QAbstractItemView::SingleSelection);
    sgrdDllFlt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgrdDllFlt->verticalHeader()->setVisible(false);
    sgrdDllFlt->verticalHeader()->setDefaultSectionSize(22);
    sgrdDllFlt->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sgrdDllFlt->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    sgrdDllFlt->setColumnWidth(ColVersion, 60);
    sgrdDllFlt->setColumnWidth(ColAuthor, 140);
    // The path stays in the grid as hidden row data, so it moves and disappears with its row, and
    // Rows can read it back when saving.
    sgrdDllFlt->setColumnHidden(ColFileName, true);
    sgrdDllFlt->setMinimumSize(440, 200);

    edtDllFilename = new QLineEdit(this);
    edtDllFilename->setObjectName(QStringLiteral("edtDllFilename"));
    edtDllFilename->setReadOnly(true);

    btnAdd = wideButton("btnAdd", QStringLiteral("添加"), this);
    btnDelete = wideButton("btnDelete", QStringLiteral("删除"), this);
    btnUp = arrow("btnUp", Qt::UpArrow, QStringLiteral("上移"), this);
    btnDown = arrow("btnDown", Qt::DownArrow, QStringLiteral("下移"), this);
    QPushButton* btnOK = wideButton("btnOK", QStringLiteral("确定"), this);
    // Enter triggers "确定", which saves before it closes.
    btnOK->setDefault(true);
    QPushButton* btnCancel = wideButton("btnCancel", QStringLiteral("取消"), this);
    QPushButton* btnHelp = wideButton("btnHelp", QStringLiteral("帮助"), this);

    auto* side = new QVBoxLayout;
    side->addWidget(btnAdd);
    side->addWidget(btnDelete);
    side->addSpacing(12);
    auto* arrows = new QHBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(btnUp);
    arrows->addWidget(btnDown);
    arrows->addStretch(1);
    side->addLayout(arrows);
    side->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(sgrdDllFlt, 1);
    top->addLayout(side);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("文件名："), this));
    file->addWidget(edtDllFilename, 1);

    auto* note = new QLabel(QStringLiteral("注意：新添加的过滤插件在软件重新启动后生效。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(file);
    layout->addLayout(buttons);
    resize(600, 380);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmDllFltManage::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmDllFltManage::btnDeleteClick);
    connect(btnUp, &QToolButton::clicked, this, [this] {
        moveRow(-1);
    });
    connect(btnDown, &QToolButton::clicked, this, [this] {
        moveRow(1);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmDllFltManage::btnOKClick);
    // Cancelling needs no undo, since edits touch only the grid until SaveList runs.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] {
        TShareFunc::ShowHelp(LotteryState().HelpFile, DllFltHelpContext);
    });
    // Connected after the buttons and the path field exist, because the slot uses them. Qt lets
    // the slot ignore the four cell numbers the signal carries; showCurrentPath asks the grid for
    // its current row instead.
    connect(sgrdDllFlt, &QTableWidget::currentCellChanged, this, &TfrmDllFltManage::showCurrentPath);
}

TfrmDllFltManage::~TfrmDllFltManage() = default;

// The mode goes in before LoadList, since Kind() selects the section to read. The dialog lives on
// the stack, so its grid is gone when this returns and only what SaveList wrote remains.
bool TfrmDllFltManage::Execute(int mode, QWidget* parent)
{
    TfrmDllFltManage form(parent);
    form.SetMode(mode);
    form.LoadList();
    return form.exec() == QDialog::Accepted;
}

void TfrmDllFltManage::SetMode(int mode)
{
    // Values other than 1 fall back to filter plug-ins, so 0, 2 and -1 all give mode 0. The rows
    // already in the grid are not reloaded; LoadList has to follow a change of mode.
    m_mode = mode == 1 ? 1 : 0;
}

int TfrmDllFltManage::Mode() const
{
    return m_mode;
}

TPluginKind TfrmDllFltManage::Kind() const
{
    return m_mode == 1 ? TPluginKind::Function : TPluginKind::Filter;
}

// Fills all four cells of an existing row. The table owns the items and deletes the ones they
// replace, so the same call serves for new rows, replacements and swaps. Other methods read cells
// without a null check and depend on rows being filled completely here.
void TfrmDllFltManage::setRow(int row, const TDllFltInfo& info)
{
    // The order must match the Column enum, because the column number is the index into this
    // array.
    const QString texts[] = {info.Name, info.Version, info.Author, info.FileName};
    for (int column = ColName; column <= ColFileName; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        // The name cell shows the full library path as its tip, since the path column itself is
        // hidden; the other cells repeat their own text, which helps when a column cuts it off.
        item->setToolTip(column == ColName ? TPluginRegistry::FullPath(info.FileName) : texts[column]);
        sgrdDllFlt->setItem(row, column, item);
    }
}

// Compares names exactly, including case, and gives the first match or -1.
int TfrmDllFltManage::findRow(const QString& name) const
{
    for (int row = 0; row < sgrdDllFlt->rowCount(); ++row) {
        if (sgrdDllFlt->item(row, ColName)->text() == name) {
            return row;
        }
    }
    return -1;
}

void TfrmDllFltManage::LoadList()
{
    const QList<TDllFltInfo> rows = TPluginRegistry::Read(Kind());
    // A reload needs no clearing first: surplus rows are cut off here and setRow replaces the
    // cells of those that stay.
    sgrdDllFlt->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        setRow(row, rows[row]);
    }
    if (!rows.isEmpty()) {
        sgrdDllFlt->setCurrentCell(0, ColName);
    }
    // Called directly because an empty section, or a current cell that was already the first one,
    // raises no change signal and would leave an old path and old button states.
    showCurrentPath();
}

// Builds the records from the cell texts, so the order of the result is the order in the grid. The
// fields must be given in the order TDllFltInfo declares them.
QList<TDllFltInfo> TfrmDllFltManage::Rows() const
{
    QList<TDllFltInfo> rows;
    for (int row = 0; row < sgrdDllFlt->rowCount(); ++row) {
        rows.append({sgrdDllFlt->item(row, ColName)->text(),
                     sgrdDllFlt->item(row, ColVersion)->text(),
                     sgrdDllFlt->item(row, ColAuthor)->text(),
                     sgrdDllFlt->item(row, ColFileName)->text()});
    }
    return rows;
}

bool TfrmDllFltManage::SaveList()
{
    QString error;
    // Kind() picks the section to rewrite, so the mode must still be the one the rows were loaded
    // with.
    if (!TPluginRegistry::Write(Kind(), Rows(), &error)) {
        TShareFunc::WarningBox(QStringLiteral("对不起，插件设置保存失败！\r\n") + error, this);
        return false;
    }
    return true;
}

TDllFltInfo TfrmDllFltManage::GetDllInfo(const QString& fileName, TPluginKind kind, QWidget* owner)
{
    QString error;
    const TDllFltInfo info = TPluginRegistry::GetDllInfo(fileName, kind, &error);
    if (!error.isEmpty()) {
        TShareFunc::InfoBox(error, owner);
    }
    return info;
}

// Handles the files one by one: a refused file costs a message box and is skipped, and the rest
// still go in. Two chosen files with the same plug-in name end up in one row holding the later
// one, yet both are counted, so the result can exceed the number of new rows.
int TfrmDllFltManage::AddFiles(const QStringList& files)
{
    int added = 0;
    for (const QString& file : files) {
        QString error;
        TDllFltInfo info = TPluginRegistry::GetDllInfo(file, Kind(), &error);
        if (!error.isEmpty()) {
            TShareFunc::InfoBox(error, this);
            continue;
        }
        if (!TPluginRegistry::IsValidName(info.Name)) {
            TShareFunc::InfoBox(QStringLiteral("对不起，您所选择的不是正确的过滤插件文件！"), this);
            continue;
        }
        // Converted before setRow, which stores this form in the hidden column and expands it
        // again with FullPath for the tip.
        info.FileName = TPluginRegistry::StoredPath(info.FileName);
        // A plug-in of the same name is the same plug-in, perhaps a newer version of it: one key.
        int row = findRow(info.Name);
        if (row < 0) {
            row = sgrdDllFlt->rowCount();
            sgrdDllFlt->insertRow(row);
        }
        setRow(row, info);
        sgrdDllFlt->setCurrentCell(row, ColName);
        ++added;
    }
    // Replacing the row that is already current does not change the current cell, so no signal
    // comes and the new path has to be shown from here.
    showCurrentPath();
    return added;
}

void TfrmDllFltManage::btnAddClick()
{
    // The plug-in folder is where plug-ins must lie: open it, made when missing.
    const QString folder = TPluginRegistry::Folder(Kind());
    QDir().mkpath(folder);
    const QStringList files = SelectOpenFiles(TPluginRegistry::FileFilter(Kind()), folder);
    // With no file chosen the grid and its current row stay as they are.
    if (!files.isEmpty()) {
        AddFiles(files);
    }
}

void TfrmDllFltManage::btnDeleteClick()
{
    const int row = sgrdDllFlt->currentRow();
    if (row < 0) {
        return;
    }
    sgrdDllFlt->removeRow(row);
    if (sgrdDllFlt->rowCount() > 0) {
        // Selects the row that moved up into the gap, or the new last row. With three rows,
        // deleting row 0 gives min(0, 1) = 0, and deleting row 2 gives min(2, 1) = 1.
        sgrdDllFlt->setCurrentCell(std::min(row, sgrdDllFlt->rowCount() - 1), ColName);
    }
    // Needed when the last remaining row was deleted, and when the row number stayed the same
    // while its content changed.
    showCurrentPath();
}

void TfrmDllFltManage::moveRow(int step)
{
    const int row = sgrdDllFlt->currentRow();
    const int other = row + step;
    // Both ends are checked, and so is the row itself: without a current row, -1 + 1 would give 0
    // and pass for a valid neighbour.
    if (row < 0 || other < 0 || other >= sgrdDllFlt->rowCount()) {
        return;
    }
    // A copy taken before either row is written; setRow deletes the old items, so reading the
    // second row from the grid afterwards would give the first one's new content twice.
    const QList<TDllFltInfo> rows = Rows();
    setRow(row, rows[other]);
    setRow(other, rows[row]);
    // The selection follows the moved plug-in, so repeated clicks carry the same one further. The
    // change of current cell also updates the arrows.
    sgrdDllFlt->setCurrentCell(other, ColName);
}

void TfrmDllFltManage::btnOKClick()
{
    // A failed save leaves the dialog open with its rows intact, so the user can try again or
    // cancel.
    if (SaveList()) {
        accept();
    }
}

void TfrmDllFltManage::showCurrentPath()
{
    const int row = sgrdDllFlt->currentRow();
    // Having no current row and having a row whose cell is not filled yet both give null, and the
    // path field is then emptied.
    const QTableWidgetItem* item = row >= 0 ? sgrdDllFlt->item(row, ColFileName) : nullptr;
    edtDllFilename->setText(item ? QDir::toNativeSeparators(TPluginRegistry::FullPath(item->text())) : QString());
    btnDelete->setEnabled(row >= 0);
    btnUp->setEnabled(row > 0);
    // Of three rows, row 0 allows only down, row 1 both ways and row 2 only up, as 2 + 1 is not
    // below 3. Without a current row both arrows are off.
    btnDown->setEnabled(row >= 0 && row + 1 < sgrdDllFlt->rowCount());
}
