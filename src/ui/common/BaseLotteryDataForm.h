#pragma once

// "彩票数据维护": the window in which the player keeps the lottery database by hand. Its first page
// holds the issues with their draw, sales and prizes; the later pages (the fixture, odds and media
// tips of an issue) belong to the concrete window. Opened on a page from the data menu, or with its
// confirm button shown by a window that lets the player pick a drawn result.

#include "data/Database.h"
#include "ui/common/FileBaseForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QAction;
class TIssueTableModel;

class TfrmBaseLotteryData : public TfrmFileBase
{
    Q_OBJECT

public:
    enum Page
    {
        PageIssues = 0,
        PageFixtures = 1,
        PageOdds = 2,
        PageMedia = 3,
    };

    explicit TfrmBaseLotteryData(QWidget* parent = nullptr);
    ~TfrmBaseLotteryData() override;

    void SetActivePage(int page);
    // Shown by a caller that takes a result, odds or tips from the window; closes it with OK.
    void ShowOKButton(bool show);

    // Reloads the issue list and moves to the main window's current issue when it is listed.
    virtual void RefreshIssues();
    // The count of issues added, -1 when the import failed (error says why).
    virtual int ImportRecords(const QString& fileName, QString* error) = 0;
    // The count of lines written after the header, -1 when the export failed.
    virtual int ExportRecords(const QString& fileName, bool numbersOnly, QString* error) = 0;
    // The statement that adds, or updates, the edited issue; empty after a failed check, which has
    // then been shown.
    virtual SqlQuery GetInsertSQL();
    virtual SqlQuery GetUpdateSQL();
    virtual SqlQuery GetClearSQL();
    // The result of the current issue of the list.
    virtual QString GetResultText() const;

protected:
    void showEvent(QShowEvent* event) override;

    // The page of the page control; the concrete window fills pages 1 to 3.
    QWidget* page(int index) const;
    TIssueTableModel* issueList() const
    {
        return m_qryIssue;
    }
    // Moves the list to the issue; false when it is not listed.
    bool moveToIssue(const QString& issue);
    // The issue list of the database changed (added, deleted, imported).
    virtual void issuesChanged();

    QComboBox* m_cbxIssueYear = nullptr;
    QComboBox* m_cbxIssueID = nullptr;
    QDateEdit* m_dtpEnd = nullptr;
    QLineEdit* m_edtResult = nullptr;
    QLineEdit* m_edtResult2 = nullptr;
    QLineEdit* m_edtSale = nullptr;
    QLineEdit* m_edtBonus1 = nullptr;
    QLineEdit* m_edtCount1 = nullptr;
    QLineEdit* m_edtBonus2 = nullptr;
    QLineEdit* m_edtCount2 = nullptr;

private:
    QWidget* createIssuesPage();
    QWidget* createBottomPanel();

    void FormShow();
    void qryIssueAfterScroll();
    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    void btnClearClick();
    void btnInputRecClick();
    void mnuOutputKjRecClick();
    void mnuOutputKjCodeClick();
    void btnHelpClick();
    void exportRecords(bool numbersOnly);

    QTabWidget* m_pageData = nullptr;
    QLabel* m_lblLotteryName = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnReplace = nullptr;
    QPushButton* m_btnDelete = nullptr;
    QPushButton* m_btnInputRec = nullptr;
    QPushButton* m_btnClear = nullptr;
    QToolButton* m_btnOutput = nullptr;
    QAction* m_mnuOutputKjRec = nullptr;
    QAction* m_mnuOutputKjCode = nullptr;
    QTableView* m_dbgrdKjResult = nullptr;
    TIssueTableModel* m_qryIssue = nullptr;
};
