#pragma once

// "历史数据分析": the common window of the history statistics tools. It gives a descendant an issue
// range (two lists of issue numbers, newest first), an item panel on the left that the descendant
// fills, a display that shows either a page or a chart, the tool column (save, print, full screen,
// the range moves, settings, the chart views) and one rule: choosing an item records its id,
// caption and parameter and asks the descendant to run it.
//
// What a descendant provides:
// - RunStat(id): required. Computes the item and shows it: a page through WriteAndShowPage, or a
//   chart through ShowChart and Chart(). Called by the refresh (button "刷新", the three chart-view
//   buttons, every range move) and when an item is chosen; StatId() >= 0 then.
// - ParseStatParam(id, param, error): optional. Reads StatParam() for RunStat; the base accepts
//   every text. A descendant that returns false puts the message in error; the caller shows it.
// - SetStatId(id): optional, to react when the item is set from outside (ShowStatDialog).
// - btnQueryClick(): optional, to do more around the refresh (the base warns when no item is
//   chosen, otherwise empties the answer text and runs the item).
// Items are QActions made with AddStatAction (id, caption, parameter); put them on the item panel
// (ItemPanel()) as buttons or in a group bar, or trigger them from code.

#include <QList>
#include <QStringList>

#include "analysis/StatSettings.h"
#include "engine/base/Currency.h"
#include "ui/common/FileBaseForm.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;
class TStatChart;

class TfrmStatBase : public TfrmFileBase
{
    Q_OBJECT

public:
    // The views of a chart item, chosen with the three exclusive buttons under the tool column.
    enum class ChartView
    {
        Histogram,
        Trend,
        Table,
    };

    explicit TfrmStatBase(QWidget* parent = nullptr);
    ~TfrmStatBase() override;

    // Creates a window of class T, sets the item, runs it as the refresh does and shows the window
    // modally.
    template <class T> static void ShowStatDialog(int statId, QWidget* parent = nullptr)
    {
        T form(parent);
        form.SetStatId(statId);
        form.btnQueryClick();
        form.exec();
    }

    int StatId() const
    {
        return m_statId;
    }
    virtual void SetStatId(int statId);
    // The chosen item's caption: the chart title and the page's caption.
    const QString& StatCaption() const
    {
        return m_caption;
    }
    void SetStatCaption(const QString& caption);
    // The chosen item's parameter text.
    const QString& StatParam() const
    {
        return m_param;
    }
    void SetStatParam(const QString& param);
    // The smallest and the largest value of the last run; each run sets its own starting values.
    Currency RangeMin() const
    {
        return m_rangeMin;
    }
    Currency RangeMax() const
    {
        return m_rangeMax;
    }
    void SetRange(Currency min, Currency max);
    // What the last run offers as its result; emptied before every run.
    const QString& AnswerText() const
    {
        return m_answer;
    }
    void SetAnswerText(const QString& text);

    // The ends of the range: the older issue (start) and the newer one (end).
    QString StartIssue() const;
    QString EndIssue() const;

    // Runs the chosen item again; a warning when none is chosen yet.
    virtual void btnQueryClick();
    // Chooses the item of the action and runs it; without an action the current item runs again.
    void actStatExecute(QAction* item);

    // Fills both issue lists and sets the default range.
    void FillIssueRange();
    void ClearChart();
    // Reads "LotStat" and applies it; the display is not refreshed.
    void LoadSettings();
    void ApplySettings();
    const TStatSettings& Settings() const
    {
        return m_settings;
    }

    // The page template filled with the caption and the rows, saved as fileName. False with the
    // reason in error when it could not be saved.
    bool WriteStatPage(const QString& fileName, const QString& content, QString* error = nullptr);
    // The page the window writes and shows.
    QString PageFile() const;
    // What the display shows, the chart or the page, on the printer; false when it failed.
    bool PrintDisplay(QPrinter& printer);

    // The strip's greeting when the window opens.
    static QString Greeting();

    int HelpContext() const
    {
        return m_helpContext;
    }
    void SetHelpContext(int context);

    void actChartMoreExecute();
    void actChartDecExecute();
    void actChartPriorExecute();
    void actChartNextExecute();
    void actFullScrExecute();
    void actWindowScreenExecute();
    bool IsFullScreenShown() const;

protected:
    virtual bool ParseStatParam(int statId, const QString& param, QString* error);
    virtual void RunStat(int statId) = 0;

    // A statistic item: Tag = id, Caption = caption, Hint = parameter. Triggering it runs it.
    QAction* AddStatAction(const QString& name, int id, const QString& caption, const QString& param = QString());
    // Gives an item of the base its id and parameter.
    static void SetStatItem(QAction* action, int id, const QString& param);
    QList<QAction*> StatActions() const;
    static int ActionId(const QAction* action);
    static QString ActionParam(const QAction* action);

    QWidget* ItemPanel() const;
    // The issue range of the top panel; a window with a range of its own hides it.
    QWidget* IssueRangePanel() const;
    // A control of the window's own in the top panel, before "刷新".
    void AddTopPanelWidget(QWidget* widget);
    // "关闭" of the top panel.
    QPushButton* CloseButton() const;
    TStatChart* Chart() const;
    QTextBrowser* Browser() const;
    QLabel* InfoLabel() const;
    QWidget* InfoPanel() const;
    // The information strip under the display: a greeting, or in red what an empty table or chart
    // lacks and which window or update fills it.
    void SetInfoText(const QString& text);
    void SetMissingText(const QString& text);
    // The window caption and the title over the range.
    void SetTitle(const QString& title);

    // The issues of both lists, newest first, and the range as positions in that list (0 the
    // newest); positions outside the list leave an end without an issue.
    QStringList IssueList() const;
    void SetIssueRange(int start, int end);

    ChartView CurrentChartView() const;
    // The rows written into the page and the page shown in front of the chart; a warning when the
    // page could not be written.
    bool WriteAndShowPage(const QString& content);
    // How many pages WriteAndShowPage has written: a run whose page did not change it wrote none,
    // and the page file still holds the one before.
    int PagesWritten() const
    {
        return m_pagesWritten;
    }
    void ShowPage(const QString& fileName);
    // The chart in front of the page.
    void ShowChart();
    // The chart views and the grid switch.
    void ShowChartTools(bool visible);

    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* createTopPanel();
    QWidget* createToolColumn();
    QToolButton* toolButton(const char* name, const QString& hint, const QIcon& icon, QWidget* parent);
    QAction* windowAction(const char* name, const QString& text, const QList<QKeySequence>& keys);
    QStringList issues() const;
    void setRange(int start, int end);
    void btnSaveClick();
    void btnPrintClick();
    void btnHelpClick();
    void btnConfigClick();
    // The 3-D view and the value grid as their buttons stand.
    void btnChart3DClick();
    void scrollPage(int pages);

    int m_statId = -1;
    QString m_caption;
    QString m_param;
    QString m_templateFile;
    Currency m_rangeMin;
    Currency m_rangeMax;
    QString m_answer;
    QString m_pageText;
    int m_pagesWritten = 0;
    TStatSettings m_settings;
    int m_helpContext = 0;
    QList<QAction*> m_statActions;

    QVBoxLayout* m_rootLayout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_title = nullptr;
    QHBoxLayout* m_topLayout = nullptr;
    QWidget* m_pnlIssueRange = nullptr;
    QComboBox* m_cbxIssueMin = nullptr;
    QComboBox* m_cbxIssueMax = nullptr;
    QPushButton* m_btnQuery = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QPushButton* m_btnClose = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_pnlItem = nullptr;
    QWidget* m_pnlMap = nullptr;
    QVBoxLayout* m_displayLayout = nullptr;
    QTextBrowser* m_webStat = nullptr;
    TStatChart* m_chart = nullptr;
    QWidget* m_pnlInfo = nullptr;
    QLabel* m_lblInfo = nullptr;
    QWidget* m_pnlChartTool = nullptr;
    QToolButton* m_btnChartAxis = nullptr;
    QToolButton* m_btnChart3D = nullptr;
    QButtonGroup* m_chartViews = nullptr;
    QWidget* m_fullScreenControl = nullptr;
    Qt::WindowStates m_savedState;
};
