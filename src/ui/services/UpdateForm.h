#pragma once

// "赔率及媒体数据更新": the player picks a date range (the smart range from the last update, today,
// this week, this month, or dates of their own) and "开始更新" brings the odds and media data of that
// range from the data host into the lottery database (TDataUpdate). The run happens inside the click;
// the window stays open afterwards and may run again. While it runs, "关闭" (or the download
// window's Cancel) cancels it.

#include <QString>

#include <atomic>

#include "ui/common/BaseForm.h"

class QDate;
class QDateEdit;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

class TfrmUpdate : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmUpdate(QWidget* parent = nullptr);
    ~TfrmUpdate() override;

    // The update of the range ("yyyyMMdd" texts); false with GetErrorText() saying why.
    bool RunUpdate(const QString& start, const QString& end);
    QString GetErrorText() const;
    // After a run that succeeded: what it left out (a plug-in that is not signed), else empty.
    QString GetNoticeText() const;
    bool IsRunning() const;

    // Made for one use, shown modally over the parent, and freed.
    static void Execute(QWidget* parent);

public Q_SLOTS:
    // While an update runs, cancels it instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void tvwUpdateTypeClick();
    void btnUpdateClick();

    QString m_errorText;
    QString m_noticeText;
    bool m_shown = false;
    bool m_running = false;
    // Asked for by "关闭" (or the download window's Cancel); read by the requests and the scripts of
    // the run, which then applies nothing.
    std::atomic<bool> m_cancel{false};

    QTreeWidget* tvwUpdateType = nullptr;
    QDateEdit* dateStart = nullptr;
    QDateEdit* dateEnd = nullptr;
    QLabel* lblInfo = nullptr;
    QListWidget* lstUpdateList = nullptr;
    QProgressBar* prgDownload = nullptr;
    QProgressBar* prgUpdate = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnClose = nullptr;
};
