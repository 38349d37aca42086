#pragma once

// "批量过滤助手设置": which drawn results the batch assistant learns from (an issue range of the
// lottery database or a hand-made list of single bets), the share of them a recomputed range must
// cover and whether outliers are dropped. The kinds' "批量过滤助手" buttons call
// TfrmBatFltSet::Execute and hand the record to the filter's batch assistant.
//
// A descendant provides CreateDialog (its own dialog) and LoadBetFile (the bets of a file for
// "导入"); it may change which codes are handed on (GetDrawCodes) and the issue query (GetIssueSql).

#include <QList>
#include <QStringList>

#include "data/Database.h"
#include "filters/shared/BatFltSetData.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTableWidget;
class QTabWidget;

class TfrmBatFltSetBase : public TfrmFileBase
{
    Q_OBJECT

public:
    explicit TfrmBatFltSetBase(QWidget* parent = nullptr);
    ~TfrmBatFltSetBase() override;

    // Loads the issues, shows the dialog modally and on OK fills the record: the chosen codes and
    // their masks, the outlier switch, the coverage in 1/10000 and the issue range, lower first.
    // With lockSource the user keeps the draw source the dialog opens with. False when cancelled.
    bool Run(TBatFltSet& set, bool lockSource);

    // The issue lists, newest first, the default range ending at the current issue, and the
    // issues of that range in the grid.
    void Load();

    // The drawn issues of the range: ascending, or descending when the lists are reversed.
    virtual SqlQuery GetIssueSql() const;
    // The chosen draw results, CR LF separated: the list of the page "指定开奖号码" when it is
    // active, else the grid's results. Empty, after a warning, when there are none.
    virtual QString GetDrawCodes();
    // Appends the bets of the file to lines as compact texts; false with the reason in error when
    // it cannot be read.
    virtual bool LoadBetFile(const QString& fileName, QStringList& lines, QString* error) = 0;

    // The codes OK took.
    const QString& DrawCodes() const
    {
        return m_drawCodes;
    }
    int DefaultIssues() const
    {
        return m_defaultIssues;
    }

    // "刷新": the grid shows the issues of the range.
    void btnRefreshKjClick();

protected:
    QTabWidget* PageControl() const
    {
        return m_pageChip;
    }
    QListWidget* ChipList() const
    {
        return m_lstChip;
    }

private:
    QWidget* createIssuePage();
    QWidget* createChipPage();
    void updatePosition();
    void btnOKClick();
    void btnDeleteClick();
    void btnClearClick();
    void btnImportClick();
    void btnInputClick();

    QString m_drawCodes;
    int m_defaultIssues = 30;
    QList<TDrawRow> m_draws;

    QTabWidget* m_pageChip = nullptr;
    QWidget* m_tabIssue = nullptr;
    QWidget* m_tabChip = nullptr;
    QComboBox* m_cbxIssueMin = nullptr;
    QComboBox* m_cbxIssueMax = nullptr;
    QTableWidget* m_grdIssue = nullptr;
    QListWidget* m_lstChip = nullptr;
    QLabel* m_lblPosition = nullptr;
    QCheckBox* m_chkDeleteSup = nullptr;
    QSpinBox* m_edtOverlayRate = nullptr;
};
