#include "services/UpdateJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "services/LockFile.h"

namespace {

    const QString JournalFile = QStringLiteral("journal");

    const QString SecuritySection = QStringLiteral("Security");

    // The lines of a section of a settings text, trimmed, blank ones left out.
    QStringList sectionLines(const QStringList& lines, const QString& section)
    {
        QStringList found;
        bool inside = false;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'[')) {
                inside = line.endsWith(u']') &&
                         QStringView(line).mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            } else if (inside && !line.isEmpty()) {
                found.append(line);
            }
        }
        return found;
    }

    bool fail(QString* error, const QString& why)
    {
        if (error) {
            *error = why;
        }
        return false;
    }

    // A file, or a link: whatever sits at the place, but never a folder.
    bool removeFile(const QString& path)
    {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            return true;
        }
        return !info.isDir() && QFile::remove(path);
    }

} // namespace

TUpdateLock::TUpdateLock(const QString& programFolder)
    : m_file(std::make_unique<TLockFile>(QDir::cleanPath(programFolder) + u'/' + FileName()))
{
}

TUpdateLock::~TUpdateLock() = default;

const QString& TUpdateLock::FileName()
{
    static const QString s = QStringLiteral(".update.lock");
    return s;
}

TUpdateLock::State TUpdateLock::Take(QString* error)
{
    QString why;
    switch (m_file->take(std::chrono::milliseconds(0), &why)) {
    case TLockFile::Result::Held:
        return State::Held;
    case TLockFile::Result::Busy:
        fail(error, why);
        return State::Busy;
    case TLockFile::Result::Failed:
        break;
    }
    fail(error, why);
    return State::Failed;
}

TUpdateJournal::TUpdateJournal(const QString& programFolder)
    : m_root(QDir::cleanPath(programFolder))
{
}

const QString& TUpdateJournal::FolderName()
{
    static const QString s = QStringLiteral(".update");
    return s;
}

QString TUpdateJournal::Folder() const
{
    return m_root + u'/' + FolderName();
}

QString TUpdateJournal::StagedFile(int n) const
{
    return Folder() + QStringLiteral("/new/") + QString::number(n);
}

bool TUpdateJournal::Exists() const
{
    // Whatever sits in its place: a journal that is no plain file is still not nothing.
    const QFileInfo journal(Folder() + u'/' + JournalFile);
    return journal.exists() || journal.isSymLink();
}

bool TUpdateJournal::FolderUsable() const
{
    const QFileInfo folder(Folder());
    return !folder.isSymLink() && (!folder.exists() || folder.isDir());
}

QString TUpdateJournal::JournalName()
{
    return FolderName() + u'/' + JournalFile;
}

void TUpdateJournal::Begin(const QString& runId, const QString& day)
{
    m_runId = runId;
    m_day = day;
    m_entries.clear();
    m_madeFolders.clear();
    m_settings.reset();
}

const QString& TUpdateJournal::RunId() const
{
    return m_runId;
}

const QString& TUpdateJournal::Day() const
{
    return m_day;
}

QString TUpdateJournal::full(const QString& relative) const
{
    return m_root + u'/' + relative;
}

QString TUpdateJournal::relative(const QString& path) const
{
    return QDir(m_root).relativeFilePath(path);
}

int TUpdateJournal::Add(const QString& staged, const QString& target)
{
    Entry e;
    e.target = relative(target);
    e.staged = relative(staged);
    e.backup = FolderName() + QStringLiteral("/old/") + QString::number(m_entries.size());
    m_entries.append(e);
    return int(m_entries.size() - 1);
}

bool TUpdateJournal::save(QString* error) const
{
    QJsonArray entries;
    for (const Entry& e : m_entries) {
        entries.append(QJsonObject{{QStringLiteral("target"), e.target},
                                   {QStringLiteral("backup"), e.backup},
                                   {QStringLiteral("hadOld"), e.hadOld}});
    }
    QJsonObject root{{QStringLiteral("run"), m_runId},
                     {QStringLiteral("day"), m_day},
                     {QStringLiteral("entries"), entries},
                     {QStringLiteral("madeFolders"), QJsonArray::fromStringList(m_madeFolders)}};
    if (m_settings) {
        root.insert(QStringLiteral("settings"), *m_settings);
    }
    // Written whole or not at all, and on the disk before anything it speaks of moves.
    QSaveFile file(Folder() + u'/' + JournalFile);
    if (!QDir().mkpath(Folder()) || !file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        return fail(error, QStringLiteral("无法在程序文件夹中写入文件“%1”：%2").arg(JournalName(), file.errorString()));
    }
    return true;
}

bool TUpdateJournal::Load(QString* error)
{
    Begin(QString(), QString());
    const QString unreadable = QStringLiteral("其中的文件“%1”无法识别").arg(JournalName());
    QFile file(Folder() + u'/' + JournalFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, QStringLiteral("其中的文件“%1”无法读取").arg(JournalName()));
    }
    QJsonParseError parsed;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parsed).object();
    m_runId = root.value(QStringLiteral("run")).toString();
    if (parsed.error != QJsonParseError::NoError || m_runId.isEmpty()) {
        Begin(QString(), QString());
        return fail(error, unreadable);
    }
    // Backups only where a run keeps them: ".update/old/" and the entry's number.
    static const QRegularExpression backupName(
        QStringLiteral("^%1/old/[0-9]{1,9}$").arg(QRegularExpression::escape(FolderName())));
    m_day = root.value(QStringLiteral("day")).toString();
    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    for (const QJsonValue& v : entries) {
        const QJsonObject o = v.toObject();
        Entry e;
        e.target = o.value(QStringLiteral("target")).toString();
        e.backup = o.value(QStringLiteral("backup")).toString();
        e.hadOld = o.value(QStringLiteral("hadOld")).toBool();
        // A journal is ours, but a place outside the program folder is never touched.
        const QString target = QDir::cleanPath(full(e.target));
        if (e.target.isEmpty() || !target.startsWith(m_root + u'/') || !backupName.match(e.backup).hasMatch()) {
            Begin(QString(), QString());
            return fail(error, unreadable);
        }
        m_entries.append(e);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("madeFolders")).toArray()) {
        const QString folder = v.toString();
        if (!folder.isEmpty() && QDir::cleanPath(full(folder)).startsWith(m_root + u'/')) {
            m_madeFolders.append(folder);
        }
    }
    if (root.contains(QStringLiteral("settings"))) {
        m_settings = root.value(QStringLiteral("settings")).toString();
        // A run never changes the keys of the security section: putting back other ones would
        // replace the code-signing key with whatever the journal holds.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        if (sectionLines(m_settings->split(lineBreak), SecuritySection) !=
            sectionLines(MainIni().GetLines(), SecuritySection)) {
            Begin(QString(), QString());
            return fail(error,
                        QStringLiteral("其中的文件“%1”要改动设置文件的 [%2] 一节").arg(JournalName(), SecuritySection));
        }
    }
    // Backups are moved back to their places: a link among them (or in place of their folder) would
    // bring in a file from anywhere.
    bool linked = QFileInfo(full(FolderName() + QStringLiteral("/old"))).isSymLink();
    for (const Entry& e : std::as_const(m_entries)) {
        linked = linked || QFileInfo(full(e.backup)).isSymLink();
    }
    if (linked) {
        Begin(QString(), QString());
        return fail(error, QStringLiteral("其中保存的旧文件是链接，不是文件"));
    }
    return true;
}

QStringList TUpdateJournal::Targets() const
{
    QStringList targets;
    for (const Entry& e : m_entries) {
        targets.append(e.target);
    }
    return targets;
}

const QStringList& TUpdateJournal::MadeFolders() const
{
    return m_madeFolders;
}

bool TUpdateJournal::PlaceAll(QString* error)
{
    // What is there now, and which folders the places still need, go into the journal first.
    for (Entry& e : m_entries) {
        const QFileInfo target(full(e.target));
        e.hadOld = target.exists() || target.isSymLink();
        QStringList missing;
        for (QString folder = QFileInfo(e.target).path(); folder != QStringLiteral(".") && !folder.isEmpty();
             folder = QFileInfo(folder).path()) {
            if (QFileInfo::exists(full(folder)) || m_madeFolders.contains(folder)) {
                break;
            }
            missing.prepend(folder);
        }
        m_madeFolders += missing;
    }
    if (!save(error)) {
        Undo();
        return false;
    }
    if (!QDir().mkpath(Folder() + QStringLiteral("/old"))) {
        Undo();
        return fail(error, QStringLiteral("无法在程序文件夹中建立文件夹“%1/old”。").arg(FolderName()));
    }
    for (const Entry& e : std::as_const(m_entries)) {
        const QString target = full(e.target);
        bool moved = QDir().mkpath(QFileInfo(target).path());
        if (moved && e.hadOld) {
            moved = QFile::rename(target, full(e.backup));
        }
        if (moved && !QFile::rename(full(e.staged), target)) {
            if (e.hadOld) {
                QFile::rename(full(e.backup), target);
            }
            moved = false;
        }
        if (!moved) {
            Undo();
            return fail(error, QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(e.target)));
        }
    }
    return true;
}

bool TUpdateJournal::Unplace(const QList<int>& entries, QString* error)
{
    QList<Entry> kept;
    bool ok = true;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (entries.contains(int(i)) && undoEntry(m_entries[i])) {
            continue;
        }
        ok = ok && !entries.contains(int(i));
        kept.append(m_entries[i]);
    }
    m_entries = kept;
    if (!ok) {
        return fail(error, QStringLiteral("无法恢复程序文件夹中被替换的文件。"));
    }
    return save(error);
}

bool TUpdateJournal::KeepSettings(const QString& text, QString* error)
{
    m_settings = text;
    return save(error);
}

bool TUpdateJournal::undoEntry(const Entry& e) const
{
    // Each step can run again after a crash in the middle of it: a backup that is still there is
    // the file to put back; without one, a place that had no file before gets none.
    const QString target = full(e.target);
    const QString backup = full(e.backup);
    if (QFileInfo::exists(backup)) {
        return removeFile(target) && QFile::rename(backup, target);
    }
    return e.hadOld || removeFile(target);
}

bool TUpdateJournal::Undo()
{
    bool ok = true;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        ok = undoEntry(m_entries[i]) && ok;
    }
    // Only what is empty again: the run made them.
    for (qsizetype i = m_madeFolders.size() - 1; i >= 0; --i) {
        QDir().rmdir(full(m_madeFolders[i]));
    }
    if (m_settings) {
        ok = MainIni().SetText(*m_settings) && MainIni().Commit() && ok;
    }
    if (!ok) {
        // The journal and what it keeps stay for the next start to try again.
        return false;
    }
    m_entries.clear();
    m_madeFolders.clear();
    m_settings.reset();
    RemoveFolder();
    return true;
}

bool TUpdateJournal::Finish()
{
    m_entries.clear();
    m_madeFolders.clear();
    m_settings.reset();
    // The journal first: without it, what is left of the folder is only what the run replaced. A
    // journal that stays would have a later start put back what the run brought.
    const QString journal = Folder() + u'/' + JournalFile;
    if (!removeFile(journal) || QFileInfo::exists(journal) || QFileInfo(journal).isSymLink()) {
        return false;
    }
    RemoveFolder();
    return true;
}

void TUpdateJournal::RemoveFolder() const
{
    // Through a link the contents of another folder would go.
    const QFileInfo folder(Folder());
    if (folder.isDir() && !folder.isSymLink()) {
        QDir(Folder()).removeRecursively();
    }
}

bool TUpdateJournal::MoveAside(QString& name) const
{
    const QString stamp = FolderName() + QStringLiteral(".broken-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    name = stamp;
    for (int n = 2; QFileInfo::exists(full(name)) || QFileInfo(full(name)).isSymLink(); ++n) {
        name = stamp + u'-' + QString::number(n);
    }
    // The folder, a file or a link as it is: never what a link leads to.
    return std::rename(QFile::encodeName(Folder()).constData(), QFile::encodeName(full(name)).constData()) == 0;
}

void TUpdateJournal::RemoveStaged() const
{
    if (!Exists()) {
        RemoveFolder();
    }
}
