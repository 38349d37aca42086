/*
 * Lays out a filter editor in three parts side by side: the condition entry, the button column and
 * a tree view over the list model, with the count label and a hidden seven-column table beneath
 * the view. ReloadColumns hands the model the column titles and a callback that asks ListCell for
 * the text, so a descendant changes the view by overriding ListColumns and ListCell together. In
 * this class the two give one column holding the unchanged line.
 */
#include "ui/common/SupFltBase2Form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/common/ConditionListModel.h"

TfrmSupFltBase2::TfrmSupFltBase2(QWidget* parent)
    : TfrmConditionListBase(QStringLiteral("当前序号/条件个数"), parent)
{
    setObjectName(QStringLiteral("frmSupFltBase2"));

    auto* page = new QHBoxLayout;
    page->setContentsMargins(0, 0, 0, 0);
    // The entry keeps its own width; the list, whose columns run wide, takes the rest.
    page->addLayout(ConditionLayout(), 0);
    page->addWidget(ButtonColumn());

    auto* list = new QVBoxLayout;
    list->setSpacing(2);
    m_lvwFilter = new QTreeView(FilterPage());
    m_lvwFilter->setObjectName(QStringLiteral("lvwFilter"));
    m_lvwFilter->setModel(ListModel());
    m_lvwFilter->setRootIsDecorated(false);
    m_lvwFilter->setUniformRowHeights(true);
    m_lvwFilter->setAllColumnsShowFocus(true);
    m_lvwFilter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwFilter->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvwFilter->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->addWidget(m_lvwFilter, 1);
    BindListView(m_lvwFilter);
    list->addWidget(CountLabel());
    m_sgFilter = new QTableWidget(0, 7, FilterPage());
    m_sgFilter->setObjectName(QStringLiteral("sgFilter"));
    m_sgFilter->setHorizontalHeaderLabels({QStringLiteral("选择"),
                                           QStringLiteral("媒体名称"),
                                           QStringLiteral("推荐注数"),
                                           QStringLiteral("匹配范围"),
                                           QStringLiteral("容错范围"),
                                           QStringLiteral("操作"),
                                           QStringLiteral("注")});
    m_sgFilter->hide();
    list->addWidget(m_sgFilter);
    page->addLayout(list, 1);
    FilterLayout()->addLayout(page, 1);
    // Virtual calls made while this constructor runs reach this class's ListColumns and ListCell,
    // not a descendant's overrides, so what this shows is the single-column form.
    RefreshList(-1, true);
}

TfrmSupFltBase2::~TfrmSupFltBase2() = default;

QStringList TfrmSupFltBase2::ListColumns() const
{
    return {QStringLiteral("过滤条件")};
}

QString TfrmSupFltBase2::ListCell(const QString& line, int, int) const
{
    return line;
}

void TfrmSupFltBase2::ReloadColumns()
{
    ListModel()->SetColumns(ListColumns(), [this](const QString& line, int row, int column) {
        return ListCell(line, row, column);
    });
    // Masks and ranges are short: whole columns, the last one taking the rest.
    for (int c = 0; c + 1 < ListModel()->columnCount(); ++c) {
        // With three columns this sizes 0 and 1 and leaves 2; with a single column the loop does
        // not run.
        m_lvwFilter->resizeColumnToContents(c);
    }
}
