#pragma once

// "软件在线升级": the information file on the data host ("inf/lantu.txt", lines "date=yyyy-mm-dd",
// "version=..." and "note=...") names the newest release; one dated after the build is offered, and
// on "是" the files of the file list are downloaded with their detached signatures, checked, and put
// in place of the installed files. Nothing is installed that fails its check, and every failure
// says its cause. The information is fetched on a background call; the question waits until no
// other modal window is open (TQuestionQueue) and, with the download, runs on the main thread.

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "services/HttpDownloader.h"

class TAutoUpgrader : public QObject
{
    Q_OBJECT

public:
    struct Release
    {
        QDate date;
        QString version;
        QString note;
    };
    // One file of a release: where it comes from and which installed file it replaces.
    struct FileEntry
    {
        QString address;
        QString target;
    };
    // Fetches an address into a file and says how that ended.
    using DownloadRoutine = std::function<TDownloadResult(const QString& address, const QString& file)>;

    explicit TAutoUpgrader(QObject* parent = nullptr);
    ~TAutoUpgrader() override;

    void SetInfoFile(const QString& address);
    const QString& InfoFile() const;
    void SetFileList(const QList<FileEntry>& files);
    const QList<FileEntry>& FileList() const;
    // The build date, "yyyy-mm-dd".
    void SetVersionDate(const QString& date);
    const QString& VersionDate() const;

    // Starts a check. Silent (the start-up timer's): nothing is said unless a new release is found;
    // otherwise a missing address, a failed fetch (with its cause) and "暂时无可用更新！" are said.
    // False when no check started (no address, or one is still running).
    bool CheckUpdate(bool silent, DownloadRoutine download);
    bool IsChecking() const;

    // The release an information file names; nothing without a valid "date".
    static std::optional<Release> ParseInfo(const QString& text);
    // Downloads and checks every file, then installs them; false with the reason, and nothing
    // replaced, when a download or a check fails or the download was cancelled (then cancelled is
    // set). Nothing downloaded stays on disk.
    bool Install(const DownloadRoutine& download, QString* error, bool* cancelled = nullptr) const;

    // What the player is told when the information file did not come: its cause.
    static QString InfoFailureText(const TDownloadResult& result);

Q_SIGNALS:
    // A check has ended (whatever its outcome).
    void checkFinished();

private:
    void checkDone(bool silent, const TDownloadResult& fetched, const QString& text, const DownloadRoutine& download);
    void askAndInstall(const Release& release, const DownloadRoutine& download);

    QString m_infoFile;
    QList<FileEntry> m_files;
    QString m_versionDate;
    bool m_checking = false;
};
