#pragma once

// "禾沐系列软件": the maker's other programs as tiles, three in a row. A program installed here is
// started with "打开软件"; any other offers "下载软件", which fetches its installer from the maker's
// web site with the installer's detached signature and starts it only when the signature passes
// the check. One download runs at a time; closing the window cancels it. A download that ends
// without an installer to start says why, and leaves neither the installer nor its signature on
// disk. The last tile opens the maker's web site.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "services/QmSoftList.h"
#include "ui/common/BaseForm.h"

class QFrame;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class THttpDownloader;

class TfmqmSoft : public TfrmBase
{
    Q_OBJECT

public:
    // Starts a program file; true when it started.
    using Runner = std::function<bool(const QString& file)>;

    static constexpr int TileWidth = 200;
    static constexpr int TileHeight = 89;

    explicit TfmqmSoft(QWidget* parent = nullptr);
    ~TfmqmSoft() override;

    // Fetches the list (the built-in one when none comes), builds the tiles and reads which programs
    // are installed; the window takes the height of its rows.
    void LoadSoftList();
    const QList<TQmSoftEntry>& Entries() const;
    QPushButton* TileButton(int index) const;
    bool IsDownloading() const;

    // How programs and installers are started; RunExe unless set.
    void SetRunner(Runner runner);

    // Made for one use, shown modally over the parent, and freed.
    static void Execute(QWidget* parent);

public Q_SLOTS:
    // Closing the window (Escape included) cancels a running download.
    void reject() override;

private:
    void BuildPanels();
    void btn1Click(int index);
    void achtp1Progress(int percent);
    void DownloadInstaller(const QString& id);

    QList<TQmSoftEntry> m_entries;
    QList<QPushButton*> m_buttons;
    // The program file of each installed entry; empty for the others.
    QStringList m_installed;
    QGridLayout* m_tiles = nullptr;
    QFrame* pnlProgress = nullptr;
    QProgressBar* m_progress = nullptr;
    THttpDownloader* m_http = nullptr;
    Runner m_runner;
};
