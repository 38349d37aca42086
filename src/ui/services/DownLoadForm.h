#pragma once

// The download window "数据更新": fetches files from the maker's data host and shows the progress,
// the step of a longer update and Cancel. The window blocks the others while it is shown; the window
// that was active is disabled while a download runs, since the window keeps handling events then.
// Its class routines download one file, a list of files or a text, and make sure a support file
// exists.

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include "ui/common/BaseForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TCpDl;
class THttpDownloader;
struct TDownloadResult;

class AppContext;

class TfrmDownLoad : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmDownLoad(QWidget* parent = nullptr);
    ~TfrmDownLoad() override;

    // Clears the error text and fetches the address into the file (replaced whole, or left as it
    // was). False on failure, with the network-failure text as error text, and after Cancel. While the
    // window is shown, the other windows are disabled; hidden, the caller keeps disabled what must not
    // run meanwhile.
    // maxBytes bounds the reply (a larger one fails as too large).
    bool Download(const QString& address, const QString& file, qint64 maxBytes = -1);
    // How the last download ended.
    const TDownloadResult& LastResult() const;
    bool IsDownloading() const;
    // Cancel was pressed; further downloads of this window fail until it is shown again.
    bool Cancelled() const;
    // The same, for work on another thread.
    const std::atomic<bool>* CancelFlag() const;
    // Runs work on a thread of its own while the window shows a step that is no download (a script
    // that runs): the other windows are disabled meanwhile, and Cancel sets CancelFlag().
    void RunStep(const std::function<void()>& work);
    QString GetErrorText() const;

    // Info line: text + ",请稍候...".
    void SetInfo(const QString& text);
    // The step line "步骤 step/count    ".
    void SetStepCount(int count);
    void SetStep(int step);
    void NextStep();
    // 0: the progress bar; 1: a running busy indicator in its place.
    void SetMode(int mode);

    // Downloads one file in a window of its own; with report, a failure is shown in an information box.
    // result, when given, says how the download ended.
    static bool DownloadFile(
        const QString& address, const QString& file, bool show, bool report, TDownloadResult* result = nullptr);
    // Downloads the files in order (progress, when given, is set to the number of the file before it
    // starts) and returns how many arrived. With report, a failure of any of them is shown at the end.
    // Cancel stops the rest; cancelled, when given, says whether it did.
    static int DownloadFiles(const QStringList& addresses,
                             const QStringList& files,
                             QProgressBar* progress,
                             bool show,
                             bool report,
                             bool* cancelled = nullptr);
    // The body of the address as text (UTF-8 when it is valid UTF-8, else GBK); empty on failure. Goes
    // through a work file of its own, in a window that is not shown: a THttpCancelScope of the caller
    // cancels it.
    static QString DownloadText(const QString& address);

public Q_SLOTS:
    // Escape presses Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DoHttpError();
    void DoHttpProgress(int position);
    void btnCancelClick();
    void showStep();
    void placeOverMainWindow();
    // The window the user worked in: disabled while a download runs.
    QWidget* ownerWindow() const;

    std::unique_ptr<TCpDl> m_dl;
    THttpDownloader* m_http = nullptr;
    QString m_errorText;
    int m_stepCount = 1;
    int m_step = 1;
    std::atomic<bool> m_cancelled{false};

    QLabel* m_lblTitle = nullptr;
    QLabel* m_lblInfo = nullptr;
    QLabel* m_lblStep = nullptr;
    QLabel* m_lblHint = nullptr;
    QProgressBar* m_pbDownload = nullptr;
    QProgressBar* m_animate = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

// The place of the shared download window on the context; the main window installs it when it is
// created. The window itself is made on first use and freed by frmDownLoadFree.
void InstallDownLoadForm(AppContext& ctx);
TfrmDownLoad* frmDownLoad();
void frmDownLoadFree();

// EnsureDownloaded of the services, downloading through a shown window that reports failures.
bool EnsureDownloaded(const QString& file, const QString& question, const QString& address, bool archive);
