#pragma once

// The files a data update puts in place, and the settings it changes, kept in a journal until the
// run's transaction is committed, so that a run cut short by a crash or a kill is put back (or
// completed, when its commit made it) at the next start.
//
// Everything of a run lives in one folder of the program folder, ".update": the downloads under
// "new/", the files they replace under "old/" and the journal. No record of a data packet can name
// a place there (plain files go only into the data folders, plug-ins only into theirs), so a run
// never takes one of its own files for another's backup.
//
// One run or recovery at a time per program folder, also across programs: each holds the lock
// ".update.lock" beside that folder (TUpdateLock) for as long as it works on it.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TLockFile;

class TUpdateLock
{
public:
    explicit TUpdateLock(const QString& programFolder);
    ~TUpdateLock();
    TUpdateLock(const TUpdateLock&) = delete;
    TUpdateLock& operator=(const TUpdateLock&) = delete;

    enum class State
    {
        Held,
        // Another program (or another run of this one) holds it.
        Busy,
        // The lock file cannot be made; error says why, naming it.
        Failed,
    };
    // Takes the lock without waiting for another program (see TLockFile: a file that no live program
    // locks is taken, whatever it says). Busy names the holder in error, Failed the reason.
    State Take(QString* error = nullptr);

    static const QString& FileName();

private:
    std::unique_ptr<TLockFile> m_file;
};

class TUpdateJournal
{
public:
    explicit TUpdateJournal(const QString& programFolder);

    static const QString& FolderName();
    QString Folder() const;
    // Where a run keeps its n-th download (from 0) until it is put in place.
    QString StagedFile(int n) const;
    // A journal is there (or something in its place): files were put in place and neither kept nor
    // put back yet.
    bool Exists() const;
    // Nothing is there, or a folder (not a file, not a link).
    bool FolderUsable() const;
    // The journal as messages name it, relative to the program folder.
    static QString JournalName();

    // Starts a journal for a run; nothing is written yet.
    void Begin(const QString& runId, const QString& day);
    const QString& RunId() const;
    // The day of the update, "yyyyMMdd", kept when the run's commit made it.
    const QString& Day() const;

    // A file to put at target (a full path in the program folder); the index of its entry.
    int Add(const QString& staged, const QString& target);
    // Asked just before the file of an entry moves, with the entry and its place (relative to the
    // program folder); false with the reason stops the placing.
    using Judge = std::function<bool(int entry, const QString& target, QString* why)>;
    // Writes the journal, then moves every file added to its place, keeping what was there (a link
    // as the link it is). The folders are walked from the program folder without following a link:
    // a place whose folder is a link by then is not written. False with the reason, everything put
    // back, when one of them cannot be moved or judge refuses one.
    bool PlaceAll(QString* error, const Judge& judge = {});
    // Puts back the entries given (a plug-in left out after it was placed) and forgets them.
    bool Unplace(const QList<int>& entries, QString* error);
    // The settings file as it was, kept before the run changes it; written with the journal.
    bool KeepSettings(const QString& text, QString* error);

    // Puts back every file, the folders the run made and the settings; the run's folder goes. False
    // when something could not be put back: the journal then stays for the next start.
    bool Undo();
    // The run is committed: what was replaced is dropped, and the run's folder goes. False when the
    // journal could not be removed: it then stays, with the folder, and still speaks of the run.
    bool Finish();
    // Removes the run's folder (only a folder: a file or a link there stays); the files in place stay
    // as they are.
    void RemoveFolder() const;
    // The same, unless a journal still speaks of files put in place: what a run fetched goes.
    void RemoveStaged() const;
    // Renames whatever is at the run's folder to ".update.broken-" + the time, keeping all of it;
    // name is the new name relative to the program folder.
    bool MoveAside(QString& name) const;

    // Reads the journal a run left; false when there is none or it cannot be read, when it keeps a
    // backup anywhere but in the run's folder "old/", when that folder is a link or a backup is a
    // link but for one the run moved there (the journal names its text) that leads into the program
    // folder from its place, or when the settings it keeps would read otherwise than the settings
    // file in the section "Security".
    bool Load(QString* error);
    // The places of the files of a journal, and the folders it made for them, relative to the program
    // folder ("/"-separated).
    QStringList Targets() const;
    const QStringList& MadeFolders() const;

private:
    struct Entry
    {
        // Relative to the program folder.
        QString target;
        // Only while the run lasts: a later start never moves a download into place.
        QString staged;
        QString backup;
        bool hadOld = false;
        // The text of the link that was at the place, when it was one.
        QString link;
    };

    bool save(QString* error) const;
    bool placeEntry(const Entry& entry, int backups, QString* error) const;
    bool linkMayReturn(const Entry& entry) const;
    QString full(const QString& relative) const;
    QString relative(const QString& path) const;
    bool undoEntry(const Entry& entry) const;

    QString m_root;
    QString m_runId;
    QString m_day;
    QList<Entry> m_entries;
    // The folders the run made for its files, outermost first.
    QStringList m_madeFolders;
    std::optional<QString> m_settings;
};
