#pragma once

// The maker's other programs: the list of the data host ("inf/soft.json", a JSON array of
// {"id", "name"}), else the list of the settings ([Server] SoftList), followed by the tile of the
// maker's web site. A program is installed here when the maker's folder holds its marker (the file
// "exe" in "qm/" + id, naming the program file). Its installer comes from the web site
// ("down/qm" + id + ".exe") and is started only when its detached signature passes the check.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct TDownloadResult;

struct TQmSoftEntry
{
    QString id;
    QString name;
};

class TQmSoftList
{
public:
    TQmSoftList() = delete;

    // The id of the web-site tile, and its name.
    static const QString& WebId();
    static const QString& WebName();
    static const QString& ListPath();
    // The name of the downloaded installer in the data folder.
    static const QString& InstallerName();

    // Ids name folders and files: only letters, digits, "_", "." and "-", and no "..".
    static bool IsValidId(const QString& id);
    // The entries of a JSON array with a valid id and a name; others are left out.
    static QList<TQmSoftEntry> ParseList(const QString& text);
    // The list of the settings.
    static QList<TQmSoftEntry> BuiltinList();
    // The list of the data host (when configured and it gives one), else the built-in one; then the
    // web-site tile. With unreachable: whether the data host is configured and gave no reply (no
    // connection, or none in its time).
    static QList<TQmSoftEntry> LoadSoftList(bool* unreachable = nullptr);
    // What the window says when it has no program to show: the network-failure text when the data
    // host gave no reply, else where a list comes from.
    static QString NoListText(bool unreachable);
    // ceil(entries / 3) × 90 + 45.
    static int WindowHeight(int entries);

    // The program file the marker of the id names, when that file exists.
    static std::optional<QString> GetInstalledExe(const QString& id);
    // The installer's address on the web site; empty without the web site or a valid id.
    static QString InstallerUrl(const QString& id);
    // The data folder + "~qmsetup.exe".
    static QString InstallerFile();

    // Starts a program; true when it started.
    using Runner = std::function<bool(const QString& file)>;
    // Checks the installer against its signature file and starts it when it passes; false with the
    // reason otherwise. An installer that fails the check is deleted with its signature file.
    static bool RunInstaller(const QString& file, const QString& signature, const Runner& run, QString* error);

    // Why "下载软件" ended without an installer to start, for the player: the installer (or, with
    // signature set, its signature file) did not arrive, and why. Empty after Cancel.
    static QString DownloadFailureText(const TDownloadResult& result, bool signature);
    static const QString& CancelledText();
};
