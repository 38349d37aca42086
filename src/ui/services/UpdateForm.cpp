/*
 * Runs a data update over a date range and shows its progress. Picking a range in the tree fills
 * the two date boxes, and btnUpdateClick passes their dates to RunUpdate, which hands
 * TDataUpdate::Run a set of callbacks for fetching text, downloading files and moving the bars.
 * m_cancel is the shared stop signal: reject and the download window's Cancel set it, the
 * callbacks read it and Run gets its address. m_running guards against a second start and turns
 * closing into cancelling. The run leaves its outcome in m_errorText and m_noticeText, which
 * btnUpdateClick then shows.
 */
#include "ui/services/UpdateForm.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "engine/base/ShareFunc.h"
#include "services/DataUpdate.h"
#include "services/HttpClient.h"
#include "ui/common/FormControls.h"
#include "ui/common/WaitCursor.h"
#include "ui/services/DownLoadForm.h"

namespace {

    const QString DateFormat = QStringLiteral("yyyy-MM-dd");

    using FormControls::label;

    QDateEdit* dateEdit(const char* name, QWidget* parent)
    {
        auto* d = new QDateEdit(QDate::currentDate(), parent);
        d->setObjectName(QLatin1StringView(name));
        d->setDisplayFormat(DateFormat);
        d->setCalendarPopup(true);
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 40);
        return d;
    }

    QProgressBar* progressBar(const char* name, QWidget* parent)
    {
        auto* p = new QProgressBar(parent);
        p->setObjectName(QLatin1StringView(name));
        // Range 0 to 1 at value 0 draws an empty bar; 0 to 0 would make Qt show a busy indicator.
        p->setRange(0, 1);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
    }

} // namespace

TfrmUpdate::TfrmUpdate(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("赔率及媒体数据更新"));

    auto* left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("数据更新日期范围："), "lblUpdateType", this));
    tvwUpdateType = new QTreeWidget(this);
    tvwUpdateType->setObjectName(QStringLiteral("tvwUpdateType"));
    tvwUpdateType->setHeaderHidden(true);
    tvwUpdateType->setRootIsDecorated(false);
    tvwUpdateType->setFixedWidth(150);
    const std::pair<const char16_t*, TUpdateRange> nodes[] = {
        {u"智能数据更新", TUpdateRange::Smart},
        {u"本日数据", TUpdateRange::Today},
        {u"本周数据", TUpdateRange::Week},
        {u"本月数据", TUpdateRange::Month},
        {u"自定义日期范围", TUpdateRange::Custom},
    };
    for (const auto& [text, kind] : nodes) {
        auto* item = new QTreeWidgetItem(tvwUpdateType, {QString::fromUtf16(text)});
        item->setData(0, Qt::UserRole, int(kind));
    }
    left->addWidget(tvwUpdateType, 1);

    auto* dates = new QHBoxLayout;
    dateStart = dateEdit("dateStart", this);
    dateEnd = dateEdit("dateEnd", this);
    dates->addWidget(label(QStringLiteral("开始日期："), "lblStart", this));
    dates->addWidget(dateStart);
    dates->addSpacing(12);
    dates->addWidget(label(QStringLiteral("结束日期："), "lblEnd", this));
    dates->addWidget(dateEnd);
    dates->addStretch(1);

    lblInfo = label(QStringLiteral("请选择需要进行数据更新的日期范围，然后点击[开始更新]。"), "lblInfo", this);
    lblInfo->setWordWrap(true);
    lstUpdateList = new QListWidget(this);
    lstUpdateList->setObjectName(QStringLiteral("lstUpdateList"));
    prgDownload = progressBar("prgDownload", this);
    prgUpdate = progressBar("prgUpdate", this);

    auto* bars = new QGridLayout;
    bars->addWidget(label(QStringLiteral("文件下载进度："), "lblDownload", this), 0, 0);
    bars->addWidget(prgDownload, 0, 1);
    bars->addWidget(label(QStringLiteral("数据更新进度："), "lblUpdate", this), 1, 0);
    bars->addWidget(prgUpdate, 1, 1);
    bars->setColumnStretch(1, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(dates);
    right->addWidget(lblInfo);
    right->addWidget(label(QStringLiteral("文件更新列表："), "lblUpdateList", this));
    right->addWidget(lstUpdateList, 1);
    right->addLayout(bars);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);

    btnUpdate = new QPushButton(QStringLiteral("开始更新"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnClose);

    auto* root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);
    resize(600, 400);

    // Both signals are needed: a change of item covers the keyboard, and a click on the item
    // already current restores its dates after they were edited by hand.
    connect(tvwUpdateType, &QTreeWidget::itemClicked, this, &TfrmUpdate::tvwUpdateTypeClick);
    connect(tvwUpdateType, &QTreeWidget::currentItemChanged, this, &TfrmUpdate::tvwUpdateTypeClick);
    connect(btnUpdate, &QPushButton::clicked, this, &TfrmUpdate::btnUpdateClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmUpdate::reject);
}

TfrmUpdate::~TfrmUpdate() = default;

void TfrmUpdate::Execute(QWidget* parent)
{
    TfrmUpdate form(parent);
    form.exec();
}

void TfrmUpdate::showEvent(QShowEvent* event)
{
    TfrmBase::showEvent(event);
    // Spontaneous show events come from the window system, for example after minimizing. Skipping
    // them, and any later show, keeps dates the user has set from being reset.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmUpdate::FormShow()
{
    tvwUpdateType->setCurrentItem(tvwUpdateType->topLevelItem(0));
    // Selecting the item already triggers the handler when the current item changes; the direct
    // call covers the case where it was current before.
    tvwUpdateTypeClick();
}

void TfrmUpdate::tvwUpdateTypeClick()
{
    const QTreeWidgetItem* item = tvwUpdateType->currentItem();
    if (!item) {
        return;
    }
    QDate start;
    QDate end;
    // When RangeOf returns false the date boxes keep what they hold.
    if (TDataUpdate::RangeOf(TUpdateRange(item->data(0, Qt::UserRole).toInt()), QDate::currentDate(), start, end)) {
        dateStart->setDate(start);
        dateEnd->setDate(end);
    }
}

void TfrmUpdate::btnUpdateClick()
{
    if (m_running) {
        return;
    }
    const bool ok = RunUpdate(TDataUpdate::DateText(dateStart->date()), TDataUpdate::DateText(dateEnd->date()));
    if (ok) {
        TShareFunc::InfoBox(m_noticeText.isEmpty() ? TDataUpdate::SuccessText()
                                                   : TDataUpdate::SuccessText() + QStringLiteral("\r\n") + m_noticeText,
                            this);
    } else if (m_errorText == TDataUpdate::CancelledText()) {
        // A cancel that left everything as it was; any other end of a cancelled run (files not all put
        // back, the data committed all the same) is told as the run tells it.
        TShareFunc::InfoBox(m_errorText, this);
    } else if (!m_errorText.isEmpty()) {
        TShareFunc::WarningBox(m_errorText, this);
    }
    // Reached after every outcome, once any message is closed, so the final state of the bars
    // stays visible behind it.
    prgDownload->setValue(0);
    prgUpdate->setValue(0);
}

bool TfrmUpdate::RunUpdate(const QString& start, const QString& end)
{
    m_running = true;
    // Clears a cancel left by an earlier run, which would otherwise make fetchText return nothing
    // in this one.
    m_cancel.store(false);
    m_errorText.clear();
    m_noticeText.clear();
    // The downloads keep events flowing: nothing here may start again meanwhile. "关闭" stays, to
    // cancel.
    btnUpdate->setEnabled(false);
    tvwUpdateType->setEnabled(false);
    bool ok = false;
    {
        const TWaitCursor wait;
        // One download window for all files of the run, shown while they arrive; its Cancel
        // cancels the run.
        std::unique_ptr<TfrmDownLoad> download;
        // The callbacks hold references to download, so steps is declared after it and destroyed
        // before it. The block as a whole removes the window and the wait cursor before the
        // controls come back.
        TDataUpdateSteps steps;
        steps.fetchText = [this](const QString& address) {
            const THttpCancelScope cancel(m_cancel);
            const QString text = TfrmDownLoad::DownloadText(address);
            // A text that arrived in spite of a cancel is dropped, so Run sees an empty one.
            return m_cancel.load() ? QString() : text;
        };
        steps.listed = [this](const QStringList& files) {
            lstUpdateList->clear();
            lstUpdateList->addItems(files);
            const int count = int(qMax<qsizetype>(files.size(), 1));
            prgDownload->setRange(0, count);
            prgUpdate->setRange(0, count);
            prgDownload->setValue(0);
            prgUpdate->setValue(0);
        };
        // Three files of which one has a signature make 4 downloads, so the range set by listed is
        // replaced by 0 to 4.
        steps.downloading = [this](int position, int count) {
            // A plug-in brings its signature along, so there may be more downloads than files.
            prgDownload->setRange(0, qMax(count, 1));
            prgDownload->setValue(position);
        };
        steps.downloadFile = [this, &download](const QString& address, const QString& file, qint64 maxBytes) {
            // Created at the first file, so a run that downloads none opens no window.
            if (!download) {
                download = std::make_unique<TfrmDownLoad>();
                download->show();
                // Painted at once, because Download starts before control returns to the event
                // loop.
                download->repaint();
            }
            const THttpCancelScope cancel(m_cancel);
            download->Download(address, file, maxBytes);
            // The window's own cancel state is copied into m_cancel, so the rest of the run sees
            // it too.
            if (download->Cancelled()) {
                m_cancel.store(true);
            }
            return download->LastResult();
        };
        steps.applying = [this, &download](int position) {
            // Closes the download window if one is open; on later calls the pointer is already
            // empty and reset does nothing. Should another download follow, downloadFile makes a
            // new window.
            download.reset();
            prgUpdate->setValue(position);
            // Lets the bar repaint and a press of the close button reach reject between steps.
            QApplication::processEvents();
        };
        steps.placed = [this] {
            prgUpdate->setValue(prgUpdate->maximum());
        };
        // The scripts poll it while they run, beside the window.
        steps.cancel = &m_cancel;
        ok = TDataUpdate::Run(start, end, steps, &m_errorText, &m_noticeText);
    }
    btnUpdate->setEnabled(true);
    tvwUpdateType->setEnabled(true);
    m_running = false;
    return ok;
}

QString TfrmUpdate::GetErrorText() const
{
    return m_errorText;
}

QString TfrmUpdate::GetNoticeText() const
{
    return m_noticeText;
}

bool TfrmUpdate::IsRunning() const
{
    return m_running;
}

void TfrmUpdate::reject()
{
    // Escape arrives here as well as the close button. During a run the window stays open and only
    // the flag is set; it takes a second close, after the run, to leave.
    if (m_running) {
        // The requests and the scripts end at once; nothing of the run is applied.
        m_cancel.store(true);
        return;
    }
    TfrmBase::reject();
}
