#pragma once

// The program's own check for a new release, once per run when the main window is shown. On a
// background call it makes sure the upgrade program is in the program folder (fetched from the
// static host's "d/" folder with its detached signature), asks the API host for the newest release
// ("/cfg/updater.lantu.1.7", else "/cfg/updater.lantu", a JSON object whose "time" is the release
// date), writes "upgrader.cfg" for the upgrade program, and when the release is dated after the
// build, asks the user on the main thread and starts the upgrade program with "auto".
//
// The upgrade program is code from the network: its signature is checked when it is found or
// fetched, and one that fails the check is deleted (and logged), so that the next check fetches it
// again. After "升级" it is copied into the run's private folder, and that copy is checked and
// started, in the program folder. The question waits until no other modal window is open
// (TQuestionQueue). Which program it is, is the setting [Server] Upgrader; without one, or without
// the API host, the check does nothing.

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class TQmUpdater
{
public:
    // Asked on the main thread when a newer release exists; true to upgrade now.
    using NotifyUpdaterEvent = std::function<bool()>;
    // Starts a program with its arguments in a working folder; true when it started.
    using Runner = std::function<bool(const QString& file, const QStringList& arguments, const QString& folder)>;

    // The configuration written for the upgrade program.
    static const QString& ConfigFileName();

    TQmUpdater();
    ~TQmUpdater();
    TQmUpdater(const TQmUpdater&) = delete;
    TQmUpdater& operator=(const TQmUpdater&) = delete;

    // The build date, "yyyy-mm-dd".
    void SetVersionDate(const QString& date);
    const QString& VersionDate() const;
    // The product code the release is looked for under; also "app" and "exe" of the configuration.
    void SetApp(const QString& app);
    const QString& App() const;
    // The version; also "ver" of the configuration.
    void SetVer(const QString& ver);
    const QString& Ver() const;
    const QJsonObject& Config() const;

    // The question; ConfirmUpgrade unless set.
    void SetOnNewUpdate(NotifyUpdaterEvent event);
    // How the upgrade program is started; RunExe with its window shown unless set.
    void SetRunner(Runner runner);

    // Starts the check on a background call. False when it did not start: no upgrade program is
    // configured, the API host is not, or a check of this updater is still running.
    bool Check();
    bool IsChecking() const;

    // The date read strictly as "yyyy-mm-dd", whatever the locale; nothing for other text.
    static std::optional<QDate> CnStrToDate(const QString& text);
    // True when the date is strictly later than the build date (both "yyyy-mm-dd").
    static bool IsNewer(const QString& date, const QString& buildDate);
    // The configuration as "upgrader.cfg" holds it: compact JSON, non-ASCII as \u escapes, CR LF.
    static QByteArray ConfigText(const QJsonObject& config);

private:
    struct Job;

    QString m_app;
    QString m_ver;
    QString m_versionDate;
    QJsonObject m_config;
    NotifyUpdaterEvent m_onNewUpdate;
    Runner m_runner;
    std::shared_ptr<std::atomic<bool>> m_checking;
};

// "升级提示": "已有新版软件发布，是否现在升级？" with "升级" and "稍候提醒"; true only for "升级".
bool ConfirmUpgrade();
