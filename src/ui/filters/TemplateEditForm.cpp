/*
 * Edits the named templates of a media template file, with a list of names on the left and the
 * entries of one template in a grid on the right. The constructor only builds the widgets; load
 * fills the list, and each change of the current row leads through selectTemplate to showEntries.
 * Three fields tie this together: m_shown names the template in the grid, m_modified tells that
 * the grid has unsaved edits, and m_filling marks changes made by the code so that the signal
 * handlers ignore them. Switching, creating, renaming and closing first pass askSaveChanges, which
 * saves through saveCurrent and GridEntries.
 */
#include "ui/filters/TemplateEditForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/base/AppContext.h"
#include "engine/base/Prompter.h"
#include "engine/base/ShareFunc.h"
#include "ui/common/FormButtons.h"

namespace {

    // The values are grid column indexes, so their order has to match the header labels and the
    // column count of 3 set in the constructor.
    enum Column
    {
        KeyColumn,
        RangeColumn,
        TolColumn,
    };

    using FormButtons::button;

    // A cell that was never given an item has a null item and counts as empty.
    QString cellText(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text().trimmed() : QString();
    }

} // namespace

TfrmTemplateEdit::TfrmTemplateEdit(TMediaTemplateFile& file, const TShotBound& bound, QWidget* parent)
    : TfrmBase(parent)
    , m_file(file)
    , m_bound(bound)
{
    setObjectName(QStringLiteral("frmTemplateEdit"));
    setWindowTitle(file.Kind() == TTemplateKind::SuperMedia ? QStringLiteral("媒体过滤模板")
                                                            : QStringLiteral("媒体对比模板"));
    resize(720, 480);

    m_lstTemplate = new QListWidget(this);
    m_lstTemplate->setObjectName(QStringLiteral("lstTemplate"));
    m_lstTemplate->setMaximumWidth(220);
    m_btnNew = button(QStringLiteral("新建"), "btnNew", this);
    m_btnRename = button(QStringLiteral("改名"), "btnRename", this);
    m_btnDelete = button(QStringLiteral("删除"), "btnDelete", this);

    m_grdEntry = new QTableWidget(0, 3, this);
    m_grdEntry->setObjectName(QStringLiteral("grdEntry"));
    // The kind decides the first header and the separator in the hint: "~" for a comparison, "-"
    // otherwise. GridEntries names the same separators in its error text.
    const bool compare = file.Kind() == TTemplateKind::MediaCompare;
    m_grdEntry->setHorizontalHeaderLabels({compare ? QStringLiteral("媒体A|媒体B") : QStringLiteral("媒体名称"),
                                           QStringLiteral("范围"),
                                           QStringLiteral("容错范围")});
    m_grdEntry->horizontalHeader()->setSectionResizeMode(KeyColumn, QHeaderView::Stretch);
    m_grdEntry->verticalHeader()->hide();
    m_btnAddRow = button(QStringLiteral("添加"), "btnAddRow", this);
    m_btnDeleteRow = button(QStringLiteral("删除选中"), "btnDeleteRow", this);
    m_btnSave = button(QStringLiteral("保存"), "btnSave", this);
    m_btnClose = button(QStringLiteral("关闭"), "btnClose", this);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_btnNew);
    listButtons->addWidget(m_btnRename);
    listButtons->addWidget(m_btnDelete);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("模板："), this));
    left->addWidget(m_lstTemplate);
    left->addLayout(listButtons);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addWidget(m_btnAddRow);
    rowButtons->addWidget(m_btnDeleteRow);
    rowButtons->addStretch();
    // For a super media template with bounds 0 and 14 this reads "范围写作 最小-最大，数值 0 至 14".
    rowButtons->addWidget(new QLabel(QStringLiteral("范围写作 最小%1最大，数值 %2 至 %3")
                                         .arg(QChar(compare ? u'~' : u'-'))
                                         .arg(bound.Low)
                                         .arg(bound.High),
                                     this));
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("模板内容："), this));
    right->addWidget(m_grdEntry);
    right->addLayout(rowButtons);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_btnSave);
    bottom->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    connect(m_lstTemplate, &QListWidget::currentRowChanged, this, &TfrmTemplateEdit::selectTemplate);
    // itemChanged is sent for items set by code as well as for typing, hence the test of
    // m_filling. Once set, the flag stays set here; it is cleared elsewhere, for example after a
    // save.
    connect(m_grdEntry, &QTableWidget::itemChanged, this, [this] {
        m_modified = m_modified || !m_filling;
    });
    connect(m_btnNew, &QPushButton::clicked, this, &TfrmTemplateEdit::btnNewClick);
    connect(m_btnRename, &QPushButton::clicked, this, &TfrmTemplateEdit::btnRenameClick);
    connect(m_btnDelete, &QPushButton::clicked, this, &TfrmTemplateEdit::btnDeleteClick);
    connect(m_btnAddRow, &QPushButton::clicked, this, &TfrmTemplateEdit::btnAddRowClick);
    connect(m_btnDeleteRow, &QPushButton::clicked, this, &TfrmTemplateEdit::btnDeleteRowClick);
    connect(m_btnSave, &QPushButton::clicked, this, &TfrmTemplateEdit::btnSaveClick);
    connect(m_btnClose, &QPushButton::clicked, this, &TfrmTemplateEdit::reject);
}

TfrmTemplateEdit::~TfrmTemplateEdit() = default;

// The dialog stays open when the question is cancelled or when the save chosen there fails, so the
// edits in the grid are not lost.
void TfrmTemplateEdit::reject()
{
    if (askSaveChanges()) {
        TfrmBase::reject();
    }
}

// The flag keeps selectTemplate quiet while the old names go and the new ones come in. It is
// dropped before setCurrentRow, because that call's signal is what brings the first template into
// the grid.
void TfrmTemplateEdit::load()
{
    m_filling = true;
    m_lstTemplate->clear();
    m_lstTemplate->addItems(m_file.Templates());
    m_filling = false;
    m_lstTemplate->setCurrentRow(m_lstTemplate->count() > 0 ? 0 : -1);
    // Without templates the current row stays at -1 and no signal comes, so the grid is emptied
    // and its buttons disabled directly.
    if (m_lstTemplate->count() == 0) {
        showEntries(QString());
    }
}

// The name selected in the list. It can differ from m_shown for a moment: while the user switches
// templates, the list has already moved on and the grid has not.
QString TfrmTemplateEdit::currentName() const
{
    const QListWidgetItem* item = m_lstTemplate->currentItem();
    return item ? item->text() : QString();
}

void TfrmTemplateEdit::warn(const QString& text)
{
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Warning;
    msg.caption = QStringLiteral("系统提示");
    msg.text = text;
    msg.owner = this;
    AppContext::current().prompter().message(msg);
}

// When the user goes from A to B, the list already stands on B when the question about A is asked.
// Saving therefore goes by m_shown, which is still A, and the grid is refilled only after the
// answer.
void TfrmTemplateEdit::selectTemplate()
{
    if (m_filling || currentName() == m_shown) {
        return;
    }
    if (!askSaveChanges()) {
        // Back to the template whose changes are kept.
        m_filling = true;
        const auto found = m_lstTemplate->findItems(m_shown, Qt::MatchExactly);
        m_lstTemplate->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        m_filling = false;
        return;
    }
    showEntries(currentName());
}

// The one place that fills the grid, and it resets the state with it: m_shown takes the new name
// and m_modified is cleared. Unsaved edits are overwritten without a question, so callers settle
// them first. An empty name gives an empty, disabled grid, leaving only the commands that need no
// template.
void TfrmTemplateEdit::showEntries(const QString& name)
{
    m_filling = true;
    const QList<TTemplateEntry> entries = name.isEmpty() ? QList<TTemplateEntry>() : m_file.Entries(name);
    // Setting the row count first makes room for the items and cuts off surplus rows of the
    // template shown before. The grid owns the items put into it and deletes those they replace.
    m_grdEntry->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const TTemplateEntry& e = entries[r];
        m_grdEntry->setItem(r, KeyColumn, new QTableWidgetItem(e.Key));
        m_grdEntry->setItem(
            r,
            RangeColumn,
            new QTableWidgetItem(TMediaTemplateFile::FormatRange(m_file.Kind(), e.RangeMin, e.RangeMax)));
        m_grdEntry->setItem(
            r, TolColumn, new QTableWidgetItem(TMediaTemplateFile::FormatRange(m_file.Kind(), e.TolMin, e.TolMax)));
    }
    // The flag covers the setItem calls above, whose signals would otherwise mark a freshly shown
    // template as modified.
    m_filling = false;
    m_shown = name;
    m_modified = false;
    const bool any = !name.isEmpty();
    m_grdEntry->setEnabled(any);
    m_btnRename->setEnabled(any);
    m_btnDelete->setEnabled(any);
    m_btnAddRow->setEnabled(any);
    m_btnDeleteRow->setEnabled(any);
    m_btnSave->setEnabled(any);
}

// Reads the rows from top to bottom and stops at the first bad one, naming it by its number
// counted from 1. entries is written only when every row has passed, so on failure the caller's
// list is unchanged. error must not be null. A grid without rows is valid and gives an empty list.
bool TfrmTemplateEdit::GridEntries(QList<TTemplateEntry>& entries, QString* error) const
{
    QList<TTemplateEntry> result;
    const TTemplateKind kind = m_file.Kind();
    // Both ends of the bound are allowed values.
    const auto inBounds = [this](int v) {
        return v >= m_bound.Low && v <= m_bound.High;
    };
    for (int r = 0; r < m_grdEntry->rowCount(); ++r) {
        TTemplateEntry e;
        e.Key = cellText(m_grdEntry, r, KeyColumn);
        const QString where = QStringLiteral("第 %1 行：").arg(r + 1);
        QString reason;
        if (!TMediaTemplateFile::CheckName(e.Key, &reason)) {
            *error = where + reason;
            return false;
        }
        if (kind == TTemplateKind::MediaCompare) {
            // "A|B" gives two names and passes; "A|B|C" gives three parts and "A|" an empty second
            // one, so both are refused. The parts are used for this test only, and the key is
            // stored as typed apart from spaces at its ends.
            const QStringList names = e.Key.split(u'|');
            if (names.size() != 2 || names[0].trimmed().isEmpty() || names[1].trimmed().isEmpty()) {
                *error = where + QStringLiteral("请写成“媒体A|媒体B”。");
                return false;
            }
        }
        const QString range = cellText(m_grdEntry, r, RangeColumn);
        const QString tol = cellText(m_grdEntry, r, TolColumn);
        // Parsing fills the four numbers of e, which the tests below depend on, so the form has to
        // be checked before the bounds and the order.
        if (!TMediaTemplateFile::ParseRange(kind, range, e.RangeMin, e.RangeMax) ||
            !TMediaTemplateFile::ParseRange(kind, tol, e.TolMin, e.TolMax)) {
            *error = where + QStringLiteral("范围请写成 最小%1最大，例如 %2。")
                                 .arg(QChar(kind == TTemplateKind::SuperMedia ? u'-' : u'~'))
                                 .arg(TMediaTemplateFile::FormatRange(kind, m_bound.RangeMin, m_bound.RangeMax));
            return false;
        }
        if (!inBounds(e.RangeMin) || !inBounds(e.RangeMax) || !inBounds(e.TolMin) || !inBounds(e.TolMax)) {
            *error = where + QStringLiteral("数值必须在 %1 至 %2 之间。").arg(m_bound.Low).arg(m_bound.High);
            return false;
        }
        // RangeOrderError returns an empty text for a range in order. The tolerance is looked at
        // only when the main range is fine, so a row reports one reason at a time.
        QString reversed = TShareFunc::RangeOrderError(QStringLiteral("范围"), e.RangeMin, e.RangeMax);
        if (reversed.isEmpty()) {
            reversed = TShareFunc::RangeOrderError(QStringLiteral("容错范围"), e.TolMin, e.TolMax);
        }
        if (!reversed.isEmpty()) {
            *error = where + reversed;
            return false;
        }
        result.append(e);
    }
    entries = result;
    return true;
}

// Nothing is passed to the file unless the whole grid is valid. The template is saved under
// m_shown and not under the list's current name, which may already be another one. After a failure
// m_modified stays set, so the question comes again at the next attempt to leave.
bool TfrmTemplateEdit::saveCurrent()
{
    QList<TTemplateEntry> entries;
    QString error;
    if (!GridEntries(entries, &error) || !m_file.SaveTemplate(m_shown, entries, &error)) {
        warn(error);
        return false;
    }
    m_modified = false;
    return true;
}

// True means the caller may go on. That is the case when there is nothing to save, when the user
// answers No, and when Yes leads to a successful save. A failed save counts like Cancel, so the
// caller stops and the user can correct the row.
bool TfrmTemplateEdit::askSaveChanges()
{
    if (!m_modified || m_shown.isEmpty()) {
        return true;
    }
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Question;
    msg.caption = QStringLiteral("系统提示");
    msg.text = QStringLiteral("模板“%1”已经修改，要保存吗？").arg(m_shown);
    msg.buttons = Prompter::Yes | Prompter::No | Prompter::Cancel;
    msg.defaultButton = Prompter::Yes;
    msg.owner = this;
    switch (AppContext::current().prompter().message(msg)) {
    case Prompter::Yes:
        return saveCurrent();
    case Prompter::No:
        m_modified = false;
        return true;
    // Cancel and whatever other answer the prompter gives keep the edits and stop the caller.
    default:
        return false;
    }
}

// Pending edits are settled before the name is asked for, so selecting the new row at the end does
// not bring up the question a second time.
void TfrmTemplateEdit::btnNewClick()
{
    if (!askSaveChanges()) {
        return;
    }
    Prompter::InputRequest request;
    request.caption = QStringLiteral("新建模板");
    request.prompt = QStringLiteral("模板名称：");
    request.owner = this;
    const std::optional<QString> name = AppContext::current().prompter().inputText(request);
    if (!name) {
        return;
    }
    QString error;
    if (!TMediaTemplateFile::CheckName(*name, &error)) {
        warn(error);
        return;
    }
    const QString trimmed = name->trimmed();
    // Letter case does not make a name different: with "Abc" in the file, "abc" is refused here.
    if (m_file.Templates().contains(trimmed, Qt::CaseInsensitive)) {
        warn(QStringLiteral("模板“%1”已经存在。").arg(trimmed));
        return;
    }
    // The empty template goes into the file before the list shows it, so a refused save leaves no
    // row without a template behind it.
    if (!m_file.SaveTemplate(trimmed, {}, &error)) {
        warn(error);
        return;
    }
    m_lstTemplate->addItem(trimmed);
    // Selecting the row sends the signal that shows the new template, empty, in the grid.
    m_lstTemplate->setCurrentRow(m_lstTemplate->count() - 1);
}

// The grid is not filled again, because a rename leaves the entries as they are; only the file,
// the list text and m_shown change. An unchanged name, compared after trimming, ends the command
// before the file is touched.
void TfrmTemplateEdit::btnRenameClick()
{
    const QString from = currentName();
    if (from.isEmpty() || !askSaveChanges()) {
        return;
    }
    Prompter::InputRequest request;
    request.caption = QStringLiteral("模板改名");
    request.prompt = QStringLiteral("新的模板名称：");
    request.value = from;
    request.owner = this;
    const std::optional<QString> name = AppContext::current().prompter().inputText(request);
    if (!name || name->trimmed() == from) {
        return;
    }
    QString error;
    if (!m_file.RenameTemplate(from, name->trimmed(), &error)) {
        warn(error);
        return;
    }
    m_filling = true;
    m_lstTemplate->currentItem()->setText(name->trimmed());
    m_filling = false;
    // Has to follow the rename, since saveCurrent writes under m_shown and would otherwise save to
    // the old name.
    m_shown = name->trimmed();
}

// Does not ask about unsaved edits, because they go away with the template. No is the default
// answer.
void TfrmTemplateEdit::btnDeleteClick()
{
    const QString name = currentName();
    if (name.isEmpty()) {
        return;
    }
    Prompter::Message msg;
    msg.icon = Prompter::Icon::Question;
    msg.caption = QStringLiteral("系统提示");
    msg.text = QStringLiteral("要删除模板“%1”吗？").arg(name);
    msg.buttons = Prompter::Yes | Prompter::No;
    msg.defaultButton = Prompter::No;
    msg.owner = this;
    if (AppContext::current().prompter().message(msg) != Prompter::Yes) {
        return;
    }
    QString error;
    if (!m_file.RemoveTemplate(name, &error)) {
        warn(error);
        return;
    }
    // Both are reset before the row is taken out, because that moves the current row and so calls
    // selectTemplate. With the flag still set, it would offer to save the template just removed.
    m_modified = false;
    m_shown.clear();
    delete m_lstTemplate->takeItem(m_lstTemplate->currentRow());
    // Needed when the last template goes: the current name and m_shown are then both empty,
    // selectTemplate returns early, and this call clears and disables the grid.
    showEntries(currentName());
}

// The new row starts with an empty key and the default ranges of m_bound, written in the form
// GridEntries parses. The key cell becomes current, ready to be filled in.
void TfrmTemplateEdit::btnAddRowClick()
{
    const int row = m_grdEntry->rowCount();
    m_grdEntry->insertRow(row);
    const TTemplateKind kind = m_file.Kind();
    m_grdEntry->setItem(row, KeyColumn, new QTableWidgetItem(QString()));
    m_grdEntry->setItem(
        row,
        RangeColumn,
        new QTableWidgetItem(TMediaTemplateFile::FormatRange(kind, m_bound.RangeMin, m_bound.RangeMax)));
    m_grdEntry->setItem(
        row, TolColumn, new QTableWidgetItem(TMediaTemplateFile::FormatRange(kind, m_bound.TolMin, m_bound.TolMax)));
    m_grdEntry->setCurrentCell(row, KeyColumn);
    m_modified = true;
}

void TfrmTemplateEdit::btnDeleteRowClick()
{
    const int row = m_grdEntry->currentRow();
    if (row >= 0) {
        m_grdEntry->removeRow(row);
        // Removing a row sends no itemChanged, so the change is recorded by hand.
        m_modified = true;
    }
}

// The result can be ignored, since saveCurrent shows its own warning and leaves the grid as it is.
void TfrmTemplateEdit::btnSaveClick()
{
    if (!m_shown.isEmpty()) {
        saveCurrent();
    }
}
