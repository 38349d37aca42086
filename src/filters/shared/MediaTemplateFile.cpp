/*
 * Keeps named templates as sections of an INI file, where each key holds two ranges joined by
 * "@_@". The object remembers only the file name and the kind; each operation opens the file anew,
 * so nothing is cached between calls. Changes are made between BeginUpdate and Commit, and
 * Commit's result goes back to the caller. The kind picks the separator for writing and reading
 * alike, so a value has to be read with the kind it was written with.
 */
#include "filters/shared/MediaTemplateFile.h"

#include "engine/base/ExtIniFile.h"

namespace {

    const QString Join = QStringLiteral("@_@");

    QChar separatorOf(TTemplateKind kind)
    {
        return kind == TTemplateKind::SuperMedia ? u'-' : u'~';
    }

    bool parseInt(QStringView text, int& value)
    {
        // toInt gives 0 for text that is no number, so ok decides and value keeps its old content
        // on failure.
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) {
            value = v;
        }
        return ok;
    }

} // namespace

TMediaTemplateFile::TMediaTemplateFile(const QString& fileName, TTemplateKind kind)
    : m_fileName(fileName)
    , m_kind(kind)
{
}

QStringList TMediaTemplateFile::Templates() const
{
    QStringList names;
    TExtIniFile(m_fileName).ReadSections(names);
    return names;
}

QList<TTemplateEntry> TMediaTemplateFile::Entries(const QString& name) const
{
    const TExtIniFile ini(m_fileName);
    QStringList keys;
    ini.ReadSection(name, keys);
    QList<TTemplateEntry> entries;
    for (const QString& key : keys) {
        TTemplateEntry e;
        e.Key = key;
        // The key is already in e, and ParseValue fills in the four numbers. A value written with
        // the other kind's separator fails here and is skipped.
        if (!key.isEmpty() && ParseValue(m_kind, ini.ReadString(name, key, QString()), e)) {
            entries.append(e);
        }
    }
    return entries;
}

bool TMediaTemplateFile::SaveTemplate(const QString& name, const QList<TTemplateEntry>& entries, QString* error)
{
    if (!CheckName(name, error)) {
        return false;
    }
    // Every key is checked before the file is opened, so a single bad one refuses the whole
    // template.
    for (const TTemplateEntry& e : entries) {
        if (!CheckName(e.Key, error)) {
            return false;
        }
    }
    // The whole file is rewritten once, so a failed write leaves the old file whole.
    TExtIniFile ini(m_fileName);
    ini.BeginUpdate();
    // Without the erase, keys that are no longer among the entries would stay in the section.
    ini.EraseSection(name);
    for (const TTemplateEntry& e : entries) {
        ini.WriteString(name, e.Key.trimmed(), FormatValue(m_kind, e));
    }
    return ini.Commit(error);
}

bool TMediaTemplateFile::RemoveTemplate(const QString& name, QString* error)
{
    TExtIniFile ini(m_fileName);
    ini.BeginUpdate();
    ini.EraseSection(name);
    return ini.Commit(error);
}

bool TMediaTemplateFile::RenameTemplate(const QString& from, const QString& to, QString* error)
{
    if (!CheckName(to, error)) {
        return false;
    }
    // The entries have to be read before the old section is erased, as they are written back under
    // the new name.
    const QList<TTemplateEntry> entries = Entries(from);
    // Names are compared without regard to case, yet a change of case alone, such as "abc" to
    // "ABC", is let through.
    if (Templates().contains(to, Qt::CaseInsensitive) && from.compare(to, Qt::CaseInsensitive) != 0) {
        if (error) {
            *error = QStringLiteral("模板“%1”已经存在。").arg(to);
        }
        return false;
    }
    TExtIniFile ini(m_fileName);
    ini.BeginUpdate();
    ini.EraseSection(from);
    for (const TTemplateEntry& e : entries) {
        ini.WriteString(to, e.Key, FormatValue(m_kind, e));
    }
    return ini.Commit(error);
}

bool TMediaTemplateFile::CheckName(const QString& name, QString* error)
{
    const QString trimmed = name.trimmed();
    QString reason;
    if (trimmed.isEmpty()) {
        reason = QStringLiteral("名称不能为空。");
    } else if (trimmed.startsWith(u'[') || trimmed.contains(u']') || trimmed.contains(u'=') || trimmed.contains(u';') ||
               trimmed.contains(u'\r') || trimmed.contains(u'\n')) {
        reason = QStringLiteral("名称“%1”中不能有“[”开头、“]”、“=”、“;”或换行。").arg(trimmed);
    }
    if (reason.isEmpty()) {
        return true;
    }
    if (error) {
        *error = reason;
    }
    return false;
}

QString TMediaTemplateFile::FormatRange(TTemplateKind kind, int min, int max)
{
    return QString::number(min) + separatorOf(kind) + QString::number(max);
}

bool TMediaTemplateFile::ParseRange(TTemplateKind kind, const QString& text, int& min, int& max)
{
    // "-3-5" is cut at index 2 into -3 and 5, and "3--5" at index 1 into 3 and -5.
    const QString t = text.trimmed();
    // The separator after the first character, so that a negative minimum keeps its sign.
    const qsizetype cut = t.indexOf(separatorOf(kind), 1);
    if (cut < 0) {
        return false;
    }
    int lo = 0;
    int hi = 0;
    if (!parseInt(QStringView(t).left(cut), lo) || !parseInt(QStringView(t).mid(cut + 1), hi)) {
        return false;
    }
    // Both numbers are stored only after both have parsed, so a failure leaves min and max alone.
    min = lo;
    max = hi;
    return true;
}

QString TMediaTemplateFile::FormatValue(TTemplateKind kind, const TTemplateEntry& entry)
{
    return FormatRange(kind, entry.RangeMin, entry.RangeMax) + Join + FormatRange(kind, entry.TolMin, entry.TolMax);
}

bool TMediaTemplateFile::ParseValue(TTemplateKind kind, const QString& value, TTemplateEntry& entry)
{
    const qsizetype join = value.indexOf(Join);
    if (join < 0) {
        return false;
    }
    // The work is done on a copy, so a good first range is not kept when the second one fails. The
    // copy also carries the Key through.
    TTemplateEntry e = entry;
    if (!ParseRange(kind, value.left(join), e.RangeMin, e.RangeMax) ||
        !ParseRange(kind, value.mid(join + Join.size()), e.TolMin, e.TolMax)) {
        return false;
    }
    entry = e;
    return true;
}
