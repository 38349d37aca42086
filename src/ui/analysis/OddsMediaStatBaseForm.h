#pragma once

// The common window of the odds and the media statistics, which are twins: three pages, one issue
// (every company's or medium's row, the chosen row's odds or tip beside the fixture, the prizes),
// one company or medium over an issue range (its rows, the hit chart, the summary) and the
// aggregate per company or medium with its limits. A descendant gives the captions, the
// statements and what a chosen row shows.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "analysis/OddsMediaStat.h"
#include "ui/common/BaseForm.h"
#include "ui/common/StatTableModel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class TStatChart;

class TfrmOddsMediaStatBase : public TfrmBase
{
    Q_OBJECT

public:
    // One limit group of the aggregate page: a check box that enables its two inputs.
    struct LimitSpec
    {
        const char* check;
        QString caption;
        const char* minName;
        const char* maxName;
        // Two issue lists instead of two number inputs.
        bool issues = false;
        QString minDefault;
        QString maxDefault;
    };

    struct Layout
    {
        const char* objectName;
        QString caption;
        QString header;
        QStringList pages;
        QString issueLabel;
        QString nameLabel;
        TStatSorts issueSorts;
        TStatSorts nameSorts;
        TStatSorts aggregateSorts;
        // The header row of the two fixture grids; their first column is the fixture.
        QStringList tipHeader;
        int fixtureWidth = 120;
        const char* issueGrid;
        const char* nameGrid;
        const char* aggregateGrid;
        QList<TStatTableModel::Column> issueColumns;
        QList<TStatTableModel::Column> nameColumns;
        QList<TStatTableModel::Column> aggregateColumns;
        // Shown over a grid that a run left empty: what it lacks and which window or update fills it.
        QString issueEmpty;
        QString nameEmpty;
        QString aggregateEmpty;
        // The labels of the summary group: object name and caption.
        QList<std::pair<const char*, QString>> summaryLabels;
        QStringList seriesNames;
        // The title of the chart's vertical axis; none when empty.
        QString valueAxisTitle;
        QList<LimitSpec> limits;
        const char* advancedButton;
        // "保存为模板" on the aggregate page.
        bool saveTemplate = false;
        // Choosing an aggregate sort runs the aggregate again.
        bool sortRunsAggregate = false;
    };

    ~TfrmOddsMediaStatBase() override;

    // Fills the lists (newest issue first), the names and the fixture grids' headers, then the
    // statistics still missing in the history; then the issue page and the company (medium) page
    // show the rows of what their lists hold. The aggregate waits for "统计汇总".
    void FormShow();

    // The issue page: the issue's prizes, its rows and the fixture.
    void cbxIssueChange();
    // The company (medium) page: its rows over the range.
    void cbxBetNameChange();
    // The company page's rows again, then the chart and the summary; a box when there are none.
    void btnStatCompanyClick();
    // The aggregate with the ticked limits; a box when a limit is not a number.
    void btnSupStatClick();

    QString CurrentIssue() const;
    QString CurrentName() const;
    const TStatTable& IssueRows() const;
    const TStatTable& NameRows() const;
    const TStatTable& AggregateRows() const;
    // Whether the aggregate has run since the window opened.
    bool AggregateRan() const
    {
        return m_aggregateRan;
    }

protected:
    TfrmOddsMediaStatBase(const Layout& layout, QWidget* parent);

    // The statistics the pages read, filled where they are missing.
    virtual void PrepareData() = 0;
    // The issue the issue page opens on; the newest when it is empty or not listed.
    virtual QString InitialIssue();
    virtual QStringList NameList() = 0;
    virtual SqlQuery IssueQuery(const QString& issue, int sort, bool descending) = 0;
    virtual SqlQuery
    NameQuery(const QString& name, const QString& start, const QString& end, int sort, bool descending) = 0;
    // The aggregate statement with the limits read; false with the reason when a limit is wrong.
    virtual bool AggregateQuery(int sort, bool descending, SqlQuery& query, QString* error) = 0;
    // A row of the issue page, the company page and the aggregate chosen.
    virtual void IssueRowChanged(int row) = 0;
    virtual void NameRowChanged(int row) = 0;
    virtual void AggregateRowChanged(int row);
    // The chart and the summary labels from the company page's rows; false when there are none.
    virtual bool Summarize(const TStatTable& rows) = 0;
    virtual void AdvancedClick() = 0;
    virtual void SaveTemplateClick();

    // Chooses the issue of the issue page without running its change.
    void SelectIssue(const QString& issue);
    // The issue range of a ticked issue limit.
    std::optional<std::pair<QString, QString>> IssueLimit(int limit) const;
    // The range of a ticked number limit; false with the reason when an input is not a number.
    bool NumberLimit(int limit, std::optional<std::pair<double, double>>& range, QString* error) const;

    // Column 1.. of a fixture grid's match rows; cells after the values are emptied.
    static void SetGridColumn(QTableWidget* grid, int column, const QStringList& values);
    // The fixture of an issue into the first column of a grid.
    static void SetFixture(QTableWidget* grid, const QString& issue);
    static void ClearGrid(QTableWidget* grid);

    QTableWidget* IssueGrid() const;
    QTableWidget* NameGrid() const;
    TStatChart* Chart() const;
    QLabel* SummaryLabel(int index) const;
    QStatusBar* StatusBar() const;
    const TStatTableModel* IssueModel() const;
    const TStatTableModel* NameModel() const;
    const TStatTableModel* AggregateModel() const;

private:
    QWidget* buildIssuePage();
    QWidget* buildNamePage();
    QWidget* buildAggregatePage();
    QTableWidget* tipGrid(const char* name);
    QTableView* dataGrid(const char* name, TStatTableModel* model);
    void addEmptyNote(QTableView* grid, const QString& text);
    QComboBox* sortCombo(const char* name, const TStatSorts& sorts);
    QComboBox* combo(const char* name);
    QCheckBox* descBox(const char* name);
    QPushButton* button(const char* name, const QString& text);
    void limitClicked(int limit);
    bool load(TStatTableModel* model, QTableView* grid, const SqlQuery& query);
    void showCount(const TStatTableModel* model);

    Layout m_layout;
    bool m_aggregateRan = false;

    QTabWidget* m_pages = nullptr;
    QStatusBar* m_status = nullptr;
    QComboBox* m_cbxIssue = nullptr;
    QComboBox* m_cbxSortIssue = nullptr;
    QCheckBox* m_chkDescIssue = nullptr;
    TStatTableModel* m_issueModel = nullptr;
    QTableView* m_grdIssue = nullptr;
    QTableWidget* m_sgIssue = nullptr;
    QLabel* m_lblResult = nullptr;
    QLabel* m_lblBonus1 = nullptr;
    QLabel* m_lblCount1 = nullptr;
    QLabel* m_lblBonus2 = nullptr;
    QLabel* m_lblCount2 = nullptr;

    QComboBox* m_cbxBetName = nullptr;
    QComboBox* m_cbxIssueMin = nullptr;
    QComboBox* m_cbxIssueMax = nullptr;
    QComboBox* m_cbxSortCompany = nullptr;
    QCheckBox* m_chkDescCompany = nullptr;
    QPushButton* m_btnAdvanced = nullptr;
    TStatTableModel* m_nameModel = nullptr;
    QTableView* m_grdName = nullptr;
    TStatChart* m_chart = nullptr;
    QTableWidget* m_sgName = nullptr;
    QList<QLabel*> m_summary;
    QPushButton* m_btnStatCompany = nullptr;

    QComboBox* m_cbxSortSup = nullptr;
    QCheckBox* m_chkDescSup = nullptr;
    QPushButton* m_btnSupStat = nullptr;
    QPushButton* m_btnSaveToFltMod = nullptr;
    struct LimitWidgets
    {
        QCheckBox* check = nullptr;
        QComboBox* minIssue = nullptr;
        QComboBox* maxIssue = nullptr;
        QLineEdit* minEdit = nullptr;
        QLineEdit* maxEdit = nullptr;
    };
    QList<LimitWidgets> m_limits;
    TStatTableModel* m_aggregateModel = nullptr;
    QTableView* m_grdAggregate = nullptr;
    QHash<const QTableView*, QLabel*> m_emptyNotes;
};
