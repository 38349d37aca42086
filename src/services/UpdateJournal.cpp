#include "services/UpdateJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"

namespace {

    const QString JournalName = QStringLiteral("journal");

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
    return QFileInfo(Folder() + u'/' + JournalName).isFile();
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
    QSaveFile file(Folder() + u'/' + JournalName);
    if (!QDir().mkpath(Folder()) || !file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 || !file.commit()) {
        return fail(error, QStringLiteral("无法写入文件“%1”：%2").arg(file.fileName(), file.errorString()));
    }
    return true;
}

bool TUpdateJournal::Load(QString* error)
{
    Begin(QString(), QString());
    QFile file(Folder() + u'/' + JournalName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(error, file.errorString());
    }
    QJsonParseError parsed;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parsed).object();
    m_runId = root.value(QStringLiteral("run")).toString();
    if (parsed.error != QJsonParseError::NoError || m_runId.isEmpty()) {
        return fail(error, QStringLiteral("文件“%1”无法识别。").arg(file.fileName()));
    }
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
        if (e.target.isEmpty() || !target.startsWith(m_root + u'/') || e.backup.isEmpty() ||
            !QDir::cleanPath(full(e.backup)).startsWith(Folder() + u'/')) {
            return fail(error, QStringLiteral("文件“%1”无法识别。").arg(file.fileName()));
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
    }
    return true;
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
        return fail(error, QStringLiteral("无法建立文件夹“%1”。").arg(Folder() + QStringLiteral("/old")));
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

void TUpdateJournal::Finish()
{
    m_entries.clear();
    m_madeFolders.clear();
    m_settings.reset();
    // The journal first: without it, what is left of the folder is only what the run replaced.
    QFile::remove(Folder() + u'/' + JournalName);
    RemoveFolder();
}

void TUpdateJournal::RemoveFolder() const
{
    QDir(Folder()).removeRecursively();
}

void TUpdateJournal::RemoveStaged() const
{
    if (!Exists()) {
        RemoveFolder();
    }
}
