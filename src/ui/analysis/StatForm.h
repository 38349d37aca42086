#pragma once

// "数据统计图表": turns a statistic item into numbers over the issue range and shows them as a
// table, a histogram or a trend, records their smallest and largest value, and draws the charts
// that compare two media tipsters. The base of the history statistics window and of the filter
// and bet assistants.
//
// A descendant implements RunStat (see TfrmStatBase) with the displays below; it may override
// StatValue to value its own items. The displays read the parameter that ParseStatParam read,
// leave RangeMin() and RangeMax() at the smallest and largest value they met (starting from what
// the caller set) and write the chart or return the rows of the page.

#include <optional>

#include "analysis/StatItem.h"
#include "engine/model/LotFuncBase.h"
#include "ui/common/StatBaseForm.h"

struct TStatRows;

class TfrmStat : public TfrmStatBase
{
    Q_OBJECT

public:
    // The chart item of one indicator over the selected matches (item 501 drawn as a chart).
    static constexpr int TrendItemId = 100501;

    explicit TfrmStat(QWidget* parent = nullptr);
    ~TfrmStat() override;

    // The item's value for one drawn issue; nothing when the issue has no value.
    virtual std::optional<Currency> StatValue(int statId, const TStatDraw& draw);
    const TStatParam& Param() const
    {
        return m_param;
    }
    // The matches chosen in the bet entry, 14 "Y"/"n".
    static QString MatchMask();

    // The item's table rows; empty with a warning shown when the issues could not be read.
    QString BuildItemTable(int statId);
    void DrawItemHistogram(int statId);
    void DrawItemTrend(int statId);
    void DrawMediaHitChart(const QString& media1, const QString& media2);
    void DrawMediaHitChartSel(const QString& media1, const QString& media2, const TMatchFlags& flags);
    void DrawMediaPairChart(const QString& media1, const QString& media2, int kind);

    // The fixed tables of the drawn results (THisStatTables); empty rows for another id.
    QString BuildTable(int tableId);
    // The issues the last table or chart of an item showed.
    int ShownRows() const
    {
        return m_shownRows;
    }
    // The feature-match table of item 633; its summary becomes the answer text.
    QString BuildFeatureMatchTable();

protected:
    // Reads the parameter of the item. Items 901 and 902 first fill the odds statistics that are
    // still missing.
    bool ParseStatParam(int statId, const QString& param, QString* error) override;

private:
    bool collect(int statId, TStatRows& rows);
    void showError(const QString& error);

    TStatParam m_param;
    int m_shownRows = 0;
};
