/*
 * Shows a modal crash report, either for an exception caught in this run or for a fault recorded
 * by an earlier one. SetException or SetFaultReport writes the message and the head of the
 * details; showing the window then schedules BuildReport, which adds stacks, system data and
 * modules and posts the result once. The details are kept as a list of lines, joined differently
 * for the memo and for the post or clipboard. A flag shared by the entry points keeps a second
 * report from opening while one is on the screen. The window height follows the wrapped message,
 * the send status and whether the details are open.
 */
#include "ui/services/ExceptionDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

#include "services/QmUtils.h"
#include "ui/common/UiThread.h"

namespace {

    // The dialog now in use, not owned here: the function that opened it holds it, and its
    // destructor clears this pointer.
    TqmExceptionDialog* g_instance = nullptr;
    // True while a report is being shown. A further exception then goes to ShowDefault instead of
    // a second dialog.
    bool g_reporting = false;
    // Zero until SetMainThreadId is called; MainThreadId then falls back to the calling thread.
    qint64 g_mainThreadId = 0;
    TqmExceptionDialog::Display g_defaultDisplay;
    TqmExceptionDialog::Restarter g_restarter;

    constexpr int FormWidth = 520;
    // The height the message memo may always take, however small the screen.
    constexpr int MessageHeight = 110;
    // Height that the details add at the first opening: a collapsed height of 200 becomes 520.
    constexpr int ExpandedExtra = 320;

    QString applicationTitle()
    {
        const QString title = QGuiApplication::applicationDisplayName();
        return title.isEmpty() ? QCoreApplication::applicationName() : title;
    }

    // The message memo's message: the exception's text, or the class of what was thrown when it is
    // no exception, with a final point.
    QString messageOf(const TCaughtException& exception)
    {
        return CrashReport::WithFinalPoint(exception.isException ? exception.message : exception.className);
    }

    using UiThread::onMainThread;

    void restartProgram()
    {
        // The new run is started before this one is ended; the other way round nobody would be
        // left to start it.
        RunExe(QCoreApplication::applicationFilePath(),
               TqmExceptionDialog::RestartArguments(QCoreApplication::arguments()),
               false);
        KillSelf(0);
    }

} // namespace

TqmExceptionDialog::TqmExceptionDialog(QWidget* parent)
    : TfrmBase(parent)
{
    setObjectName(QStringLiteral("qmExceptionDialog"));

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("IconLabel"));
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    m_icon->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // With the icon aligned to the right, the additional 15 pixels become a gap at its left.
    m_icon->setFixedWidth(iconSize + 15);

    m_textMemo = new QPlainTextEdit(this);
    m_textMemo->setObjectName(QStringLiteral("TextMemo"));
    m_textMemo->setReadOnly(true);
    m_textMemo->setFrameShape(QFrame::NoFrame);
    m_textMemo->setToolTip(QStringLiteral("Use Ctrl+C to copy the report to the clipboard"));
    QPalette memoPalette = m_textMemo->palette();
    // In the window's own colour the memo looks like a label, yet its text can be selected and
    // scrolled.
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    m_textMemo->setPalette(memoPalette);

    m_okBtn = new QPushButton(QStringLiteral("软件\n重启"), this);
    m_okBtn->setObjectName(QStringLiteral("OkBtn"));
    m_okBtn->setDefault(true);
    m_okBtn->setFixedSize(80, 52);

    m_detailsBtn = new QPushButton(QStringLiteral("&Details"), this);
    m_detailsBtn->setObjectName(QStringLiteral("DetailsBtn"));
    m_detailsBtn->setToolTip(QStringLiteral("Show or hide additional information|"));
    m_detailsBtn->setEnabled(false);
    m_detailsBtn->setVisible(false);

    m_sendBtn = new QPushButton(QStringLiteral("反馈错误"), this);
    m_sendBtn->setObjectName(QStringLiteral("SendBtn"));
    m_sendBtn->setToolTip(QStringLiteral("发送错误报告"));
    m_sendBtn->setVisible(false);

    m_sendLabel = new QLabel(this);
    m_sendLabel->setObjectName(QStringLiteral("SendLabel"));
    m_sendLabel->setWordWrap(true);

    m_bevelDetails = new QFrame(this);
    m_bevelDetails->setObjectName(QStringLiteral("BevelDetails"));
    m_bevelDetails->setFrameShape(QFrame::HLine);
    m_bevelDetails->setFrameShadow(QFrame::Sunken);

    m_detailsMemo = new QPlainTextEdit(this);
    m_detailsMemo->setObjectName(QStringLiteral("DetailsMemo"));
    m_detailsMemo->setReadOnly(true);
    // Stack and module lines stay whole and scroll sideways; the fixed font keeps their columns
    // aligned.
    m_detailsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_detailsMemo->setFont(fixed);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okBtn);
    buttons->addWidget(m_detailsBtn);
    buttons->addWidget(m_sendBtn);
    buttons->addStretch();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 12, 8, 3);
    layout->addWidget(m_icon, 0, 0);
    layout->addWidget(m_textMemo, 0, 1);
    layout->addLayout(buttons, 0, 2);
    layout->addWidget(m_sendLabel, 1, 1, 1, 2);
    layout->addWidget(m_bevelDetails, 2, 0, 1, 3);
    layout->addWidget(m_detailsMemo, 3, 0, 1, 3);
    // Extra height goes to the details memo, extra width to the message column.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    connect(m_okBtn, &QPushButton::clicked, this, &TqmExceptionDialog::OkBtnClick);
    connect(m_detailsBtn, &QPushButton::clicked, this, &TqmExceptionDialog::DetailsBtnClick);
    connect(m_sendBtn, &QPushButton::clicked, this, &TqmExceptionDialog::SendBtnClick);
    // Ctrl+C copies the whole report wherever the focus is, also in a memo that would copy its
    // selection.
    for (QWidget* w :
         {static_cast<QWidget*>(m_textMemo), static_cast<QWidget*>(m_detailsMemo), static_cast<QWidget*>(m_okBtn)}) {
        w->installEventFilter(this);
    }

    // Comes last, as it measures the finished layout.
    FormCreate();
}

TqmExceptionDialog::~TqmExceptionDialog()
{
    // A dialog that is not the registered one must leave the pointer to the other dialog alone.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

int TqmExceptionDialog::SeparatorLength() const
{
    return 78;
}

QChar TqmExceptionDialog::SeparatorChar() const
{
    return u'-';
}

void TqmExceptionDialog::FormCreate()
{
    setWindowTitle(QStringLiteral("%1 - 程序异常").arg(applicationTitle()));
    resize(FormWidth, sizeHint().height());
    // Called after the resize: the collapsed height depends on the width, because the send status
    // wraps.
    ShowDetails(false);
}

void TqmExceptionDialog::AppExceptionEvent(const TCaughtException& exception)
{
    if (exception.isEmpty()) {
        return;
    }
    // An exception raised while a report is open, perhaps by the report itself, gets the plain
    // display; a further dialog could fail in the same way without end.
    if (g_reporting) {
        ShowDefault(exception);
        return;
    }
    g_reporting = true;
    // The destructor resets the flag even when showing the report throws. Left set, it would send
    // the later exceptions to the plain display and drop fault reports.
    struct TClear
    {
        ~TClear()
        {
            g_reporting = false;
        }
    } clear;
    ShowExceptionReport(exception);
}

void TqmExceptionDialog::ThreadExceptionEvent(const TCaughtException& exception)
{
    // Worker exceptions arrive already described by the worker; the rest is the same.
    AppExceptionEvent(exception);
}

void TqmExceptionDialog::ShowExceptionReport(const TCaughtException& exception)
{
    // Stays empty when an existing dialog is reused. A dialog made here is destroyed on return,
    // which clears g_instance as well.
    std::unique_ptr<TqmExceptionDialog> dialog;
    if (!g_instance) {
        dialog = std::make_unique<TqmExceptionDialog>();
        g_instance = dialog.get();
    }
    TqmExceptionDialog* form = g_instance;
    form->SetException(exception);
    // Blocks until the dialog is closed, so g_reporting stays set for as long as the report is on
    // the screen.
    form->exec();
}

void TqmExceptionDialog::FaultReportEvent(const TFaultReport& report)
{
    // While another report is open the fault is dropped, without the plain display that an
    // exception would get.
    if (report.isEmpty() || g_reporting) {
        return;
    }
    g_reporting = true;
    struct TClear
    {
        ~TClear()
        {
            g_reporting = false;
        }
    } clear;
    auto dialog = std::make_unique<TqmExceptionDialog>();
    g_instance = dialog.get();
    dialog->SetFaultReport(report);
    dialog->exec();
}

TqmExceptionDialog* TqmExceptionDialog::Instance()
{
    return g_instance;
}

void TqmExceptionDialog::SetMainThreadId(qint64 id)
{
    g_mainThreadId = id;
}

qint64 TqmExceptionDialog::MainThreadId()
{
    return g_mainThreadId != 0 ? g_mainThreadId : CrashReport::CurrentThreadId();
}

void TqmExceptionDialog::SetDefaultDisplay(Display display)
{
    g_defaultDisplay = std::move(display);
}

void TqmExceptionDialog::ShowDefault(const TCaughtException& exception)
{
    // A display that was set replaces the message box entirely.
    if (g_defaultDisplay) {
        g_defaultDisplay(exception);
        return;
    }
    QMessageBox::critical(nullptr, applicationTitle(), messageOf(exception));
}

// Keeps the home folder and drops the other arguments. For "app --home D:/x --y" the result is
// "--home" and "D:/x"; "--home=D:/x" is returned as one piece. The first match wins, and a
// "--home" at the very end, with no value after it, is skipped.
QStringList TqmExceptionDialog::RestartArguments(const QStringList& arguments)
{
    // The same program folder as this run: without it the new run could open another one.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1StringView("--home") && i + 1 < arguments.size()) {
            return {arguments[i], arguments[i + 1]};
        }
        if (arguments[i].startsWith(QLatin1StringView("--home="))) {
            return {arguments[i]};
        }
    }
    return {};
}

void TqmExceptionDialog::SetRestarter(Restarter restarter)
{
    g_restarter = std::move(restarter);
}

void TqmExceptionDialog::SetException(const TCaughtException& exception)
{
    m_exception = exception;
    // At most one of m_exception and m_fault is filled; WriteDetails tells the two cases apart by
    // m_fault.
    m_fault = TFaultReport();
    // An empty thread description marks an exception of the main thread, so its ID is used instead
    // of the one in the record.
    m_exceptionThreadId = exception.threadDescription.isEmpty() ? MainThreadId() : exception.threadId;
    // Taken before the dialog is shown, since the focus then moves into the dialog.
    m_activeControl = QApplication::focusWidget();
    SetMessage(messageOf(exception));

    QStringList lines{QStringLiteral("Exception class: %1").arg(exception.className)};
    if (exception.isException) {
        lines.append(QStringLiteral("Exception message: %1").arg(CrashReport::WithFinalPoint(exception.message)));
    }
    if (!exception.threadDescription.isEmpty()) {
        lines.append(QStringLiteral("Thread: %1").arg(exception.threadDescription));
    } else {
        // Sixteen hexadecimal digits with leading zeros: 4198400 is written as 0000000000401000.
        lines.append(QStringLiteral("Exception address: %1").arg(quint64(exception.address), 16, 16, QLatin1Char('0')));
    }
    WriteHead(QDateTime::currentDateTime(), lines);
}

void TqmExceptionDialog::SetFaultReport(const TFaultReport& report)
{
    m_exception = TCaughtException();
    m_fault = report;
    m_exceptionThreadId = report.threadId;
    // The controls of the run that ended no longer exist, and a control of this run would mislead.
    m_activeControl = nullptr;
    const QString message = CrashReport::FaultMessage(report);
    SetMessage(CrashReport::WithFinalPoint(
        QStringLiteral("上次运行时程序因信号 %1 意外结束：%2").arg(report.signalName, message)));

    QStringList lines{QStringLiteral("Exception class: %1").arg(report.signalName),
                      QStringLiteral("Exception message: %1").arg(CrashReport::WithFinalPoint(message))};
    if (!report.threadDescription.isEmpty()) {
        lines.append(QStringLiteral("Thread: %1").arg(report.threadDescription));
    } else {
        lines.append(QStringLiteral("Exception address: %1").arg(quint64(report.pc), 16, 16, QLatin1Char('0')));
    }
    // The head carries the time of the fault; the present time stands in only when none was
    // recorded.
    WriteHead(report.time.isValid() ? report.time : QDateTime::currentDateTime(), lines);
}

void TqmExceptionDialog::SetMessage(const QString& message)
{
    // Kept with CR LF for the clipboard, while the memo below gets plain line feeds.
    m_message = CrashReport::ToCrLf(CrashReport::AdviceText() + message);
    m_textMemo->setPlainText(QString(m_message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    FitTextMemo();
}

void TqmExceptionDialog::WriteHead(const QDateTime& time, const QStringList& exceptionLines)
{
    // Begins a new report: WriteDetails later appends to these lines, so the head has to be
    // written first.
    m_details.clear();
    AddSeparator();
    AddLines(CrashReport::HeaderText(time, applicationTitle(), QCoreApplication::applicationFilePath()));
    AddSeparator();
    m_details.append(exceptionLines);
    AddSeparator();
    // The head can already be read while the slower rest is being gathered.
    ShowDetailsText();
    m_reportBuilt = false;
    // Allows one post for the new report, even when the dialog is reused.
    m_posted = false;
}

void TqmExceptionDialog::showEvent(QShowEvent* event)
{
    TfrmBase::showEvent(event);
    // Restart and send are locked while the report is incomplete, so a click cannot end the
    // program in the middle of it.
    BeforeBuildReport();
    QApplication::beep();
    if (onMainThread() && thread() == QThread::currentThread()) {
        // The report is written once the window is on the screen, so the player sees the message
        // at once while the details and the post take their time.
        QTimer::singleShot(0, this, &TqmExceptionDialog::BuildReport);
    } else {
        WriteDetails();
    }
}

void TqmExceptionDialog::BeforeBuildReport()
{
    m_sendBtn->setEnabled(false);
    m_okBtn->setEnabled(false);
}

void TqmExceptionDialog::AfterBuildReport()
{
    // Reached only when the details were written without an exception; after a failure the send
    // button stays disabled.
    m_sendBtn->setEnabled(true);
}

void TqmExceptionDialog::BuildReport()
{
    // Draws the message now, because the work below keeps the event loop from painting.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Suppresses repainting while the text is replaced. It is switched on again on both paths,
        // or the memo would stay frozen.
        m_detailsMemo->setUpdatesEnabled(false);
        WriteDetails();
        m_detailsMemo->setUpdatesEnabled(true);
        // Shows the report from its beginning.
        m_detailsMemo->moveCursor(QTextCursor::Start);
        AfterBuildReport();
    } catch (...) {
        // A report that cannot be written in full still lets the player restart or go on.
        m_detailsMemo->setUpdatesEnabled(true);
    }
    m_okBtn->setEnabled(true);
    m_detailsBtn->setEnabled(true);
    // Set after a failed build as well: it says that the attempt is over, not that the report is
    // complete.
    m_reportBuilt = true;
    // Override cursors form a stack, so the one set above needs exactly one restore, also after an
    // exception.
    QApplication::restoreOverrideCursor();
}

void TqmExceptionDialog::WriteDetails()
{
    const bool fault = !m_fault.isEmpty();
    // For a fault both IDs come from the record; those of this run would not match its stacks.
    m_details.append(QStringLiteral("Main thread ID = %1").arg(fault ? m_fault.mainThreadId : MainThreadId()));
    m_details.append(QStringLiteral("Exception thread ID = %1").arg(m_exceptionThreadId));
    AddSeparator();

    if (fault) {
        // The stacks of the run that ended, as its handler wrote them.
        const QDateTime taken = m_fault.time.isValid() ? m_fault.time : QDateTime::currentDateTime();
        for (const TFaultReport::TStack& stack : std::as_const(m_fault.stacks)) {
            AddStackLines(stack.title, taken, stack.lines);
        }
    } else {
        if (!m_exception.stack.frames.isEmpty()) {
            AddStack(QStringLiteral("Exception stack"), m_exception.stack);
        }
        // CaptureStack is taken for the main thread's stack, which holds only when this code runs
        // on that thread.
        if (onMainThread()) {
            const TStackList main = CrashReport::CaptureStack();
            if (!main.frames.isEmpty()) {
                AddStack(QStringLiteral("Call stack for main thread"), main);
            }
        }
        for (const TThreadStackList& thread : CrashReport::OtherThreadStacks(m_exceptionThreadId)) {
            AddStack(CrashReport::ThreadStackTitle(thread), thread.stack);
        }
    }

    m_details.append(CrashReport::SystemLine());
    m_details.append(CrashReport::ProcessorLine());
    m_details.append(CrashReport::MemoryLine());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The logical size times the pixel ratio gives real pixels: 1280 by 720 at 1.5 becomes
        // 1920 by 1080.
        const QSize size = screen->size() * screen->devicePixelRatio();
        m_details.append(CrashReport::DisplayLine(size.width(), size.height(), screen->depth()));
    }
    AddSeparator();

    // The modules of this run would be taken for those of the run that ended.
    const QStringList modules = fault ? QStringList() : CrashReport::ModuleLines(CrashReport::LoadedModules());
    if (!modules.isEmpty()) {
        m_details.append(modules);
        AddSeparator();
    }

    if (m_activeControl) {
        m_details.append(QStringLiteral("Active Controls hierarchy:"));
        // Walks from the focused control up through its parents, one line each, such as QLineEdit
        // "edtName", until an object has no parent.
        for (QObject* control = m_activeControl; control; control = control->parent()) {
            m_details.append(QStringLiteral("%1 \"%2\"")
                                 .arg(QString::fromLatin1(control->metaObject()->className()), control->objectName()));
        }
        AddSeparator();
    }
    ShowDetailsText();
    // The report is posted without a click. This has to be the last step, as the post takes the
    // lines gathered so far.
    SendBtnClick();
}

void TqmExceptionDialog::SendBtnClick()
{
    if (m_posted) {
        return;
    }
    // Set before sending, so that a click handled while Send runs cannot post the same report
    // twice.
    m_posted = true;
    m_postResult = TCrashReportPost::Send(DetailsText());
    m_sendLabel->setText(TCrashReportPost::ResultText(m_postResult));
    if (!m_detailsShown) {
        // The collapsed height makes room for the line.
        ShowDetails(false);
    }
}

void TqmExceptionDialog::OkBtnClick()
{
    // A restarter that was set takes over the restart, and the dialog then closes normally.
    // Otherwise restartProgram ends this process.
    if (g_restarter) {
        g_restarter();
        accept();
        return;
    }
    restartProgram();
}

void TqmExceptionDialog::DetailsBtnClick()
{
    ShowDetails(!m_detailsShown);
}

void TqmExceptionDialog::ShowDetails(bool show)
{
    // Needed below to tell a real collapse from a repeated call that only fits the collapsed
    // height again.
    const bool wasShown = m_detailsShown;
    m_detailsShown = show;
    m_detailsMemo->setVisible(show);
    m_detailsMemo->setEnabled(show);
    if (show) {
        m_detailsBtn->setText(QStringLiteral("<< &Details"));
        const int screenHeight = screen() ? screen()->availableGeometry().height() : 768;
        // Collapsing fixed the height, so both limits have to be widened before the resize can
        // work. With a collapsed height of 200 on a screen of 1000, the window may range from 300
        // to 1000.
        setMinimumHeight(qMin(m_collapsedHeight + 100, screenHeight));
        setMaximumHeight(screenHeight);
        // The first opening uses the standard extra height; later ones return to the height the
        // user had dragged, if that is larger.
        m_expandedHeight = qMax(m_expandedHeight, m_collapsedHeight + ExpandedExtra);
        resize(width(), qMin(m_expandedHeight, screenHeight));
    } else {
        if (wasShown) {
            // Saved only when the details were open; a repeated collapse would otherwise overwrite
            // it with the collapsed height.
            m_expandedHeight = height();
        }
        m_detailsBtn->setText(QStringLiteral("&Details >>"));
        // Collapsed, the window ends at the bevel and keeps its height: enough for the send status
        // wrapped to the window's width, which the plain minimum of the layout does not count.
        layout()->activate();
        m_collapsedHeight = layout()->minimumSize().height();
        if (layout()->hasHeightForWidth()) {
            m_collapsedHeight = qMax(m_collapsedHeight, layout()->totalHeightForWidth(width()));
        }
        // With no details to show, dragging the window higher would only add empty space.
        setFixedHeight(m_collapsedHeight);
    }
}

bool TqmExceptionDialog::DetailsShown() const
{
    return m_detailsShown;
}

void TqmExceptionDialog::resizeEvent(QResizeEvent* event)
{
    TfrmBase::resizeEvent(event);
    // A new width wraps the message differently and so changes the height it needs.
    FitTextMemo();
}

void TqmExceptionDialog::FitTextMemo()
{
    // The memo is as high as its lines wrapped at its width, up to a third of the screen; a longer
    // message scrolls. The memo's own count would be of paragraphs, not of wrapped lines: the
    // lines are laid out here as the memo lays them out.
    const int frame = 2 * m_textMemo->frameWidth();
    const qreal margin = m_textMemo->document()->documentMargin();
    // The width left for text: a memo of 400 with no frame and a margin of 4 leaves 392.
    const qreal width = m_textMemo->width() - frame - 2 * margin;
    // Before the layout has given the memo a usable width there is nothing to measure.
    if (width <= 0) {
        return;
    }
    const QTextOption option = m_textMemo->document()->defaultTextOption();
    qreal textHeight = 0;
    for (QTextBlock block = m_textMemo->document()->begin(); block.isValid(); block = block.next()) {
        // A throwaway layout with the memo's font and options; the document itself stays
        // untouched.
        QTextLayout lines(block.text(), m_textMemo->font());
        lines.setTextOption(option);
        lines.beginLayout();
        for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            // Only a negative leading changes the sum: 1.2 rounds up to 2 and is capped at 0,
            // while -1.5 rounds up to -1 and takes one pixel off.
            textHeight += line.height() + std::min<qreal>(std::ceil(line.leading()), 0);
        }
        lines.endLayout();
    }
    // The memo counts a line as shown when a pixel is left below the margin under it.
    const int needed = int(std::ceil(textHeight + 2 * margin)) + 1 + frame;
    const int screenHeight = screen() ? screen()->availableGeometry().height() : 768;
    // A screen height of 1080 allows 360, one of 300 still 110.
    const int most = std::max(MessageHeight, screenHeight / 3);
    // Never lower than the icon beside it. A text of 60.2 with margins of 4 and no frame needs 70:
    // 68.2 rounded up to 69, plus the spare pixel. The upper bound must not fall below the icon's
    // height, as clamp requires.
    const int height = std::clamp(needed, m_icon->pixmap().deviceIndependentSize().toSize().height(), most);
    // Set explicitly, so the bar appears exactly when the text is cut off.
    m_textMemo->setVerticalScrollBarPolicy(needed > height ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Also ends the recursion: fixing the height can resize the window, whose resizeEvent comes
    // back here.
    if (m_textMemo->height() == height && m_textMemo->minimumHeight() == height) {
        return;
    }
    m_textMemo->setFixedHeight(height);
    // Without a collapsed height measured so far, or with the details open, refreshing the layout
    // is enough.
    if (!m_detailsShown && m_collapsedHeight > 0) {
        // The collapsed window ends at the bevel, below the memo's new height.
        ShowDetails(false);
    } else {
        layout()->activate();
    }
}

void TqmExceptionDialog::keyPressEvent(QKeyEvent* event)
{
    // Catches Ctrl+C for focus on a widget without the event filter, such as the send button.
    if (event->matches(QKeySequence::Copy)) {
        CopyReport();
        return;
    }
    TfrmBase::keyPressEvent(event);
}

bool TqmExceptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopyReport();
        // Swallows the key, so the memo does not replace the report on the clipboard with its
        // selection.
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

void TqmExceptionDialog::CopyReport()
{
    // Copies the message together with the details gathered up to now, even if the report is still
    // being built.
    QGuiApplication::clipboard()->setText(ReportText());
    QApplication::beep();
}

void TqmExceptionDialog::AddSeparator()
{
    // Gives a line of 78 hyphens.
    m_details.append(QString(SeparatorLength(), SeparatorChar()));
}

void TqmExceptionDialog::AddLines(const QString& text)
{
    // Split after unifying the line ends, so that each entry of m_details is one line and can be
    // joined with either ending.
    m_details.append(CrashReport::ToCrLf(text).split(QStringLiteral("\r\n")));
}

void TqmExceptionDialog::AddStack(const QString& title, const TStackList& stack)
{
    // Stacks of this run are turned into text here; those of a fault report are text already and
    // go straight to AddStackLines.
    AddStackLines(title, stack.taken, CrashReport::StackLines(stack));
}

void TqmExceptionDialog::AddStackLines(const QString& title, const QDateTime& taken, const QStringList& frames)
{
    m_details.append(title);
    m_details.append(QStringLiteral("Stack list, generated %1").arg(CrashReport::TimeText(taken)));
    m_details.append(frames);
    AddSeparator();
}

void TqmExceptionDialog::ShowDetailsText()
{
    // Line feeds for the memo; DetailsText joins the same lines with CR LF for the post and the
    // clipboard.
    m_detailsMemo->setPlainText(m_details.join(u'\n'));
}

QString TqmExceptionDialog::MessageText() const
{
    return m_message;
}

QString TqmExceptionDialog::DetailsText() const
{
    return m_details.join(QStringLiteral("\r\n"));
}

QString TqmExceptionDialog::ReportText() const
{
    QString text = m_message;
    // Makes sure that the message ends its line, so that the break added below leaves one blank
    // line before the details. The message "a" becomes "a", an empty line, then the details.
    if (!text.endsWith(QStringLiteral("\r\n"))) {
        text += QStringLiteral("\r\n");
    }
    return text + QStringLiteral("\r\n") + DetailsText();
}

bool TqmExceptionDialog::IsReportBuilt() const
{
    return m_reportBuilt;
}

TCrashReportPost::Result TqmExceptionDialog::PostResult() const
{
    // Tells something about the current report only after SendBtnClick has run for it.
    return m_postResult;
}

QPlainTextEdit* TqmExceptionDialog::TextMemo() const
{
    return m_textMemo;
}

QPlainTextEdit* TqmExceptionDialog::DetailsMemo() const
{
    return m_detailsMemo;
}

QPushButton* TqmExceptionDialog::OkBtn() const
{
    return m_okBtn;
}

QLabel* TqmExceptionDialog::SendLabel() const
{
    return m_sendLabel;
}
