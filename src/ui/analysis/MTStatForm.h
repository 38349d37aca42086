#pragma once

// "媒体数据统计分析": the tips the media published for the issues and how many matches each got
// right: every tip of one issue, one medium over an issue range with the hit chart and its summary,
// and the aggregate per medium, which can be saved as a super media template.

#include "ui/analysis/OddsMediaStatBaseForm.h"

class TfrmMTStat : public TfrmOddsMediaStatBase
{
    Q_OBJECT

public:
    // The name of the single window the super media editor opens.
    static constexpr const char* WindowName = "frmMTStat";

    explicit TfrmMTStat(QWidget* parent = nullptr);
    ~TfrmMTStat() override;

    // A new window, shown modally and freed when it closes.
    static void Execute(QWidget* parent = nullptr);
    // The single window named "frmMTStat": made when there is none, shown without blocking and
    // brought to the front; it frees itself when it is closed.
    static TfrmMTStat* ShowNamed(QWidget* parent = nullptr);

    // "保存为模板": the aggregate's media as a template of the super media filter.
    void btnSaveToFltModClick();
    // The template file written to.
    QString TemplateFile() const;

protected:
    void showEvent(QShowEvent* event) override;

    void PrepareData() override;
    QString InitialIssue() override;
    QStringList NameList() override;
    SqlQuery IssueQuery(const QString& issue, int sort, bool descending) override;
    SqlQuery
    NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending) override;
    bool AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error) override;
    void IssueRowChanged(int row) override;
    void NameRowChanged(int row) override;
    bool Summarize(const TStatTable& rows) override;
    void AdvancedClick() override;
    void SaveTemplateClick() override;

private:
    void showTip(QTableWidget* grid, const QString& tip);

    bool m_shown = false;
};
