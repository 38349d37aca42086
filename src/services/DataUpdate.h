#pragma once

// The odds and media data update: the data host lists the files of a date range ("Update2.asp"),
// they are downloaded into the program folder, the SQL scripts among them run on the lottery
// database and the filter plug-ins among them are registered, then the day of the update is kept in
// the user settings ("sys"/"LastUpdate").
//
// What comes from the network is checked before it is used: a place names the program's own
// folders and files in any letter case and is judged where it resolves (LocalFileOf), when the packet
// is read and again just before its file goes there, through folders that are not links; a plain file
// may only go to the data places (see PlaceAllowed), never onto the settings, the database,
// plug-ins, programs or the player's files; no place may be named twice; scripts may only change
// rows of the lottery tables and are bounded (TScriptRun); a plug-in library is put in place and
// registered only when its detached signature (its address + ".sig") passes the code signature
// check, and is left out otherwise. A run is bounded in rows and in the bytes it fetches, which
// must also fit on the disk.
//
// A run is all or nothing: every file is fetched into the run's own folder and checked first, then
// the scripts run in one transaction; the files go to their places (keeping what was there, under
// a journal) and the plug-ins are registered just before the commit. Only when all of that worked
// is the transaction committed and the day of the update kept. On any failure or a cancel the
// database, the program folder and the settings stay as they were; after a crash or a kill the
// next start (Recover) puts them back, or completes the run when its commit was made.
//
// One run at a time per program folder, also across programs: a run and a recovery hold the
// folder's update lock (TUpdateLock), a second run meanwhile is refused and a recovery leaves the
// running one's folder alone. A run folder that cannot be used (".update" not a folder, a journal
// that cannot be read or names a place no run may change) is moved aside whole, once, and the
// player is told; nothing is done after it.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "data/ScriptRun.h"
#include "engine/base/AppContext.h"
#include "services/HttpDownloader.h"

// The kinds of date range, as the window's nodes carry them.
enum class TUpdateRange
{
    Today = 0,
    Week = 1,
    Month = 2,
    Smart = 3,
    Custom = 4,
};

// One record of the data packet.
struct TUpdateFile
{
    // 1 SQL script, 2 filter plug-in library, anything else a plain file.
    int dataType = 0;
    QString url;
    // As the packet gives it, relative to the program folder.
    QString localPath;
    // The full path inside the program folder, as it resolves (see LocalFileOf).
    QString file;
};

// The bounds of one run.
struct TDataUpdateLimits
{
    // What the files of a run may take together; also no more than the disk has beyond the reserve,
    // which also bounds the growth of the database after the downloads.
    qint64 maxRunBytes = qint64(512) << 20;
    qint64 diskReserveBytes = qint64(64) << 20;
    // Records of a data packet: a month of issues needs a few hundred.
    int maxRows = 2000;
    TScriptLimits scripts;
};

// The steps of a run that need the windows: the downloads and the display.
struct TDataUpdateSteps
{
    // The body of an address as text; empty on failure.
    std::function<QString(const QString& address)> fetchText;
    // Downloads the address into the file, taking at most maxBytes; how it ended.
    std::function<TDownloadResult(const QString& address, const QString& file, qint64 maxBytes)> downloadFile;
    // The files of the packet, before the downloads start (their number is the maximum of both bars).
    std::function<void(const QStringList& files)> listed;
    // The download (from 1) about to start, of count (a plug-in brings its signature along).
    std::function<void(int position, int count)> downloading;
    // The position (from 1) of the file being applied.
    std::function<void(int position)> applying;
    // The file of the position (from 1) goes to its place next (a plug-in's signature first): its
    // place was judged again just now, and the placing itself follows no link.
    std::function<void(int position)> placing;
    // The files are in place and the plug-ins registered; the commit comes next.
    std::function<void()> placed;
    // Set by the window to cancel the run; the scripts poll it while they run.
    const std::atomic<bool>* cancel = nullptr;
    // The bytes the program folder's disk has free, negative when it does not say; unset: as the
    // system says.
    std::function<qint64()> freeBytes;
};

class TDataUpdate
{
public:
    TDataUpdate() = delete;

    static constexpr int SqlScript = 1;
    static constexpr int FilterPlugin = 2;

    enum class ReplyKind
    {
        // Begins with "[e" in any case: the whole reply is the service's message.
        Error,
        // Begins with "<?xml": the data packet.
        Packet,
        // Anything else, also empty.
        Unusable,
    };

    static ReplyKind KindOf(const QString& reply);

    // The data host + "data/zc/Update2.asp" with softid, LotID, UpdateStartDate, UpdateEndDate and ver;
    // an empty end date becomes "20990909".
    static QString RequestUrl(const QString& host, const QString& start, const QString& end);

    // The records of a data packet (DATAPACKET/METADATA/FIELDS and ROWDATA/ROW), those with an empty
    // UpdateURL left out, each with its full local path. False with the reason when the text is no
    // data packet, lacks one of the fields DataType, UpdateURL and LocalPath, holds more than maxRows
    // records, a record's place is refused (LocalFileOf, PlaceAllowed) or two records put their files
    // at one place.
    static bool ReadPacket(const QString& xml,
                           QList<TUpdateFile>& files,
                           QString* error = nullptr,
                           int maxRows = TDataUpdateLimits().maxRows);

    // The full path of a place relative to the program folder. Each folder and file is taken in the
    // letter case the program folder has it (the program's own folders in the program's spelling,
    // also before they exist), so "DATA\PL\x.pl" is "data/pl/x.pl". Refused (false, with the
    // reason): an empty or absolute place, one with a ".." part, and one that leaves the program
    // folder through a link. "\" separates folders as "/" does. With folders, a folder that is not
    // on the disk takes the spelling an earlier place gave it (folders keeps them, by their letters in
    // any case), so that the places of one packet make one new folder, not one per spelling.
    static bool LocalFileOf(const QString& localPath,
                            QString& file,
                            QString* error = nullptr,
                            QHash<QString, QString>* folders = nullptr);

    // Whether a record may put its file at its place (the record's full path): a plain file only
    // inside the data folders ("data/", "help/") and never onto the lottery database as configured
    // or open (nor its journal files), a signature, a library or a program (by its name); a plug-in
    // library only as a ".so" in the filter plug-in folder. Scripts are never put in place. False
    // with a message naming the file as the packet does.
    static bool PlaceAllowed(const TUpdateFile& record, QString* error = nullptr);
    // Whether a downloaded plain file is data and may replace what is at its place: no library or
    // program by its content (ELF, "#!", "MZ"), no executable file and no folder replaced. False with
    // a message.
    static bool IsDataContent(const QString& downloaded, const TUpdateFile& record, QString* error = nullptr);

    // A script line as it is run: trimmed, lower case, every "flid" replaced by "LotIssue", then upper
    // case (string constants too). Only ASCII letters change case.
    static QString ReplaceSQL(const QString& line);

    // Runs one script file on its own, committed when it succeeds (a run's scripts share the run's
    // transaction instead): its non-blank lines (UTF-8 when it is valid UTF-8, else GBK), each
    // through ReplaceSQL, on the lottery database in one transaction (TScriptRun, on a thread beside
    // the caller's); a failing line is skipped. True when at least one line ran and nothing stopped
    // the script; otherwise nothing of it stays.
    static bool RunScriptFile(const QString& file, QString* error = nullptr);

    // Registers a filter plug-in library in section "过滤插件" of "lantu.ini" under its name, with
    // its version, author and path relative to the program folder (TPluginRegistry::Register). Only a
    // library that passes the code signature check against its ".sig" file, lies in the plug-in
    // folder and describes itself with texts the settings file can hold is registered. A run makes
    // the same checks on its plug-ins, and also leaves out a second one that takes a name already
    // registered in the run.
    static bool RegisterFilterPlugin(const QString& file, QString* error = nullptr);

    // "sys"/"LastUpdate" + kind of the user settings.
    static QString GetDataLastUpdate(const QString& kind = QString());
    // Writes value, or the current time as "yyyyMMddhhmmss" when it is empty.
    static bool SetDataLastUpdate(const QString& value, const QString& kind = QString());

    // The start of the smart range from the last update text, else from the closing time of the
    // newest issue with media tips (0 when none) minus one day, else 90 days back; a day before today
    // moves on by one.
    static QDate SmartStartDate(const QDate& today, const QString& lastUpdate, double lastMediaEndTime);
    // The same from the user settings and the lottery database.
    static QDate SmartStartDate(const QDate& today);
    // The pickers' dates of a range kind; false for the custom range, which leaves them alone.
    static bool RangeOf(TUpdateRange kind, const QDate& today, QDate& start, QDate& end);

    // The whole update; true when every file arrived and was applied, but for plug-ins left out for
    // their signature or description, which notice names with the reason. On false the error text
    // says why (the service's message as received, the network-failure text, or what went wrong)
    // and what became of the data: exactly CancelledText() after a cancel that left everything as it
    // was. Refused (BusyText()) while another run holds the program folder. What the recovery before
    // the run had to tell comes first in the notice or the error.
    static bool Run(const QString& start,
                    const QString& end,
                    const TDataUpdateSteps& steps,
                    QString* error,
                    QString* notice = nullptr,
                    const TDataUpdateLimits& limits = TDataUpdateLimits());

    // A run that was cut short (a crash, a kill) is put back, or completed when its commit was made;
    // what it staged goes. A run folder whose run is still going (its lock is held) is left alone. A
    // run folder that cannot be used is moved aside whole (notice says so, naming the new folder).
    // True when nothing was left or all of it is dealt with; false with the reason when the lottery
    // database cannot tell (it is not open on its file) or something could not be put back, leaving
    // it for later.
    static bool Recover(QString* error = nullptr, QString* notice = nullptr);

    static const QString& SuccessText();
    static const QString& CancelledText();
    static const QString& BusyText();
    // "yyyyMMdd".
    static QString DateText(const QDate& date);

    // What the data host answered to the last update request of this run (a data packet or a
    // message of the service); empty until it answered, and again after a request that got no
    // usable reply. The script update of fixtures and scores runs only while it holds an answer.
    static QString ServerAnswer();
    static bool HasServerAnswer();
    static void SetServerAnswer(const QString& reply);

private:
    // Recover and Run with the program folder's update lock held.
    static bool recoverLocked(const QString& root, QString* error, QString* notice);
    static bool runLocked(const QString& root,
                          const QString& start,
                          const QString& end,
                          const TDataUpdateSteps& steps,
                          QString* error,
                          QString* notice,
                          const TDataUpdateLimits& limits);
};

// The state of the data update for the run, on the context; the services' start-up step installs it
// (InstallServicesParts).
class TDataUpdateState : public ContextPart
{
public:
    QString serverAnswer;
};
