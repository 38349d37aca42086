#pragma once

// "过滤校验": the common window of the filter checks. It holds the single-bet edit, the page tabs
// (single bet, the current result list, the removed bets, drawn history), the page view with its
// print, preview and save buttons, and the dispatch of a check run. The report itself is left to a
// descendant (BuildReport).
//
// A check never touches the filter plan the main window shows: every run builds a list of its own
// from the context's filter list (FilterFactory(), which the main window fills from its filter pane
// before it opens the window) and prepares it. Plug-in filters of that list load private copies of
// their libraries, so the check and the main window never share a plug-in's state.
//
// The single bet is kept in the settings file under "frmFltValidate"/"edtAChip", a section that
// every window derived from this one shares.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "analysis/FltCheckReport.h"
#include "ui/common/FileBaseForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QTextDocument;
class TChipStream;
class TFilterFactoryBase;

class TfrmFltValidateBase : public TfrmFileBase
{
    Q_OBJECT

public:
    // The tabs, by their index: the three list checks and the history check.
    enum Page
    {
        PageSingleBet = 0,
        PageResultList = 1,
        PageRemovedBets = 2,
        PageHistory = 3,
    };

    explicit TfrmFltValidateBase(QWidget* parent = nullptr);
    ~TfrmFltValidateBase() override;

    // The single bet typed by the user (the trimmed text is written back), or an empty text when
    // it is not complete.
    virtual QString GetSingleBet();
    virtual void SetSingleBet(const QString& bet);
    // Writes the report page for the bets of a bet file with the check's filters (CheckList()).
    // True with the page's file in reportFile; false with the reason there when no page was made.
    virtual bool BuildReport(const QString& betFile, bool showAll, QString& reportFile) = 0;

    // Runs the check of tab mode (0 single bet, 1 the current result list, 2 the removed bets) and
    // shows its page, or says why there is none.
    void RunValidate(int mode);
    // Both issue lists get every issue, newest first; the range ends at the current issue and
    // reaches DefaultIssues issues back (to the oldest when there are fewer).
    void FillIssueRange();
    void SetHistoryTabVisible(bool visible);

    // The number of issues of the default history range ("LotStat"/"DefaultIssues", 30).
    int DefaultIssues() const
    {
        return m_defaultIssues;
    }
    // The page file shown or offered last; empty before the first check.
    const QString& PageFile() const
    {
        return m_pageFile;
    }
    // Prints the page shown; false when the printer failed.
    bool PrintPage(QPrinter& printer);
    // The help context of the help button.
    int HelpContext() const
    {
        return m_helpContext;
    }

    // The settings section that every filter-check window shares, and its key of the single bet.
    static const QString& SettingsSection();
    static const QString& SingleBetKey();

protected:
    // The page writer of a check: the bets, the page's file, the reason of a failure.
    using TPageWrite = std::function<TFltCheckReport::Outcome(TChipStream& bets, const QString& page, QString* error)>;
    // Writes the check page of the bets of betFile into the program's page file: true with that file
    // in reportFile, false with the reason there.
    static bool WriteReport(const QString& betFile, const TPageWrite& write, QString& reportFile);

    // Whether a check runs the main window's filters: the check list is then made and prepared
    // before the report. Checks of other plans load their own.
    virtual bool UsesFilterList() const
    {
        return true;
    }
    // The tab of the check running now (or run last).
    int CheckingPage() const
    {
        return m_checkingPage;
    }

    // Makes the check's own filter list from the context's filter list and prepares it; false when
    // the user stopped at a filter that cannot be prepared.
    bool BuildCheckList();
    // The filter list of the running check, or null outside a check.
    TFilterFactoryBase* CheckList() const;
    void FreeCheckList();

    // Shows the page file: in the page view, or, when it is too large to lay out quickly and the
    // user agrees, in the system browser.
    void ShowReport(const QString& fileName);
    // "对不起，过滤校验失败！" with the reason.
    void ShowFailure(const QString& reason);
    // A check keeps the window's events going at its progress steps: while one runs, the window's
    // controls are off and no second check starts. False when a check is running already.
    bool BeginCheck();
    void EndCheck();

    QTabWidget* m_pageValidate = nullptr;
    QLineEdit* m_edtAChip = nullptr;
    QPushButton* m_btnComplexInput = nullptr;
    QPushButton* m_btnAdjustChip = nullptr;
    QCheckBox* m_chkAutoToN = nullptr;
    QCheckBox* m_chkValidateAll = nullptr;
    QCheckBox* m_chkValidateAll2 = nullptr;
    QComboBox* m_cbxIssueMin = nullptr;
    QComboBox* m_cbxIssueMax = nullptr;
    QPushButton* m_btnValidateHis = nullptr;
    QTextBrowser* m_web1 = nullptr;
    QProgressBar* m_prgValidate = nullptr;

    void SetHelpContext(int context)
    {
        m_helpContext = context;
    }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createSingleBetPage();
    QWidget* createListPage(int mode);
    QWidget* createHistoryPage();
    QPushButton* validateButton(const char* name, int tag, QWidget* parent);
    void btnComplexInputClick();
    void btnPrintClick();
    void btnPrintViewClick();
    void btnSaveClick();
    void btnHelpClick();
    // The page as a document: the view's when the page is shown there, else read from its file.
    QTextDocument* pageDocument(std::unique_ptr<QTextDocument>& loaded);
    // The page's bytes as written: those read into the view, else the file's.
    QByteArray pageBytes() const;
    void setPageButtonsEnabled(bool enabled);
    void clearPage();

    std::unique_ptr<TFilterFactoryBase> m_checkList;
    int m_defaultIssues = 30;
    int m_helpContext = 402;
    int m_checkingPage = PageSingleBet;
    QString m_pageFile;
    QByteArray m_pageBytes;
    bool m_pageInView = false;
    bool m_checking = false;
    QPushButton* m_btnPrint = nullptr;
    QPushButton* m_btnPrintView = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnHelp = nullptr;
};
