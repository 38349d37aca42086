#pragma once

// "赔率统计分析": the odds the companies published for the issues and how often the lowest, the
// middle and the highest odds won: every company of one issue, one company over an issue range
// with the hit chart and its summary, and the aggregate per company.

#include "ui/analysis/OddsMediaStatBaseForm.h"

class TfrmPLStat : public TfrmOddsMediaStatBase
{
    Q_OBJECT

public:
    explicit TfrmPLStat(QWidget* parent = nullptr);
    ~TfrmPLStat() override;

    // A new window, shown modally and freed when it closes.
    static void Execute(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

    void PrepareData() override;
    QStringList NameList() override;
    SqlQuery IssueQuery(const QString& issue, int sort, bool descending) override;
    SqlQuery
    NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending) override;
    bool AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error) override;
    void IssueRowChanged(int row) override;
    void NameRowChanged(int row) override;
    void AggregateRowChanged(int row) override;
    bool Summarize(const TStatTable& rows) override;
    void AdvancedClick() override;

private:
    void showOdds(QTableWidget* grid, const QString& issue, const QString& company);

    bool m_shown = false;
};
