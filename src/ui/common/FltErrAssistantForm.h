#pragma once

// "容错助手": for each drawn issue of a range, how many errors one filter (or the whole filter
// list) would have given the drawn result, as a trend, a distribution or a table, with the drawn
// issues listed on the left. "返回设置" hands back the range of the counts, "min~max", as a
// tolerance proposal.

#include "analysis/FltErrStat.h"
#include "ui/common/StatBaseForm.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class TFilter;

class TfrmFltErrAssistant : public TfrmStatBase
{
    Q_OBJECT

public:
    explicit TfrmFltErrAssistant(QWidget* parent = nullptr);
    ~TfrmFltErrAssistant() override;

    // One prepared filter (not owned), named name. True when the user took the answer ("min~max",
    // empty when the range held no drawn issue).
    static bool ExecuteFilter(TFilter& filter, const QString& name, int helpContext, QString& answer, QWidget* parent);
    // The whole global filter list, prepared by the caller.
    static bool ExecuteTotal(QString& answer, QWidget* parent);

    void SetFilter(TFilter* filter);
    // Mode 1 with a filter, 0 for the whole filter list; the name heads the charts and the table.
    void SetMode(int mode, const QString& filterName, const QString& itemText);

    // The base's refresh, then the issue list and the answer.
    void btnQueryClick() override;

    const TArrIssueVal& IssueValues() const
    {
        return m_values;
    }

protected:
    void RunStat(int statId) override;

private:
    void refreshIssueGrid();

    TFilter* m_filter = nullptr;
    int m_mode = TFltErrStat::ModeFilter;
    QString m_filterName;
    TArrIssueVal m_values;

    QTableWidget* m_grdIssue = nullptr;
    QTableWidget* m_grdFooter = nullptr;
    QLineEdit* m_edtFltSet = nullptr;
    QLineEdit* m_edtFltCon = nullptr;
    QPushButton* m_btnOneFltOk = nullptr;
};
