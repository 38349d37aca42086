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

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/base/ExtIniFile.h"
#include "services/LockFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

    const QString JournalFile = QStringLiteral("journal");

    const QString SecuritySection = QStringLiteral("Security");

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

    // The text a link holds; empty when the place is no link.
    QString linkText(const QString& path)
    {
        char text[PATH_MAX];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), text, sizeof text);
        return n > 0 && size_t(n) < sizeof text ? QFile::decodeName(QByteArray(text, n)) : QString();
    }

    class Fd
    {
    public:
        Fd() = default;
        explicit Fd(int fd)
            : m_fd(fd)
        {
        }
        ~Fd()
        {
            if (m_fd >= 0) {
                ::close(m_fd);
            }
        }
        Fd(Fd&& other) noexcept
            : m_fd(std::exchange(other.m_fd, -1))
        {
        }
        Fd& operator=(Fd&& other) noexcept
        {
            std::swap(m_fd, other.m_fd);
            return *this;
        }
        Fd(const Fd&) = delete;
        Fd& operator=(const Fd&) = delete;

        int get() const
        {
            return m_fd;
        }

    private:
        int m_fd = -1;
    };

    // A folder of the program folder, open, or where and why the way to it stopped.
    struct Walk
    {
        Fd folder;
        // Relative to the program folder; empty for the program folder itself.
        QString stoppedAt;
        int error = 0;
    };

    // The folder of a place relative to the program folder, and the place's name in it.
    std::pair<QString, QByteArray> split(const QString& relative)
    {
        const qsizetype slash = relative.lastIndexOf(u'/');
        return {slash < 0 ? QString() : relative.left(slash), QFile::encodeName(relative.mid(slash + 1))};
    }

    // Opens a folder (relative to the program folder) one name at a time from the program folder,
    // following no link on the way: a link swapped in for one of the folders at any moment stops the
    // walk (ELOOP) instead of leading anywhere. With make, the folders missing are made.
    Walk openFolder(const QString& root, const QString& relative, bool make)
    {
        Walk walk;
        walk.folder = Fd(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (walk.folder.get() < 0) {
            walk.error = errno;
            return walk;
        }
        QString path;
        for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
            path = path.isEmpty() ? name : path + u'/' + name;
            const QByteArray entry = QFile::encodeName(name);
            const int parent = walk.folder.get();
            const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
            int fd = name == QLatin1StringView("..") ? -1 : ::openat(parent, entry.constData(), flags);
            if (fd < 0 && errno == ENOENT && make &&
                (::mkdirat(parent, entry.constData(), 0777) == 0 || errno == EEXIST)) {
                fd = ::openat(parent, entry.constData(), flags);
            }
            if (fd < 0) {
                struct stat st;
                const int error = name == QLatin1StringView("..") ? EINVAL : errno;
                const bool link =
                    ::fstatat(parent, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
                walk.error = link ? ELOOP : error;
                walk.stoppedAt = path;
                walk.folder = Fd();
                return walk;
            }
            walk.folder = Fd(fd);
        }
        return walk;
    }

    // The kind of what has the name in the folder (S_IFREG, S_IFLNK, S_IFDIR...), a link as a link;
    // 0 when nothing has it.
    mode_t kindAt(int folder, const QByteArray& name)
    {
        struct stat st;
        return ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_mode & S_IFMT : 0;
    }

    // Moves an entry (a link as the link) without ever replacing what is at the new name.
    bool moveNoReplace(int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to)
    {
        if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0) {
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
        // A file system that cannot refuse to replace: a hard link fails when the name is taken; one
        // without hard links is asked just before.
        if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) == 0) {
            return ::unlinkat(fromFolder, from.constData(), 0) == 0;
        }
        return errno != EEXIST && kindAt(toFolder, to) == 0 &&
               ::renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0;
    }

    QString cannotWrite(const QString& target, const Walk& walk = Walk())
    {
        const QString file = QDir::toNativeSeparators(target);
        const QString place = QDir::toNativeSeparators(walk.stoppedAt);
        switch (walk.error) {
        case 0:
            return QStringLiteral("无法写入文件“%1”。").arg(file);
        case ELOOP:
            return QStringLiteral("无法写入文件“%1”：其中的“%2”是链接，数据更新不经过链接放置文件。").arg(file, place);
        case ENOTDIR:
            return QStringLiteral("无法写入文件“%1”：其中的“%2”不是文件夹。").arg(file, place);
        default:
            return QStringLiteral("无法写入文件“%1”：%2").arg(file, QString::fromLocal8Bit(std::strerror(walk.error)));
        }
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
        QJsonObject entry{{QStringLiteral("target"), e.target},
                          {QStringLiteral("backup"), e.backup},
                          {QStringLiteral("hadOld"), e.hadOld}};
        if (!e.link.isEmpty()) {
            entry.insert(QStringLiteral("link"), e.link);
        }
        entries.append(entry);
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
        e.link = o.value(QStringLiteral("link")).toString();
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
        // replace the code-signing key with whatever the journal holds. The section is compared as
        // the settings reader will read the text put back, by the reader itself.
        TExtIniFile kept{QString()};
        if (!kept.SetText(*m_settings) ||
            kept.SectionLines(SecuritySection) != MainIni().SectionLines(SecuritySection)) {
            Begin(QString(), QString());
            return fail(error,
                        QStringLiteral("其中的文件“%1”要改动设置文件的 [%2] 一节").arg(JournalName(), SecuritySection));
        }
    }
    // Backups are moved back to their places: a link among them (or in place of their folder) would
    // bring in a file from anywhere. Only a link the run moved aside itself goes back as a link.
    bool linked = QFileInfo(full(FolderName() + QStringLiteral("/old"))).isSymLink();
    for (const Entry& e : std::as_const(m_entries)) {
        linked = linked || (QFileInfo(full(e.backup)).isSymLink() && !linkMayReturn(e));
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

bool TUpdateJournal::linkMayReturn(const Entry& e) const
{
    // The link that was there, judged from its own place as the run judged it: it leads to
    // something inside the program folder.
    if (e.link.isEmpty() || linkText(full(e.backup)) != e.link) {
        return false;
    }
    const QString root = QFileInfo(m_root).canonicalFilePath();
    const QString folder = QFileInfo(QFileInfo(full(e.target)).path()).canonicalFilePath();
    if (root.isEmpty() || folder.isEmpty()) {
        return false;
    }
    const QString leadsTo = QFileInfo(QDir(folder).filePath(e.link)).canonicalFilePath();
    return leadsTo.startsWith(root + u'/');
}

bool TUpdateJournal::PlaceAll(QString* error, const Judge& judge)
{
    // What is there now, and which folders the places still need, go into the journal first.
    for (Entry& e : m_entries) {
        const QFileInfo target(full(e.target));
        e.hadOld = target.exists() || target.isSymLink();
        e.link = target.isSymLink() ? linkText(full(e.target)) : QString();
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
    const Walk backups = openFolder(m_root, FolderName() + QStringLiteral("/old"), true);
    if (backups.folder.get() < 0) {
        Undo();
        return fail(error, QStringLiteral("无法在程序文件夹中建立文件夹“%1/old”。").arg(FolderName()));
    }
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        QString why;
        if ((judge && !judge(int(i), e.target, &why)) || !placeEntry(e, backups.folder.get(), &why)) {
            Undo();
            return fail(error, why);
        }
    }
    return true;
}

bool TUpdateJournal::placeEntry(const Entry& e, int backups, QString* error) const
{
    const auto [folder, name] = split(e.target);
    const Walk at = openFolder(m_root, folder, true);
    if (at.folder.get() < 0) {
        return fail(error, cannotWrite(e.target, at));
    }
    const auto [stagedFolder, stagedName] = split(e.staged);
    const Walk staged = openFolder(m_root, stagedFolder, false);
    const QByteArray backup = split(e.backup).second;
    // What goes in place is the download itself, never a link put in its stead; what is at the place
    // must be what the journal says, so that nothing there is lost and a folder is never moved.
    const mode_t there = kindAt(at.folder.get(), name);
    if (staged.folder.get() < 0 || kindAt(staged.folder.get(), stagedName) != S_IFREG || (there != 0) != e.hadOld ||
        there == S_IFDIR) {
        return fail(error, cannotWrite(e.target));
    }
    if (e.hadOld && !moveNoReplace(at.folder.get(), name, backups, backup)) {
        return fail(error, cannotWrite(e.target));
    }
    if (!moveNoReplace(staged.folder.get(), stagedName, at.folder.get(), name)) {
        if (e.hadOld) {
            moveNoReplace(backups, backup, at.folder.get(), name);
        }
        return fail(error, cannotWrite(e.target));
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
    // the file (or link) to put back; without one, a place that had no file before gets none. The
    // place is reached as it was placed, never through a link.
    const auto [folder, name] = split(e.target);
    const auto [backupFolder, backup] = split(e.backup);
    const Walk backups = openFolder(m_root, backupFolder, false);
    if (backups.folder.get() < 0 && backups.error != ENOENT) {
        // The backups cannot be reached as the run kept them.
        return false;
    }
    const bool kept = backups.folder.get() >= 0 && kindAt(backups.folder.get(), backup) != 0;
    const Walk at = openFolder(m_root, folder, false);
    if (at.folder.get() < 0) {
        // Nothing the run put there can be reached without following a link, nor can a backup go
        // back there.
        return !kept;
    }
    const int place = at.folder.get();
    const mode_t there = kindAt(place, name);
    if (there != 0 && (kept || !e.hadOld) && (there == S_IFDIR || ::unlinkat(place, name.constData(), 0) != 0)) {
        return false;
    }
    return !kept || moveNoReplace(backups.folder.get(), backup, place, name);
}

bool TUpdateJournal::Undo()
{
    bool ok = true;
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        ok = undoEntry(m_entries[i]) && ok;
    }
    // Only what is empty again: the run made them.
    for (qsizetype i = m_madeFolders.size() - 1; i >= 0; --i) {
        const auto [parent, name] = split(m_madeFolders[i]);
        const Walk at = openFolder(m_root, parent, false);
        if (at.folder.get() >= 0) {
            ::unlinkat(at.folder.get(), name.constData(), AT_REMOVEDIR);
        }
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
