/*
 * Moves a filter's settings between one text, its parts and a value in an INI-style file. Split
 * peels the own and then the super tolerance line off the front with takeHeader, and Build puts
 * them back in the same order through headerLine. WriteFile stores the value as given, so a text
 * of several lines has to go through ToFileValue first. Both ReadFile forms return the stored
 * one-line value without turning ";" back into CR LF.
 */
#include "filters/shared/FltSettingsText.h"

#include "engine/base/ExtIniFile.h"
#include "engine/filter/Filter.h"

namespace {

    constexpr char16_t Bel = 7;

    // Takes a tolerance line of the letter off the front of text; false, with text unchanged, when
    // the first line is no such line.
    bool takeHeader(QString& text, QChar letter, TFltTolerance& tolerance)
    {
        // A CR anywhere decides the cut, even behind a ";"; the ";" counts only in a text without
        // CR. With neither, the whole text is the line and is used up.
        qsizetype end = text.indexOf(u'\r');
        if (end < 0) {
            end = text.indexOf(u';');
        }
        const QStringView line = end < 0 ? QStringView(text) : QStringView(text).left(end);
        int min = 0;
        int max = 0;
        if (!TFilter::ParseTolerance(line, min, max, letter)) {
            return false;
        }
        tolerance = {true, min, max};
        if (end < 0) {
            text.clear();
            return true;
        }
        qsizetype next = end + 1;
        // One LF or character 7 goes with the separator: in "E|0-1\r\nX" the CR is at 5, next
        // moves from 6 to 7 and "X" is left. The size test covers a separator that ends the text.
        if (next < text.size() && (text[next] == u'\n' || text[next] == QChar(Bel))) {
            ++next;
        }
        text.remove(0, next);
        return true;
    }

    QString headerLine(QChar letter, const TFltTolerance& t)
    {
        return QString(letter) + u'|' + QString::number(t.Min) + u'-' + QString::number(t.Max) + QStringLiteral("\r\n");
    }

} // namespace

TFltSettingsParts TFltSettingsText::Split(const QString& text)
{
    TFltSettingsParts parts;
    parts.Conditions = text;
    // The order matters: for an "S|" line in front of an "E|" line the first call takes nothing,
    // the second takes the "S|" line, and the "E|" line stays in Conditions.
    takeHeader(parts.Conditions, u'e', parts.Own);
    takeHeader(parts.Conditions, u's', parts.Super);
    return parts;
}

QString TFltSettingsText::Build(const TFltSettingsParts& parts)
{
    QString text;
    if (parts.Own.Enabled) {
        text += headerLine(u'E', parts.Own);
    }
    if (parts.Super.Enabled) {
        text += headerLine(u'S', parts.Super);
    }
    return text + parts.Conditions;
}

QString TFltSettingsText::ToFileValue(const QString& settings)
{
    QString value = settings;
    value.replace(QStringLiteral("\r\n"), QStringLiteral(";"));
    return value;
}

const QString& TFltSettingsText::FileSection()
{
    static const QString section = QStringLiteral("过滤");
    return section;
}

const QString& TFltSettingsText::FileFilter()
{
    static const QString filter = QStringLiteral("过滤设置文件(*.flt)|*.flt");
    return filter;
}

bool TFltSettingsText::ReadFile(const QString& fileName, const QString& key, QString& value, QString* error)
{
    value.clear();
    const TExtIniFile file(fileName);
    if (!file.errorString().isEmpty()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    value = file.ReadString(FileSection(), key, QString());
    return true;
}

bool TFltSettingsText::ReadFile(
    const QString& fileName, const QString& key, const EarlierKeyPick& earlier, QString& value, QString* error)
{
    value.clear();
    // Only read: the value goes under key when the player saves it.
    const TExtIniFile file(fileName);
    if (!file.errorString().isEmpty()) {
        if (error) {
            *error = file.errorString();
        }
        return false;
    }
    value = file.ReadString(FileSection(), key, QString());
    // A value stored empty counts like a missing key. The test of earlier also keeps an empty
    // std::function from being called, which would throw.
    if (!value.isEmpty() || !earlier) {
        return true;
    }
    QStringList keys;
    file.ReadSection(FileSection(), keys);
    const QString earlierKey = earlier(keys);
    // The same key again would only repeat the read that has just come back empty.
    if (earlierKey.isEmpty() || earlierKey == key) {
        return true;
    }
    value = file.ReadString(FileSection(), earlierKey, QString());
    return true;
}

bool TFltSettingsText::WriteFile(const QString& fileName, const QString& key, const QString& value, QString* error)
{
    TExtIniFile file(fileName);
    // A file that could not be read would be written over with this one value.
    if (file.errorString().isEmpty() && file.WriteString(FileSection(), key, value)) {
        return true;
    }
    if (error) {
        *error = file.errorString();
    }
    return false;
}

bool TFltSettingsText::FitsOneLine(QStringView line)
{
    return !line.contains(u';') && !line.contains(u'\r') && !line.contains(u'\n');
}

const QString& TFltSettingsText::OneLineRefusal()
{
    static const QString text = QStringLiteral("对不起，过滤条件中不能含有分号（;）或换行，请修改后再试！");
    return text;
}
