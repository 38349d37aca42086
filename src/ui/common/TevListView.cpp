/*
 * Sorts the top-level rows when a header section is clicked, by hand rather than through the
 * widget's own sorting, which is switched off. ColClick pairs the items with their current
 * positions, sorts the pairs, takes the items out of the tree and puts them back in the new order.
 * m_sortColumn and m_ascending carry the state from click to click until ResetSort clears it.
 */
#include "ui/common/TevListView.h"

#include <QHeaderView>

#include <algorithm>
#include <vector>

TTevListView::TTevListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &TTevListView::ColClick);
}

TTevListView::~TTevListView() = default;

// Spaces around the number are allowed: " 12 " is an integer, while "3.5", an empty text and a
// value beyond 64 bits are not.
bool TTevListView::IsInt(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

void TTevListView::ResetSort()
{
    m_sortColumn = -1;
    m_ascending = true;
    header()->setSortIndicatorShown(false);
}

void TTevListView::ColClick(int column)
{
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    struct Row
    {
        QTreeWidgetItem* item;
        int index;
    };
    std::vector<Row> rows;
    const int n = topLevelItemCount();
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        rows.push_back({topLevelItem(i), i});
    }
    const auto compare = [column](const Row& a, const Row& b) {
        const QString x = a.item->text(column);
        const QString y = b.item->text(column);
        int c = 0;
        if (IsInt(x) && IsInt(y)) {
            const qlonglong p = x.trimmed().toLongLong();
            const qlonglong q = y.trimmed().toLongLong();
            c = p < q ? -1 : (p > q ? 1 : 0);
        } else {
            c = QString::compare(x, y, Qt::CaseInsensitive);
        }
        // Equal cells fall back on the position before this click: "7" at rows 2 and 5 gives 2 - 5
        // = -3.
        return c != 0 ? c : a.index - b.index;
    };
    const bool ascending = m_ascending;
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const int c = compare(a, b);
        return ascending ? c < 0 : c > 0;
    });
    const QSignalBlocker block(this);
    while (topLevelItemCount() > 0) {
        // takeTopLevelItem detaches an item without deleting it, so the pointers in rows stay
        // valid; clear() would destroy the items.
        takeTopLevelItem(0);
    }
    for (const Row& r : rows) {
        addTopLevelItem(r.item);
    }
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}
