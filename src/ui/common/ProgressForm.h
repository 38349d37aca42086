#pragma once

// The shared progress window: an information line, a bar (or an indeterminate bar while there is
// nothing to count) and Cancel. Modal while a worker runs, shown without blocking for loops on the
// main thread. Calls from a worker thread are handed to the GUI thread.

#include <functional>

#include "engine/base/Progress.h"
#include "ui/common/BaseForm.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TWorkerBase;

class TfrmProgress : public TfrmBase, public ProgressSink
{
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);
    ~TfrmProgress() override;

    bool IsShowing() const override;

    // Runs a work method on a worker behind the modal window (see RunWorkThread in WorkThread.h).
    static void RunWorkThread(std::function<bool()> work,
                              std::function<void()> start,
                              std::function<void()> end,
                              std::function<void()> failure = {});
    // Runs the filter worker behind the modal window (see ExecuteFilter.h).
    static void RunFilterThread(std::function<bool()> prepare,
                                std::function<void()> end,
                                std::function<void(const QString&)> message,
                                const std::function<void()>& cancel);
    // Runs a prepared worker behind the modal window; cancel runs after a Cancel, once the worker stopped.
    static void RunThread(TWorkerBase& worker, const std::function<void()>& cancel);

    // Installs the window as the progress window of the current context, created on first use.
    static void install();

public Q_SLOTS:
    void reject() override;

protected:
    void doSetMax(int64_t value) override;
    void doSetPosition(int64_t value, bool hideNow) override;
    void doSetInfo(const QString& text) override;
    void doShowAnimation(bool on) override;
    void doClose() override;
    void doShow() override;
    void doExecModal() override;

private:
    void btnCancelClick();
    void formClose();
    void placeOverMainWindow();
    void setBusyCursor(bool busy);
    // Runs f on the GUI thread: at once when already there, else queued.
    template <typename F> void onGui(F&& f);

    QLabel* m_lblInfo = nullptr;
    QProgressBar* m_pb = nullptr;
    QProgressBar* m_animate = nullptr;
    QPushButton* m_btnCancel = nullptr;
    bool m_busyCursor = false;
};

// The global progress window, created on first use.
TfrmProgress* frmProgress();
// Restores the cursor and frees the global window.
void frmProgressFree();
