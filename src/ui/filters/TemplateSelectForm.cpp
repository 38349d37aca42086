/*
 * Shows the templates of a file beside a read-only grid of the current one's entries, and lets one
 * be chosen. The constructor only builds and connects the widgets; load must follow to fill them.
 * Each change of the current row refills the grid from the file, and the caller reads the choice
 * after the dialog is accepted.
 */
#include "ui/filters/TemplateSelectForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Keeps a reference to the file, not a copy, so the file must outlive the form.
TfrmTemplateSelect::TfrmTemplateSelect(const TMediaTemplateFile& file, QWidget* parent)
    : TfrmBase(parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("frmTemplateSelect"));
    setWindowTitle(QStringLiteral("选择模板"));
    resize(620, 420);

    m_lstTemplate = new QListWidget(this);
    m_lstTemplate->setObjectName(QStringLiteral("lstTemplate"));
    m_lstTemplate->setMaximumWidth(200);
    m_grdEntry = new QTableWidget(0, 3, this);
    m_grdEntry->setObjectName(QStringLiteral("grdEntry"));
    const bool compare = file.Kind() == TTemplateKind::MediaCompare;
    m_grdEntry->setHorizontalHeaderLabels({compare ? QStringLiteral("媒体A|媒体B") : QStringLiteral("媒体名称"),
                                           QStringLiteral("范围"),
                                           QStringLiteral("容错范围")});
    m_grdEntry->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grdEntry->verticalHeader()->hide();
    m_grdEntry->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdEntry->setSelectionMode(QAbstractItemView::NoSelection);
    m_btnOK = new QPushButton(QStringLiteral("确定"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("模板："), this));
    left->addWidget(m_lstTemplate);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("模板内容："), this));
    right->addWidget(m_grdEntry);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    // The stretch of 1 gives the grid the spare width when the form grows; the list stays at 200
    // pixels or less.
    lists->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    // The signal's row number is dropped, because showEntries asks the list for its current item.
    // A double click accepts just as the OK button does.
    connect(m_lstTemplate, &QListWidget::currentRowChanged, this, &TfrmTemplateSelect::showEntries);
    connect(m_lstTemplate, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmTemplateSelect::~TfrmTemplateSelect() = default;

void TfrmTemplateSelect::load()
{
    m_lstTemplate->clear();
    m_lstTemplate->addItems(m_file.Templates());
    // With templates, moving to row 0 already fills the grid through currentRowChanged. In an
    // empty file the row stays at -1 and no signal comes, so the direct call below brings the grid
    // up to date.
    m_lstTemplate->setCurrentRow(m_lstTemplate->count() > 0 ? 0 : -1);
    // Without a template OK is disabled, and there is no item to double-click, so the form can't
    // be accepted with nothing to return.
    m_btnOK->setEnabled(m_lstTemplate->count() > 0);
    showEntries();
}

QString TfrmTemplateSelect::SelectedTemplate() const
{
    const QListWidgetItem* item = m_lstTemplate->currentItem();
    return item ? item->text() : QString();
}

void TfrmTemplateSelect::showEntries()
{
    const QList<TTemplateEntry> entries = m_file.Entries(SelectedTemplate());
    // The row count is set first because setItem needs an existing cell. The table owns the items
    // and deletes the one it replaces, so refilling leaks nothing.
    m_grdEntry->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const TTemplateEntry& e = entries[r];
        m_grdEntry->setItem(r, 0, new QTableWidgetItem(e.Key));
        m_grdEntry->setItem(
            r, 1, new QTableWidgetItem(TMediaTemplateFile::FormatRange(m_file.Kind(), e.RangeMin, e.RangeMax)));
        m_grdEntry->setItem(
            r, 2, new QTableWidgetItem(TMediaTemplateFile::FormatRange(m_file.Kind(), e.TolMin, e.TolMax)));
    }
}
