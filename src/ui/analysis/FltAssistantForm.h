#pragma once

// "过滤助手": shows the history of the quantity a filter condition limits over the issue range, as a
// trend, histogram or table (a match table for the digit-feature item, a difference chart for the
// two-media items), lists the drawn issues of the range beside it and offers the range of the
// values as "min~max". "返回设置" closes it with that answer.

#include "ui/analysis/StatForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrmFltAssistant : public TfrmStat
{
    Q_OBJECT

public:
    explicit TfrmFltAssistant(QWidget* parent = nullptr);
    ~TfrmFltAssistant() override;

    // The filter kind's name (its statistic id) and the editor's statistics parameter.
    void SetItem(const QString& itemName, const QString& itemParam);
    // The refresh, then the drawn issues of the range and the answer.
    void btnQueryClick() override;
    // The answer "返回设置" hands back.
    QString Answer() const;

protected:
    void RunStat(int statId) override;

private:
    void refreshIssues();
    void widenToOldest();

    QTableView* m_grdIssue = nullptr;
    QStandardItemModel* m_issues = nullptr;
    QLabel* m_lblIssueCount = nullptr;
    QLineEdit* m_edtFltSet = nullptr;
    QLineEdit* m_edtFltCon = nullptr;
    QPushButton* m_btnOneFltOk = nullptr;
    QPushButton* m_btnOneFltCancel = nullptr;
};
