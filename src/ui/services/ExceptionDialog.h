#pragma once

// "<title> - 程序异常": the window an exception that nothing else caught ends in. It shows advice
// with the error message, writes the technical report (thread ids, call stacks, system, processor,
// memory, display, loaded modules, the chain of the focused control) and posts it to the API host
// once, as soon as it is written. "软件重启" starts the program again and ends this process at once;
// closing the window goes back to the program. Ctrl+C copies message and report.
//
// One report at a time: an exception that arrives while one is shown goes to the default display (a
// message box), so reports never nest.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include "services/CrashReport.h"
#include "ui/common/BaseForm.h"

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TqmExceptionDialog : public TfrmBase
{
    Q_OBJECT

public:
    using Display = std::function<void(const TCaughtException&)>;
    using Restarter = std::function<void()>;

    explicit TqmExceptionDialog(QWidget* parent = nullptr);
    ~TqmExceptionDialog() override;

    virtual int SeparatorLength() const;
    virtual QChar SeparatorChar() const;

    // An exception caught on the main thread, or on a worker and handed to the main thread.
    static void AppExceptionEvent(const TCaughtException& exception);
    static void ThreadExceptionEvent(const TCaughtException& exception);
    // Makes the dialog for the exception, shows it modally and frees it.
    static void ShowExceptionReport(const TCaughtException& exception);
    // The report an earlier run left when a fault signal ended it: shown as an exception's, with
    // the stacks of that run and the facts of this machine. The modules and the focused control of
    // that run are not known, so those parts are left out.
    static void FaultReportEvent(const TFaultReport& report);
    // The dialog while a report is shown; nullptr otherwise.
    static TqmExceptionDialog* Instance();

    // The main thread's id in the report; the calling thread's when never set.
    static void SetMainThreadId(qint64 id);
    static qint64 MainThreadId();

    // Where an exception goes while a report is shown: a message box unless set.
    static void SetDefaultDisplay(Display display);
    static void ShowDefault(const TCaughtException& exception);
    // How "软件重启" starts the program again: the program file, with its "--home" when it was
    // started with one, unless set. The process ends right after it either way unless set.
    static void SetRestarter(Restarter restarter);
    // The arguments of the new run: only the program folder ("--home") of this one's arguments.
    static QStringList RestartArguments(const QStringList& arguments);

    // The message memo's text and the report, with CR LF line ends.
    QString MessageText() const;
    QString DetailsText() const;
    // The message made to end with CR LF, CR LF, then the report: what Ctrl+C puts on the clipboard.
    QString ReportText() const;
    bool IsReportBuilt() const;
    TCrashReportPost::Result PostResult() const;

    void ShowDetails(bool show);
    bool DetailsShown() const;

    QPlainTextEdit* TextMemo() const;
    QPlainTextEdit* DetailsMemo() const;
    QPushButton* OkBtn() const;
    QLabel* SendLabel() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void SetException(const TCaughtException& exception);
    void SetFaultReport(const TFaultReport& report);
    void SetMessage(const QString& message);
    void WriteHead(const QDateTime& time, const QStringList& exceptionLines);
    void BeforeBuildReport();
    void AfterBuildReport();
    void BuildReport();
    void WriteDetails();
    void SendBtnClick();
    void OkBtnClick();
    void DetailsBtnClick();
    void CopyReport();
    void FitTextMemo();
    void AddSeparator();
    void AddLines(const QString& text);
    void AddStack(const QString& title, const TStackList& stack);
    void AddStackLines(const QString& title, const QDateTime& taken, const QStringList& frames);
    void ShowDetailsText();

    QLabel* m_icon = nullptr;
    QPlainTextEdit* m_textMemo = nullptr;
    QPlainTextEdit* m_detailsMemo = nullptr;
    QFrame* m_bevelDetails = nullptr;
    QLabel* m_sendLabel = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_detailsBtn = nullptr;
    QPushButton* m_sendBtn = nullptr;

    TCaughtException m_exception;
    // Set while the dialog shows an earlier run's fault report rather than an exception.
    TFaultReport m_fault;
    QString m_message;
    QStringList m_details;
    bool m_detailsShown = false;
    qint64 m_exceptionThreadId = 0;
    QPointer<QWidget> m_activeControl;
    int m_collapsedHeight = 0;
    int m_expandedHeight = 0;
    bool m_reportBuilt = false;
    bool m_posted = false;
    TCrashReportPost::Result m_postResult = TCrashReportPost::Result::Failed;
};
