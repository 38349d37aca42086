#pragma once

// The files a data update puts in place, and the settings it changes, kept in a journal until the
// run's transaction is committed, so that a run cut short by a crash or a kill is put back (or
// completed, when its commit made it) at the next start.
//
// Everything of a run lives in one folder of the program folder, ".update": the downloads under
// "new/", the files they replace under "old/" and the journal. No record of a data packet can name
// a place there (plain files go only into the data folders, plug-ins only into theirs), so a run
// never takes one of its own files for another's backup.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TUpdateJournal
{
public:
    explicit TUpdateJournal(const QString& programFolder);

    static const QString& FolderName();
    QString Folder() const;
    // Where a run keeps its n-th download (from 0) until it is put in place.
    QString StagedFile(int n) const;
    // A journal is there: files were put in place and neither kept nor put back yet.
    bool Exists() const;

    // Starts a journal for a run; nothing is written yet.
    void Begin(const QString& runId, const QString& day);
    const QString& RunId() const;
    // The day of the update, "yyyyMMdd", kept when the run's commit made it.
    const QString& Day() const;

    // A file to put at target (a full path in the program folder); the index of its entry.
    int Add(const QString& staged, const QString& target);
    // Writes the journal, then moves every file added to its place, keeping what was there. False
    // with the reason, everything put back, when one of them cannot be moved.
    bool PlaceAll(QString* error);
    // Puts back the entries given (a plug-in left out after it was placed) and forgets them.
    bool Unplace(const QList<int>& entries, QString* error);
    // The settings file as it was, kept before the run changes it; written with the journal.
    bool KeepSettings(const QString& text, QString* error);

    // Puts back every file, the folders the run made and the settings; the run's folder goes. False
    // when something could not be put back: the journal then stays for the next start.
    bool Undo();
    // The run is committed: what was replaced is dropped, and the run's folder goes.
    void Finish();
    // Removes the run's folder; the files in place stay as they are.
    void RemoveFolder() const;
    // The same, unless a journal still speaks of files put in place: what a run fetched goes.
    void RemoveStaged() const;

    // Reads the journal a run left; false when there is none or it cannot be read.
    bool Load(QString* error);

private:
    struct Entry
    {
        // Relative to the program folder.
        QString target;
        // Only while the run lasts: a later start never moves a download into place.
        QString staged;
        QString backup;
        bool hadOld = false;
    };

    bool save(QString* error) const;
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
