/*
 * Holds a file as a list of GBK byte lines and edits that list in place, so comments, odd lines
 * and their order survive a rewrite. A lookup first finds the section's header, then scans its
 * body for the key; text is converted only on the way in and out. Writes change the list and then
 * call save, which puts the whole list on disk unless BeginUpdate has suspended it until Commit.
 * One mutex guards the lines, the last error, the last bool text and the save switch. It is not
 * recursive, so the private helpers don't lock and a method must not call a locking one while
 * holding it.
 */
#include "engine/base/ExtIniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/base/Gbk.h"

namespace {

    // Bytes outside a to z stay as they are and the length never changes, which findHeader relies
    // on when it compares sizes first.
    QByteArray asciiUpper(QByteArray s)
    {
        for (char& c : s) {
            if (c >= 'a' && c <= 'z') {
                c = char(c - 'a' + 'A');
            }
        }
        return s;
    }

    // Shared by the lookups, listings and WriteString, so that they agree on where a body stops. A
    // line of blanks alone is not empty and doesn't end it.
    bool endsBody(const QByteArray& line)
    {
        return line.isEmpty() || line.startsWith('[');
    }

    bool holdsLineBreak(const QString& s)
    {
        return s.contains(u'\r') || s.contains(u'\n');
    }

} // namespace

// Sets value only on success, so a caller can keep a default in it. The sign comes before the base
// prefix: "-$1F" gives -31, while "$-1F" fails.
bool TExtIniFile::ParseInteger(const QString& text, int& value)
{
    QStringView s(text);
    while (!s.isEmpty() && s.front() == u' ') {
        s = s.mid(1);
    }
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        base = 16;
        s = s.mid(1);
    } else if (s.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s = s.mid(2);
    }
    if (s.isEmpty()) {
        return false;
    }
    // Checking each character first keeps toLongLong from accepting a second sign or blanks of its
    // own. isDigit is also true for digits of other scripts, hence the limit to ASCII.
    for (QChar c : s) {
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hex = base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
        if (!digit && !hex) {
            return false;
        }
    }
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, base);
    if (!ok) {
        return false;
    }
    // v can't be negative here since no sign got through, so negating it can't overflow. The range
    // test comes after the sign so that -2147483648 is accepted.
    const qlonglong signedValue = negative ? -v : v;
    if (signedValue < INT_MIN || signedValue > INT_MAX) {
        return false;
    }
    value = int(signedValue);
    return true;
}

TExtIniFile::TExtIniFile(const QString& fileName)
    : m_fileName(fileName)
{
    if (m_fileName.isEmpty() || !QFileInfo::exists(m_fileName)) {
        return;
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // The views point into bytes, which must outlive them; each line is copied into m_lines.
    const QList<QByteArrayView> lines = Gbk::splitLines(bytes);
    m_lines.reserve(lines.size());
    for (QByteArrayView line : lines) {
        m_lines.append(line.toByteArray());
    }
}

TExtIniFile::~TExtIniFile() = default;

// Needs no lock: the name is set in the constructor and not changed by any method here.
const QString& TExtIniFile::FileName() const
{
    return m_fileName;
}

QString TExtIniFile::errorString() const
{
    std::lock_guard guard(m_lock);
    return m_error;
}

// Returns the index of the first matching line, or -1. The whole line must be the header, so "[A]
// " with a trailing blank doesn't match section A.
qsizetype TExtIniFile::findHeader(const QByteArray& section) const
{
    const QByteArray wanted = asciiUpper('[' + section + ']');
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].size() == wanted.size() && asciiUpper(m_lines[i]) == wanted) {
            return i;
        }
    }
    return -1;
}

qsizetype TExtIniFile::findKey(qsizetype header, const QByteArray& key) const
{
    for (qsizetype i = header + 1; i < m_lines.size() && !endsBody(m_lines[i]); ++i) {
        const QByteArray& line = m_lines[i];
        // The byte after the key must be "=", so that key "a" doesn't match the line "ab=1". A
        // blank before the "=" counts as part of the key.
        if (line.size() > key.size() && line.startsWith(key) && line[key.size()] == '=') {
            return i;
        }
    }
    return -1;
}

// found tells an empty value ("key=") from a missing key, since both return an empty array. The
// caller holds the lock.
QByteArray TExtIniFile::readRaw(const QString& section, const QString& key, bool* found) const
{
    *found = false;
    const qsizetype header = findHeader(Gbk::encode(section));
    if (header < 0) {
        return QByteArray();
    }
    const QByteArray k = Gbk::encode(key);
    const qsizetype line = findKey(header, k);
    if (line < 0) {
        return QByteArray();
    }
    *found = true;
    // Everything after the first "=" belongs to the value: "a=b=c" gives "b=c" for key a.
    return m_lines[line].mid(k.size() + 1);
}

QString TExtIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    std::lock_guard guard(m_lock);
    bool found = false;
    const QByteArray raw = readRaw(section, key, &found);
    return found ? Gbk::decode(raw) : defaultValue;
}

int TExtIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    // ReadString takes and releases the lock itself. A missing key and an empty value both end in
    // the default.
    const QString text = ReadString(section, key, QString());
    int value = defaultValue;
    if (text.isEmpty() || !ParseInteger(text, value)) {
        return defaultValue;
    }
    return value;
}

bool TExtIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Must come before the lock below, as ReadString takes the same mutex. A missing key leaves
    // "?" as the text LastBoolText returns.
    const QString text = ReadString(section, key, QStringLiteral("?")).trimmed();
    std::lock_guard guard(m_lock);
    m_lastBoolText = text;
    if (text == QLatin1StringView("1")) {
        return true;
    }
    if (text == QLatin1StringView("0")) {
        return false;
    }
    return defaultValue;
}

// Returns a copy, because another thread's ReadBool may replace the text once the lock is
// released.
QString TExtIniFile::LastBoolText() const
{
    std::lock_guard guard(m_lock);
    return m_lastBoolText;
}

bool TExtIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // A line break or a "=" in the wrong place would add keys or sections to the file; a key line
    // beginning "[" would end its section's body, so that it never read back and every write added
    // it again.
    if (holdsLineBreak(value) || holdsLineBreak(key) || key.contains(u'=') || key.startsWith(u'[') ||
        holdsLineBreak(section)) {
        std::lock_guard guard(m_lock);
        m_error =
            QStringLiteral("设置项 [%1] %2 的内容不能包含换行符，键名不能包含等号，也不能以“[”开头").arg(section, key);
        return false;
    }
    // A character GBK cannot hold would be saved as "?" and read back as another text.
    for (const QString* text : {&section, &key, &value}) {
        const QString why = Gbk::unencodableMessage(*text);
        if (!why.isEmpty()) {
            std::lock_guard guard(m_lock);
            m_error = why;
            return false;
        }
    }
    std::lock_guard guard(m_lock);
    const QByteArray s = Gbk::encode(section);
    const QByteArray k = Gbk::encode(key);
    const QByteArray keyLine = k + '=' + Gbk::encode(value);
    const QByteArray headerLine = '[' + s + ']';

    if (m_lines.isEmpty()) {
        m_lines.append(headerLine);
        m_lines.append(keyLine);
    } else {
        const qsizetype header = findHeader(s);
        if (header < 0) {
            m_lines.append(headerLine);
            m_lines.append(keyLine);
        } else if (header == m_lines.size() - 1) {
            m_lines.append(keyLine);
        } else {
            qsizetype i = header + 1;
            bool done = false;
            for (; i < m_lines.size(); ++i) {
                const QByteArray& line = m_lines[i];
                if (endsBody(line)) {
                    // The body ended without the key, so the new line goes in front of the line
                    // that ended it. With "[A]", "x=1", "", "[B]", a new key y lands at index 2,
                    // before the empty line. Without the insertion at this point it would fall
                    // outside the body and not be found again.
                    m_lines.insert(i, keyLine);
                    done = true;
                    break;
                }
                if (line.size() > k.size() && line.startsWith(k) && line[k.size()] == '=') {
                    // Replaces the first line with this key, the same one findKey returns; later
                    // duplicates stay as they are.
                    m_lines[i] = keyLine;
                    done = true;
                    break;
                }
            }
            // The section runs to the end of the file with no line to end it, so the key goes
            // last.
            if (!done) {
                m_lines.append(keyLine);
            }
        }
    }
    return save();
}

bool TExtIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TExtIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TExtIniFile::ReadSection(const QString& section, QStringList& keys, QList<int>* badLines) const
{
    std::lock_guard guard(m_lock);
    // Asks the disk, not the list: lines held only in memory are not listed until the file exists.
    if (!QFileInfo::exists(m_fileName)) {
        return;
    }
    const qsizetype header = findHeader(Gbk::encode(section));
    if (header < 0) {
        return;
    }
    for (qsizetype i = header + 1; i < m_lines.size() && !endsBody(m_lines[i]); ++i) {
        const QByteArray& line = m_lines[i];
        const qsizetype eq = line.indexOf('=');
        bool ok = true;
        // A body line without "=" yields an empty name, which is appended like the others, so keys
        // may hold empty entries.
        const QString key = eq < 0 ? QString() : Gbk::decode(line.left(eq), &ok);
        if (!ok && badLines) {
            // The index is from 0 and the reported line number from 1.
            badLines->append(int(i + 1));
        } else {
            keys.append(key);
        }
    }
}

void TExtIniFile::ReadSections(QStringList& sections) const
{
    std::lock_guard guard(m_lock);
    QStringList found;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray& line = m_lines[i];
        // More than two bytes are needed, so "[]" with its empty name is skipped.
        if (line.size() > 2 && line.startsWith('[') && line.endsWith(']')) {
            const QByteArray name = line.mid(1, line.size() - 2);
            // The first header of a name wins; a later one of the same name is never read.
            if (findHeader(name) == i) {
                found.append(Gbk::decode(name));
            }
        }
    }
    sections.append(found);
}

bool TExtIniFile::EraseSection(const QString& section)
{
    std::lock_guard guard(m_lock);
    const qsizetype header = findHeader(Gbk::encode(section));
    if (header >= 0) {
        qsizetype end = header + 1;
        // Goes on past empty lines, unlike the lookups, up to the next line beginning "[". The
        // blank separator and any stray lines after the body are removed with the section.
        while (end < m_lines.size() && !m_lines[end].startsWith('[')) {
            ++end;
        }
        m_lines.remove(header, end - header);
    }
    // Saves even when the section wasn't found, so the result then tells only whether the file
    // could be written.
    return save();
}

QStringList TExtIniFile::GetLines() const
{
    std::lock_guard guard(m_lock);
    QStringList out;
    out.reserve(m_lines.size());
    for (const QByteArray& line : m_lines) {
        out.append(Gbk::decode(line));
    }
    return out;
}

// Works from memory alone, so text given to SetText can be read back before any save.
QStringList TExtIniFile::SectionLines(const QString& section) const
{
    std::lock_guard guard(m_lock);
    QStringList out;
    const qsizetype header = findHeader(Gbk::encode(section));
    if (header < 0) {
        return out;
    }
    for (qsizetype i = header + 1; i < m_lines.size() && !endsBody(m_lines[i]); ++i) {
        out.append(Gbk::decode(m_lines[i]));
    }
    return out;
}

bool TExtIniFile::SetText(const QString& text)
{
    // The check comes before the lines are cleared, so refused text leaves the old content in
    // place.
    const QString why = Gbk::unencodableMessage(text);
    std::lock_guard guard(m_lock);
    if (!why.isEmpty()) {
        m_error = why;
        return false;
    }
    const QByteArray bytes = Gbk::encode(text);
    m_lines.clear();
    const QList<QByteArrayView> lines = Gbk::splitLines(bytes);
    for (QByteArrayView line : lines) {
        m_lines.append(line.toByteArray());
    }
    return true;
}

// Called with the lock held. Writes through a temporary file, so a failed save leaves the old file.
void TExtIniFile::BeginUpdate()
{
    std::lock_guard guard(m_lock);
    m_autoSave = false;
}

// Turns saving back on before calling save, which would otherwise return at once. It stays on
// after a failure, so the next write tries the file again with all the pending changes.
bool TExtIniFile::Commit(QString* error)
{
    std::lock_guard guard(m_lock);
    m_autoSave = true;
    const bool ok = save();
    if (!ok && error) {
        *error = QStringLiteral("无法保存文件 %1：%2").arg(m_fileName, m_error);
    }
    return ok;
}

bool TExtIniFile::save()
{
    // Also reports success without a file name: such an object lives only in memory.
    if (!m_autoSave || m_fileName.isEmpty()) {
        return true;
    }
    QByteArray bytes;
    for (const QByteArray& line : m_lines) {
        bytes.append(line);
        // The last line gets a break too; splitLines doesn't turn a final break into an extra
        // empty line, so reloading gives the same list.
        bytes.append("\r\n", 2);
    }
    QSaveFile file(m_fileName);
    // The target is replaced only by commit, so a failed open or a short write stops before it is
    // touched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // A successful write clears the earlier error; the early return above leaves it as it was.
    m_error.clear();
    return true;
}
