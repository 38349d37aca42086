#pragma once

// "投注结果统计": for each of the 14 matches (named by the current issue's fixture when it has one),
// how many bets of the current result list have the outcome 3, 1 and 0 there, as a sortable table
// and as a 100 % stacked chart. One non-modal window, found by its name.

#include <QString>

#include "engine/stream/ResultAdjust.h"
#include "ui/common/FileBaseForm.h"

class QLabel;
class QTabWidget;
class TOutcomeChart;
class TTevListView;
class QTreeWidget;

class TfrmCodeStat : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmCodeStat(QWidget* parent = nullptr);
    ~TfrmCodeStat() override;

    // Shows the window (the one open, or a new one over the owner, which closes it when it goes),
    // brings it to the front and refreshes it.
    static TfrmCodeStat* ShowStat(QWidget* owner);

    // "刷新(&R)": re-reads the total, counts the outcomes and shows them.
    void Refresh();
    int64_t Total() const
    {
        return m_total;
    }
    // One line per row: the caption, then separator and cell for every other column.
    static bool SaveListViewText(const QString& fileName, const QTreeWidget& view, const QString& separator);

private:
    void btnSaveClick();
    void ShowCounts();

    TOutcomeCounts m_counts{};
    int64_t m_total = 0;
    QTabWidget* pageControl = nullptr;
    TTevListView* lvwStat = nullptr;
    TOutcomeChart* Chart1 = nullptr;
    QLabel* lblResultCount = nullptr;
    QLabel* lblResultCount2 = nullptr;
};
