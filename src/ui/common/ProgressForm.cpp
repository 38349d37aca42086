#include "ui/common/ProgressForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>

#include <limits>

#include "engine/base/AppContext.h"
#include "engine/base/WorkThread.h"
#include "engine/filter/ExecuteFilter.h"

namespace {

    // The bar counts in int; long runs are scaled down to fit.
    int barValue(int64_t value, int64_t max)
    {
        if (max <= std::numeric_limits<int>::max()) {
            return int(value);
        }
        return int(double(value) / double(max) * std::numeric_limits<int>::max());
    }

} // namespace

TfrmProgress::TfrmProgress(QWidget* parent)
    : TfrmBase(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("进度条"));
    setFixedSize(340, 79);

    m_lblInfo = new QLabel(QStringLiteral("请稍候..."), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setFrameStyle(QFrame::Panel | QFrame::Raised);

    m_pb = new QProgressBar(this);
    m_pb->setObjectName(QStringLiteral("pb"));
    m_pb->setRange(0, 100);
    m_pb->setValue(0);
    m_pb->setTextVisible(false);

    // Stands where the bar is while there is nothing to count.
    m_animate = new QProgressBar(this);
    m_animate->setObjectName(QStringLiteral("Animate1"));
    m_animate->setRange(0, 0);
    m_animate->setTextVisible(false);
    m_animate->hide();

    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setDefault(true);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmProgress::btnCancelClick);

    auto* row = new QHBoxLayout;
    row->addWidget(m_pb, 1);
    row->addWidget(m_animate, 1);
    row->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_lblInfo);
    layout->addLayout(row);
}

TfrmProgress::~TfrmProgress()
{
    setBusyCursor(false);
}

template <typename F> void TfrmProgress::onGui(F&& f)
{
    if (QThread::currentThread() == thread()) {
        f();
    } else {
        QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
    }
}

bool TfrmProgress::IsShowing() const
{
    return isVisible();
}

void TfrmProgress::doSetMax(int64_t value)
{
    onGui([this, value] {
        m_pb->setMaximum(value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(value));
        if (!isVisible()) {
            doShow();
        }
    });
}

void TfrmProgress::doSetPosition(int64_t value, bool hideNow)
{
    const bool mainThread = QThread::currentThread() == thread();
    onGui([this, value, hideNow] {
        m_pb->setValue(barValue(value, GetMax()));
        if (hideNow) {
            hide();
            setBusyCursor(false);
        }
    });
    if (mainThread && isVisible()) {
        // A loop on the main thread: let the window paint and Cancel be clicked.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void TfrmProgress::doSetInfo(const QString& text)
{
    onGui([this, text] {
        m_lblInfo->setText(text);
        m_lblInfo->repaint();
    });
}

void TfrmProgress::doShowAnimation(bool on)
{
    onGui([this, on] {
        m_animate->setVisible(on);
        m_pb->setVisible(!on);
        m_btnCancel->setVisible(!on);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    });
}

void TfrmProgress::doClose()
{
    onGui([this] {
        formClose();
        done(QDialog::Accepted);
    });
}

void TfrmProgress::doShow()
{
    onGui([this] {
        setBusyCursor(true);
        placeOverMainWindow();
        show();
        raise();
    });
}

void TfrmProgress::doExecModal()
{
    // A window already shown without blocking would stay so under exec(); it is shown again modally.
    placeOverMainWindow();
    exec();
}

void TfrmProgress::reject()
{
    // Escape presses Cancel.
    btnCancelClick();
}

void TfrmProgress::btnCancelClick()
{
    StopFlag().store(true);
    formClose();
    done(QDialog::Rejected);
}

void TfrmProgress::formClose()
{
    m_animate->hide();
    m_pb->show();
    m_btnCancel->show();
    hide();
    setBusyCursor(false);
}

void TfrmProgress::placeOverMainWindow()
{
    QWidget* anchor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->objectName() == QLatin1StringView("frmMain")) {
            anchor = w;
        }
    }
    const QRect area =
        anchor ? anchor->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
}

void TfrmProgress::setBusyCursor(bool busy)
{
    if (busy == m_busyCursor) {
        return;
    }
    m_busyCursor = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TfrmProgress::RunWorkThread(std::function<bool()> work,
                                 std::function<void()> start,
                                 std::function<void()> end,
                                 std::function<void()> failure)
{
    ::RunWorkThread(std::move(work), std::move(start), std::move(end), std::move(failure));
}

void TfrmProgress::RunFilterThread(std::function<bool()> prepare,
                                   std::function<void()> end,
                                   std::function<void(const QString&)> message,
                                   const std::function<void()>& cancel)
{
    ::RunFilterThread(std::move(prepare), std::move(end), std::move(message), cancel);
}

void TfrmProgress::RunThread(TWorkerBase& worker, const std::function<void()>& cancel)
{
    ::RunThread(worker, cancel);
}

void TfrmProgress::install()
{
    AppContext::current().setProgressFactory([] {
        return std::make_unique<TfrmProgress>();
    });
}

TfrmProgress* frmProgress()
{
    return dynamic_cast<TfrmProgress*>(&Progress());
}

void frmProgressFree()
{
    ProgressFree();
}
