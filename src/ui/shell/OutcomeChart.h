#pragma once

// The chart of the outcome shares at each match: three bar series "0", "1" and "3" holding each
// match's percentage (the counts' shares of the total, rounded so that they add up), stacked to
// 100 % or side by side.

#include <QChartView>

class QBarCategoryAxis;
class QValueAxis;

#include "engine/stream/ResultAdjust.h"

class TOutcomeChart : public QChartView
{
    Q_OBJECT

public:
    explicit TOutcomeChart(QWidget* parent = nullptr);
    ~TOutcomeChart() override;

    // Draws matches 1..matchCount; nothing for an empty total.
    void SetCounts(const TOutcomeCounts& counts, int64_t total, int matchCount);
    void Clear();
    void SetStacked(bool stacked);
    bool Stacked() const
    {
        return m_stacked;
    }
    // The value the chart shows for a match (1-based) and an outcome digit.
    int Value(int match, int digit) const;

private:
    void rebuild();

    TOutcomeCounts m_counts{};
    int64_t m_total = 0;
    int m_matches = 0;
    bool m_stacked = true;
    QBarCategoryAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
};
