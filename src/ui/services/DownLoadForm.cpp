/*
 * Shows a progress window and drives one downloader through it, with the other windows disabled
 * while it is visible. Events are still handled during a transfer, so Cancel can set the flag and
 * stop the downloader in the middle of a Download call; the flag then refuses further downloads
 * until the window is shown again. The static routines use a short-lived window of their own and
 * report a failure, if asked to, after hiding it. The shared window lives in a context part, is
 * made on first use and goes with frmDownLoadFree or with the context.
 */
#include "ui/services/DownLoadForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

#include "engine/base/AppContext.h"
#include "engine/base/Gbk.h"
#include "engine/base/QmTempFile.h"
#include "engine/base/ShareFunc.h"
#include "engine/base/WorkThread.h"
#include "services/CpDl.h"
#include "services/EnsureDownloaded.h"
#include "services/HttpClient.h"
#include "services/HttpDownloader.h"

namespace {

    // Holds the shared window on the context, so that it goes when the program ends.
    class DownLoadFormHolder : public ContextPart
    {
    public:
        ~DownLoadFormHolder() override
        {
            release();
        }
        void release()
        {
            if (!form) {
                return;
            }
            TfrmDownLoad* f = form;
            // Forgotten before it is closed, so that a call of frmDownLoad from now on makes a new
            // window instead of returning the dying one.
            form = nullptr;
            if (f->IsDownloading()) {
                // Freed from an event of its own download: it goes once that download returned.
                f->close();
                // closeEvent has cancelled the transfer, but Download is still on the call stack
                // and goes on using the members; a plain delete would pull them away from it.
                f->deleteLater();
            } else {
                delete f;
            }
        }
        // Owned by this holder. Null until frmDownLoad makes the window, and again after release.
        TfrmDownLoad* form = nullptr;
    };

    // Disables every other visible window while it lives, and enables them again afterwards.
    class OtherWindowsDisabled
    {
    public:
        explicit OtherWindowsDisabled(QWidget* self)
        {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                // A window that is already disabled is left out, so it is not enabled by mistake
                // later. With two guards nested, the inner one skips what the outer one disabled,
                // and those windows stay disabled until the outer guard ends.
                if (w == self || !w->isVisible() || !w->isEnabled() || w->isAncestorOf(self) ||
                    w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) {
                    continue;
                }
                w->setEnabled(false);
                m_disabled.append(w);
            }
        }
        ~OtherWindowsDisabled()
        {
            for (const QPointer<QWidget>& w : std::as_const(m_disabled)) {
                // The pointer is null when the window was destroyed by an event handled in the
                // meantime.
                if (w) {
                    w->setEnabled(true);
                }
            }
        }
        // A copy would enable the windows while the first guard still needs them disabled.
        OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
        OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

    private:
        QList<QPointer<QWidget>> m_disabled;
    };

} // namespace

TfrmDownLoad::TfrmDownLoad(QWidget* parent)
    : TfrmBase(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_dl(std::make_unique<TCpDl>())
{
    setObjectName(QStringLiteral("frmDownLoad"));
    setWindowTitle(QStringLiteral("数据更新"));
    // Shown without blocking, yet on top of every other window, even of a modal one that opened it.
    setWindowModality(Qt::ApplicationModal);
    setFixedWidth(420);

    m_lblTitle = new QLabel(QStringLiteral("正在更新数据"), this);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    bold.setPixelSize(14);
    m_lblTitle->setFont(bold);

    m_lblStep = new QLabel(this);
    m_lblStep->setObjectName(QStringLiteral("lblStep"));
    m_lblStep->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_lblInfo = new QLabel(QStringLiteral("下载数据,请稍候..."), this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));

    m_pbDownload = new QProgressBar(this);
    m_pbDownload->setObjectName(QStringLiteral("pbDownload"));
    m_pbDownload->setRange(0, 100);
    m_pbDownload->setValue(0);
    m_pbDownload->setTextVisible(false);

    m_animate = new QProgressBar(this);
    m_animate->setObjectName(QStringLiteral("Animate1"));
    // A range from 0 to 0 turns the bar into a moving busy indicator.
    m_animate->setRange(0, 0);
    m_animate->setTextVisible(false);
    m_animate->hide();

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgHint"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(24, 24));
    m_lblHint = new QLabel(QStringLiteral("请确认您的计算机已经接入了互连网。"), this);
    m_lblHint->setObjectName(QStringLiteral("lblHint"));

    m_btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmDownLoad::btnCancelClick);

    auto* top = new QHBoxLayout;
    top->addWidget(m_lblTitle, 1);
    top->addWidget(m_lblStep);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(picture);
    bottom->addWidget(m_lblHint, 1);
    bottom->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addLayout(top);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_pbDownload);
    layout->addWidget(m_animate);
    layout->addLayout(bottom);

    // Obtained from m_dl and never deleted here. The callbacks set below capture this window, so
    // they must not run once it is gone.
    m_http = m_dl->GetHttp();
    m_http->SetOnError([this] {
        DoHttpError();
    });
    m_http->SetOnProgress([this](int position) {
        DoHttpProgress(position);
    });
    SetMode(0);
    m_stepCount = 1;
    m_step = 1;
    showStep();
}

TfrmDownLoad::~TfrmDownLoad()
{
    // Stops a running transfer while the members that its callbacks touch still exist.
    m_http->Cancel();
}

bool TfrmDownLoad::Download(const QString& address, const QString& file, qint64 maxBytes)
{
    // Cleared even when the call is refused below: false with an empty text then means that no
    // network failure was noted.
    m_errorText.clear();
    // An event handled during a transfer can lead back here, and the one downloader must not be
    // started twice.
    if (m_cancelled || m_http->IsDownloading()) {
        return false;
    }
    m_pbDownload->setValue(0);
    // Shown, the window stands for the download and Cancel is its own; hidden, whoever downloads
    // keeps disabled what must not run meanwhile and cancels through a THttpCancelScope.
    std::optional<OtherWindowsDisabled> guard;
    if (isVisible()) {
        guard.emplace(this);
    }
    // A negative limit stands for the default: -1 becomes MaxFileBytes, while 1000 stays 1000 and
    // 0 is passed on as 0.
    m_http->SetMaxBytes(maxBytes < 0 ? THttpDownloader::MaxFileBytes : maxBytes);
    return m_http->Download(address, file);
}

const TDownloadResult& TfrmDownLoad::LastResult() const
{
    return m_http->Result();
}

bool TfrmDownLoad::IsDownloading() const
{
    return m_http->IsDownloading();
}

bool TfrmDownLoad::Cancelled() const
{
    return m_cancelled;
}

const std::atomic<bool>* TfrmDownLoad::CancelFlag() const
{
    // Points into this window, so the other thread must stop reading it before the window is
    // destroyed. Being atomic, it can be polled without a lock.
    return &m_cancelled;
}

void TfrmDownLoad::RunStep(const std::function<void()>& work)
{
    std::optional<OtherWindowsDisabled> guard;
    if (isVisible()) {
        guard.emplace(this);
    }
    // Cancel does not interrupt the work from here: the work itself has to look at CancelFlag().
    // The guard holds until RunBeside returns.
    RunBeside(work);
}

QString TfrmDownLoad::GetErrorText() const
{
    return m_errorText;
}

void TfrmDownLoad::DoHttpError()
{
    // Stays set until the next Download clears it, so callers can read it after the window is
    // hidden.
    m_errorText = NetworkFailureText();
}

void TfrmDownLoad::DoHttpProgress(int position)
{
    m_pbDownload->setValue(position);
    // Lets the window repaint and Cancel be clicked while Download is still running; handlers of
    // other events may run here too.
    QCoreApplication::processEvents();
}

void TfrmDownLoad::SetInfo(const QString& text)
{
    m_lblInfo->setText(text + QStringLiteral(",请稍候..."));
}

void TfrmDownLoad::SetStepCount(int count)
{
    m_stepCount = count;
    showStep();
}

void TfrmDownLoad::SetStep(int step)
{
    m_step = step;
    showStep();
}

void TfrmDownLoad::NextStep()
{
    ++m_step;
    showStep();
}

void TfrmDownLoad::showStep()
{
    // Step 2 of 5 gives "步骤 2/5" followed by four blanks.
    m_lblStep->setText(QStringLiteral("步骤 %1/%2    ").arg(m_step).arg(m_stepCount));
    // A Cancel click can take effect here, inside SetStep or NextStep, so a longer update should
    // check Cancelled() between its steps.
    QCoreApplication::processEvents();
}

void TfrmDownLoad::SetMode(int mode)
{
    // Exactly one of the two bars is meant to be seen; a mode other than 1 selects the progress
    // bar.
    m_pbDownload->setVisible(mode != 1);
    m_animate->setVisible(mode == 1);
}

void TfrmDownLoad::btnCancelClick()
{
    // Set before the transfer is stopped, so code that resumes because of the stop already finds
    // the flag.
    m_cancelled = true;
    m_http->Cancel();
    hide();
}

void TfrmDownLoad::reject()
{
    // The inherited reject would hide the window and let the transfer run on.
    btnCancelClick();
}

void TfrmDownLoad::closeEvent(QCloseEvent* event)
{
    // Closing an idle window does not count as Cancel and leaves the flag alone.
    if (m_http->IsDownloading()) {
        m_cancelled = true;
        m_http->Cancel();
    }
    TfrmBase::closeEvent(event);
}

void TfrmDownLoad::showEvent(QShowEvent* event)
{
    TfrmBase::showEvent(event);
    // Each showing starts a new round: a Cancel of the previous one no longer blocks Download.
    m_cancelled = false;
    placeOverMainWindow();
}

void TfrmDownLoad::placeOverMainWindow()
{
    QWidget* anchor = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Found by object name, so the class of the main window need not be known here. Without a
        // visible one the window stays where it is.
        if (w != this && w->isVisible() && w->objectName() == QLatin1StringView("frmMain")) {
            anchor = w;
        }
    }
    if (!anchor) {
        return;
    }
    QRect frame = frameGeometry();
    // The whole frames are centred, since move() places the frame's corner. A 420 by 140 frame
    // over a 1000 by 800 one at 0,0 lands at 290,330.
    frame.moveCenter(anchor->frameGeometry().center());
    move(frame.topLeft());
}

bool TfrmDownLoad::DownloadFile(
    const QString& address, const QString& file, bool show, bool report, TDownloadResult* result)
{
    // A window apart from the shared one, so a download running there does not refuse this one.
    TfrmDownLoad form;
    if (show) {
        form.show();
        // Painted at once; otherwise the window could stay blank until the first progress event.
        form.repaint();
    }
    const bool ok = form.Download(address, file);
    if (result) {
        *result = form.LastResult();
    }
    // The window stays on top and is application-modal, so it has to go before the message box
    // appears.
    form.hide();
    if (report && !form.GetErrorText().isEmpty()) {
        TShareFunc::InfoBox(form.GetErrorText());
    }
    return ok;
}

int TfrmDownLoad::DownloadFiles(const QStringList& addresses,
                                const QStringList& files,
                                QProgressBar* progress,
                                bool show,
                                bool report,
                                bool* cancelled)
{
    TfrmDownLoad form;
    if (show) {
        form.show();
        form.repaint();
    }
    // The caller's bar may be destroyed by an event handled during a download.
    const QPointer<QProgressBar> bar(progress);
    int count = 0;
    // A failure stays reported even when later files arrive.
    QString failure;
    for (qsizetype i = 0; i < addresses.size() && !form.Cancelled(); ++i) {
        if (bar) {
            bar->setValue(int(i + 1));
        }
        // value() yields an empty name when there are fewer files than addresses, where an index
        // would run out of range.
        if (form.Download(addresses[i], files.value(i))) {
            ++count;
        } else if (!form.GetErrorText().isEmpty()) {
            failure = form.GetErrorText();
        }
    }
    form.hide();
    // The flag covers this window's own button; the result covers a last download that was
    // cancelled in another way, as with a hidden window.
    if (cancelled) {
        *cancelled = form.Cancelled() || form.LastResult().kind == TDownloadResult::Kind::Cancelled;
    }
    if (report && !failure.isEmpty()) {
        TShareFunc::InfoBox(failure);
    }
    return count;
}

QString TfrmDownLoad::DownloadText(const QString& address)
{
    const QString file = GetTempFile(QStringLiteral("temp.tmp"));
    if (file.isEmpty()) {
        return QString();
    }
    QString text;
    // Neither shown nor reported: the caller learns of a failure by the empty text alone.
    if (DownloadFile(address, file, false, false)) {
        QFile f(file);
        // A text reply is capped as every other one; a larger one is no reply the program can use.
        if (f.open(QIODevice::ReadOnly) && f.size() <= THttpClient::MaxReplyBytes) {
            text = Gbk::decodeUtf8OrGbk(f.readAll());
        }
    }
    // Done after success and failure alike. The file object has closed by now, which Windows
    // requires before a file can be removed.
    QFile::remove(file);
    return text;
}

void InstallDownLoadForm(AppContext& ctx)
{
    ctx.addPart(std::make_unique<DownLoadFormHolder>());
}

TfrmDownLoad* frmDownLoad()
{
    auto* holder = AppContext::current().part<DownLoadFormHolder>();
    if (!holder) {
        // Without the holder nobody would own the window, so a missing installation ends the
        // program at once.
        qFatal("frmDownLoad: the holder of the download window is installed by the main window.");
    }
    if (!holder->form) {
        holder->form = new TfrmDownLoad;
    }
    return holder->form;
}

void frmDownLoadFree()
{
    // Unlike frmDownLoad, a missing holder is accepted here: there is nothing to free.
    if (auto* holder = AppContext::current().part<DownLoadFormHolder>()) {
        holder->release();
    }
}

bool EnsureDownloaded(const QString& file, const QString& question, const QString& address, bool archive)
{
    // The extra argument selects the overload that takes a downloader, so this does not call
    // itself.
    return EnsureDownloaded(file, question, address, archive, [](const QString& from, const QString& to) {
        return TfrmDownLoad::DownloadFile(from, to, true, true);
    });
}
