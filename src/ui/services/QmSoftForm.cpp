/*
 * Shows a list of programs as tiles and opens, starts or downloads the one whose button is
 * pressed. Execute loads the list before showing the window; LoadSoftList fills m_entries, has
 * BuildPanels make one tile per entry, then records the program paths. m_entries, m_buttons and
 * m_installed share one index, and that index is what a button passes to btn1Click. A download
 * goes through DownloadInstaller, which needs both the installer and its signature before
 * RunInstaller gets them, while achtp1Progress moves the bar.
 */
#include "ui/services/QmSoftForm.h"

#include <QFile>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/base/ServerConfig.h"
#include "engine/base/ShareFunc.h"
#include "services/CodeSignature.h"
#include "services/EnsureDownloaded.h"
#include "services/HttpDownloader.h"
#include "services/QmDialogs.h"
#include "services/QmUtils.h"
#include "services/RequestRun.h"
#include "ui/common/WaitCursor.h"

namespace {

    constexpr int SoftColumns = 3;
    constexpr int Margin = 5;
    constexpr int Padding = 10;

} // namespace

TfmqmSoft::TfmqmSoft(QWidget* parent)
    : TfrmBase(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_runner([](const QString& file) {
        return RunExe(file, {}, false);
    })
{
    setObjectName(QStringLiteral("fmqmSoft"));
    setWindowTitle(QStringLiteral("禾沐系列软件"));
    setSizeGripEnabled(false);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(Margin, Margin, Margin, Margin);
    root->setSpacing(0);
    auto* tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("pnlSoft"));
    m_tiles = new QGridLayout(tiles);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setHorizontalSpacing(0);
    m_tiles->setVerticalSpacing(1);
    m_tiles->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    root->addWidget(tiles, 1);

    // The progress of a download, and the way out beside it.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    pnlProgress = new QFrame(this);
    pnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto* progressLayout = new QHBoxLayout(pnlProgress);
    progressLayout->setContentsMargins(Padding, 4, Padding, 8);
    progressLayout->addWidget(new QLabel(QStringLiteral("软件下载中..."), pnlProgress));
    m_progress = new QProgressBar(pnlProgress);
    m_progress->setObjectName(QStringLiteral("pbDownload"));
    m_progress->setRange(0, 100);
    progressLayout->addWidget(m_progress, 1);
    bottom->addWidget(pnlProgress, 1);
    auto* btnClose = new QPushButton(QStringLiteral("关闭"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    bottom->addWidget(btnClose, 0, Qt::AlignRight | Qt::AlignVCenter);
    root->addLayout(bottom);
    pnlProgress->hide();
    connect(btnClose, &QPushButton::clicked, this, &TfmqmSoft::reject);

    // The downloader is given no parent, so the destructor frees it. That happens in the
    // destructor's body, while the bar and panel its progress callback uses still exist.
    m_http = new THttpDownloader;
    m_http->SetOnProgress([this](int percent) {
        achtp1Progress(percent);
    });
}

TfmqmSoft::~TfmqmSoft()
{
    delete m_http;
}

void TfmqmSoft::SetRunner(Runner runner)
{
    m_runner = std::move(runner);
}

const QList<TQmSoftEntry>& TfmqmSoft::Entries() const
{
    return m_entries;
}

QPushButton* TfmqmSoft::TileButton(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

bool TfmqmSoft::IsDownloading() const
{
    return m_http->IsDownloading();
}

void TfmqmSoft::LoadSoftList()
{
    QList<TQmSoftEntry> entries;
    bool unreachable = false;
    // Cancelled, the request gives nothing and the built-in list stands in, as when it fails.
    const bool finished = RunRequest(QStringLiteral("获取软件列表"), [&entries, &unreachable] {
        entries = TQmSoftList::LoadSoftList(&unreachable);
    });
    m_entries = entries;
    // The tiles come first because the loop below reaches into m_buttons by entry index.
    BuildPanels();
    m_installed.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        QPushButton* button = m_buttons[i];
        const QString& id = m_entries[i].id;
        QString path;
        // The web tile keeps an empty path, as does a program that is not installed; btn1Click
        // tells them apart by testing the id first.
        if (id == TQmSoftList::WebId()) {
            button->setText(QStringLiteral("打开网站"));
            button->setToolTip(TServerConfig::WebHost());
        } else if (const std::optional<QString> exe = TQmSoftList::GetInstalledExe(id)) {
            path = *exe;
            button->setText(QStringLiteral("打开软件"));
            button->setToolTip(path);
        }
        m_installed.append(path);
    }
    // Only the web site's tile: no list came, so the window says why, or where one comes from.
    int extraHeight = 0;
    if (m_entries.size() == 1) {
        // A cancelled request does not count as unreachable, whatever the flag holds.
        QString text = TQmSoftList::NoListText(finished && unreachable);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Measured with the font it is shown in.
        auto* none = new QLabel(text, m_tiles->parentWidget());
        none->setObjectName(QStringLiteral("lblNoSoft"));
        none->setWordWrap(true);
        none->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        none->setMargin(Padding);
        // The label takes the two free columns beside the single tile, 400 pixels. If its text
        // needs 120 pixels of height at that width, the row grows by 120 - 89 = 31 and the window
        // by the same 31.
        const int width = (SoftColumns - 1) * TileWidth;
        // The network-failure text is longer than a tile is high: its row grows to hold it.
        const int height = std::max(TileHeight, none->heightForWidth(width));
        none->setFixedSize(width, height);
        extraHeight = height - TileHeight;
        m_tiles->addWidget(none, 0, 1, 1, SoftColumns - 1);
    }
    // The width is 3 * 200 + 2 * 5 = 610 whatever the number of entries; only the height varies.
    setFixedSize(SoftColumns * TileWidth + 2 * Margin, TQmSoftList::WindowHeight(int(m_entries.size())) + extraHeight);
}

void TfmqmSoft::BuildPanels()
{
    // takeAt hands over the layout item but not its widget, so both are deleted. The notice
    // LoadSoftList puts in this grid goes the same way as the tiles.
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The buttons were children of the deleted tiles, so the old pointers are dangling by now.
    m_buttons.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("pnlSoft%1").arg(i + 1));
        tile->setFixedSize(TileWidth, TileHeight);
        auto* name = new QLabel(m_entries[i].name, tile);
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        name->setGeometry(Padding, Padding - 4, TileWidth - 2 * Padding, 32);
        QFont font = name->font();
        font.setPointSize(16);
        name->setFont(font);
        name->setStyleSheet(QStringLiteral("color: #1f4e79;"));
        // Raised text: a light edge below and to the right of the letters.
        auto* raised = new QGraphicsDropShadowEffect(name);
        raised->setOffset(1, 1);
        raised->setBlurRadius(0);
        raised->setColor(Qt::white);
        name->setGraphicsEffect(raised);
        auto* button = new QPushButton(QStringLiteral("下载软件"), tile);
        button->setObjectName(QStringLiteral("btnSoft%1").arg(i + 1));
        // Otherwise Enter in the dialog could press a tile's button.
        button->setAutoDefault(false);
        button->setGeometry(56, 56, TileWidth - 2 * 56, 24);
        // The button remembers its position, not the entry, so m_entries must not be reordered
        // without rebuilding the tiles.
        connect(button, &QPushButton::clicked, this, [this, i] {
            btn1Click(int(i));
        });
        auto* line = new QFrame(tile);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(Padding, TileHeight - 2, TileWidth - 2 * Padding, 2);
        // Filled row by row: index 4 lands in row 1, column 1.
        m_tiles->addWidget(tile, int(i) / SoftColumns, int(i) % SoftColumns);
        m_buttons.append(button);
    }
}

// Decides in a fixed order: web site, installed program, download. The busy check sits after the
// first two, so those keep working while a download runs.
void TfmqmSoft::btn1Click(int index)
{
    if (index < 0 || index >= m_entries.size()) {
        return;
    }
    const QString& id = m_entries[index].id;
    if (id == TQmSoftList::WebId()) {
        if (TServerConfig::CheckHost(TServerConfig::WebHostKey(), true)) {
            TShareFunc::OpenInBrowser(TServerConfig::WebHost());
        }
        return;
    }
    if (!m_installed.value(index).isEmpty()) {
        // Calling an empty std::function would throw, and SetRunner accepts one.
        if (m_runner) {
            m_runner(m_installed[index]);
        }
        return;
    }
    if (IsDownloading()) {
        ShowBox(QStringLiteral("软件下载中，请稍后！"), QString(), this);
        return;
    }
    DownloadInstaller(id);
}

void TfmqmSoft::DownloadInstaller(const QString& id)
{
    const QString address = TQmSoftList::InstallerUrl(id);
    if (address.isEmpty()) {
        TServerConfig::CheckHost(TServerConfig::WebHostKey(), true);
        return;
    }
    const QString file = TQmSoftList::InstallerFile();
    const QString signature = TCodeSignature::SignatureFileOf(file);
    // Nothing that was not checked stays on disk, and an old installer never stands in for this one.
    const auto discard = [&file, &signature] {
        QFile::remove(file);
        QFile::remove(signature);
    };
    QString failure;
    bool fetched = false;
    {
        // The block ends the wait cursor before a message box opens or the installer starts.
        const TWaitCursor wait;
        m_progress->setValue(0);
        pnlProgress->show();
        discard();
        if (!m_http->Download(address, file)) {
            // The flag tells the text which file failed: false for the installer, true for its
            // signature, which is not requested unless the installer arrived.
            failure = TQmSoftList::DownloadFailureText(m_http->Result(), false);
        } else if (!m_http->Download(SignatureAddressOf(address), signature)) {
            failure = TQmSoftList::DownloadFailureText(m_http->Result(), true);
        } else {
            fetched = true;
        }
        pnlProgress->hide();
    }
    if (!fetched) {
        discard();
        // A cancel is reported as such, and the failure text it also produced is dropped.
        if (m_http->Cancelled()) {
            TShareFunc::InfoBox(TQmSoftList::CancelledText(), this);
        } else {
            TShareFunc::WarningBox(failure, this);
        }
        return;
    }
    QString error;
    // The runner is handed over rather than called here, so starting the installer stays behind
    // whatever RunInstaller requires of the two files.
    if (!TQmSoftList::RunInstaller(file, signature, m_runner, &error)) {
        TShareFunc::WarningBox(error, this);
    }
}

void TfmqmSoft::achtp1Progress(int percent)
{
    // isHidden reads the panel's own state, so it is not misled when the whole window is off
    // screen, as isVisible would be.
    if (pnlProgress->isHidden()) {
        pnlProgress->show();
    }
    m_progress->setValue(percent);
}

void TfmqmSoft::reject()
{
    m_http->Cancel();
    TfrmBase::reject();
}

void TfmqmSoft::Execute(QWidget* parent)
{
    TfmqmSoft form(parent);
    form.LoadSoftList();
    form.exec();
}
