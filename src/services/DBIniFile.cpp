/*
 * Maps typed settings to text and back on top of a TDbIni row store, and adds JPEG pictures and
 * JSON values. Typed reads go through ReadString with an empty default, then parse; text that does
 * not parse gives the caller's default, or an empty array for binary data. Typed writes go through
 * WriteString, while listing and erasing call the store directly under m_name. A store failure is
 * kept by setError, the one piece of this object's state that changes after construction. The free
 * functions at the end use ReadString and WriteString like any other caller.
 */
#include "services/DBIniFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/base/ExtIniFile.h"
#include "services/DbIni.h"

namespace {

    QString iniFileNamePart(const QString& name)
    {
        // lastIndexOf gives -1 for a separator that is absent, so with neither one the cut is at 0
        // and the whole name stays. In "C:\app/user.ini" the separators are at 2 and 6, and the
        // larger leaves "user.ini".
        const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
        return name.mid(cut + 1);
    }

    bool isBase64Char(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    }

    // Standard Base64 with "=" padding and CR LF after every 76 characters, the last full line too.
    QString encodeBase64Lines(const QByteArray& bytes)
    {
        const QByteArray encoded = bytes.toBase64();
        QByteArray text;
        text.reserve(encoded.size() + encoded.size() / 76 * 2);
        for (qsizetype at = 0; at < encoded.size(); at += 76) {
            const QByteArray line = encoded.mid(at, 76);
            text += line;
            // 100 bytes encode to 136 characters: one full line with CR LF, then 60 characters
            // without. 57 bytes encode to exactly 76, so that text ends with CR LF.
            if (line.size() == 76) {
                text += "\r\n";
            }
        }
        return QString::fromLatin1(text);
    }

    QByteArray decodeBase64Lenient(const QString& text)
    {
        QByteArray clean;
        clean.reserve(text.size());
        for (QChar c : text) {
            // The range test comes before the narrowing to char; without it U+0141 would be cut to
            // 0x41 and pass as "A". The "=" padding is dropped too, which fromBase64 does not
            // need.
            if (c.unicode() < 128 && isBase64Char(char(c.unicode()))) {
                clean += char(c.unicode());
            }
        }
        return QByteArray::fromBase64(clean);
    }

    // What loading a JPEG picture reads before the image data: the start marker, then well-formed
    // segments up to the start of a scan, with a frame header of sane size before it.
    bool isJpeg(const QByteArray& data)
    {
        // The cast makes bytes above 0x7F compare as 128 to 255 where char is signed. There is no
        // bounds check here, so each use needs one before it.
        const auto byte = [&](qsizetype i) {
            return uint8_t(data[i]);
        };
        const qsizetype size = data.size();
        if (size < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
            return false;
        }
        qsizetype pos = 2;
        bool frame = false;
        for (;;) {
            if (pos >= size || byte(pos) != 0xFF) {
                return false;
            }
            // A marker may be preceded by any number of 0xFF fill bytes.
            while (pos < size && byte(pos) == 0xFF) {
                ++pos;
            }
            if (pos >= size) {
                return false;
            }
            const uint8_t marker = byte(pos++);
            // A stuffed zero, a second start marker or an end marker cannot stand before the first
            // scan.
            if (marker == 0x00 || marker == 0xD8 || marker == 0xD9) {
                return false;
            }
            // These markers stand alone, with no length field after them.
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
                continue;
            }
            if (pos + 2 > size) {
                return false;
            }
            // The big-endian length counts its own two bytes, so less than 2 is malformed, and
            // adding it to pos lands on the next marker. With pos at 4 and a length of 16, that is
            // 20.
            const int length = (byte(pos) << 8) | byte(pos + 1);
            if (length < 2 || pos + length > size) {
                return false;
            }
            // 0xC4, 0xC8 and 0xCC lie in the same range but are not frame headers.
            const bool startOfFrame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) {
                // Together with the size check above, this keeps the reads up to pos + 7 inside
                // the data.
                if (length < 8) {
                    return false;
                }
                const int height = (byte(pos + 3) << 8) | byte(pos + 4);
                const int width = (byte(pos + 5) << 8) | byte(pos + 6);
                const int components = byte(pos + 7);
                // Length, precision, height, width and component count take 8 bytes, and each
                // component 3 more: 17 for three components.
                if (height == 0 || width == 0 || components < 1 || components > 4 || length != 8 + 3 * components) {
                    return false;
                }
                frame = true;
            } else if (marker == 0xDA) {
                // A length of 2 leaves no room for the component count, so it is taken as 0 and
                // refused below.
                const int components = length >= 3 ? byte(pos + 2) : 0;
                // A scan header is 6 bytes plus 2 for each component, 12 for three. The last test
                // wants at least one byte of image data after it.
                return frame && components >= 1 && components <= 4 && length == 6 + 2 * components &&
                       pos + length < size;
            }
            pos += length;
        }
    }

    // Compact JSON of any value, the top level included, with non-ASCII characters escaped.
    QString jsonAscii(const QJsonValue& value)
    {
        // QJsonDocument holds only an array or an object at the top, so the value travels in an
        // array and the brackets are cut off: "[5]" becomes "5".
        const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        const QString text = QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
        QString out;
        out.reserve(text.size());
        for (QChar c : text) {
            if (c.unicode() < 128) {
                out += c;
            } else {
                // The loop sees UTF-16 units, so a character beyond U+FFFF becomes two escapes,
                // the surrogate pair JSON expects.
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            }
        }
        return out;
    }

} // namespace

TDBIniFile::TDBIniFile(TDbIni& store, const QString& name)
    : m_store(store)
    , m_name(iniFileNamePart(name))
{
}

TDBIniFile::~TDBIniFile() = default;

const QString& TDBIniFile::FileName() const
{
    return m_name;
}

// Returns a copy made under the lock, since another thread may be replacing the text.
QString TDBIniFile::errorString() const
{
    std::lock_guard guard(m_errorLock);
    return m_error;
}

// Const because reads report failures too. A later success does not clear the text, so it does not
// tell whether the latest call failed.
void TDBIniFile::setError(const QString& error) const
{
    std::lock_guard guard(m_errorLock);
    m_error = error;
}

QString TDBIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    QString value;
    bool found = false;
    QString error;
    // A failure and a missing key both return the default; only the failure leaves an error text.
    if (!m_store.readValue(m_name, section, key, value, found, &error)) {
        setError(error);
        return defaultValue;
    }
    return found ? value : defaultValue;
}

bool TDBIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString error;
    if (!m_store.writeValue(m_name, section, key, value, &error)) {
        setError(error);
        return false;
    }
    return true;
}

int TDBIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    int value = 0;
    return TExtIniFile::ParseInteger(ReadString(section, key, QString()), value) ? value : defaultValue;
}

bool TDBIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TDBIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default travels as 1 or 0, so it passes the same non-zero test as a stored number.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TDBIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TDBIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    bool ok = false;
    // Empty text fails to convert, which is how a missing key reaches the default.
    const double value = ReadString(section, key, QString()).toDouble(&ok);
    return ok ? value : defaultValue;
}

bool TDBIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // Fifteen significant digits keep 0.1 as "0.1", but the last bits of some doubles are lost:
    // 1/3 reads back as 0.333333333333333.
    return WriteString(section, key, QString::number(value, 'g', 15));
}

QDate TDBIniFile::ReadDate(const QString& section, const QString& key, const QDate& defaultValue) const
{
    const QDate date = QDate::fromString(ReadString(section, key, QString()).trimmed(), QStringLiteral("yyyy-M-d"));
    return date.isValid() ? date : defaultValue;
}

bool TDBIniFile::WriteDate(const QString& section, const QString& key, const QDate& value)
{
    // An invalid date becomes empty text, which ReadDate answers with its default.
    return WriteString(section, key, value.toString(QStringLiteral("yyyy-MM-dd")));
}

QDateTime TDBIniFile::ReadDateTime(const QString& section, const QString& key, const QDateTime& defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    // A format must fit the whole text, so "2024-3-5 8:07" fails the first and fits the second. A
    // date alone gives midnight.
    for (const char* format : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d"}) {
        const QDateTime value = QDateTime::fromString(text, QString::fromLatin1(format));
        if (value.isValid()) {
            return value;
        }
    }
    return defaultValue;
}

bool TDBIniFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    // Milliseconds and the time zone are not stored; ReadDateTime takes the clock time as local.
    return WriteString(section, key, value.toString(QStringLiteral("yyyy-MM-dd H:mm:ss")));
}

QTime TDBIniFile::ReadTime(const QString& section, const QString& key, const QTime& defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    for (const char* format : {"H:m:s", "H:m"}) {
        const QTime value = QTime::fromString(text, QString::fromLatin1(format));
        if (value.isValid()) {
            return value;
        }
    }
    return defaultValue;
}

bool TDBIniFile::WriteTime(const QString& section, const QString& key, const QTime& value)
{
    return WriteString(section, key, value.toString(QStringLiteral("H:mm:ss")));
}

// An empty result can mean a missing key, a storage failure, malformed text or a stored empty
// array.
QByteArray TDBIniFile::ReadBinaryStream(const QString& section, const QString& key) const
{
    const QByteArray text = ReadString(section, key, QString()).toLatin1();
    if (text.size() % 2 != 0) {
        return QByteArray();
    }
    for (char c : text) {
        // fromHex skips characters that are not hexadecimal, so without this check damaged text
        // would decode to shifted bytes. The cast matters because isxdigit is undefined for
        // negative values.
        if (!std::isxdigit(uint8_t(c))) {
            return QByteArray();
        }
    }
    return QByteArray::fromHex(text);
}

bool TDBIniFile::WriteBinaryStream(const QString& section, const QString& key, const QByteArray& value)
{
    return WriteString(section, key, QString::fromLatin1(value.toHex().toUpper()));
}

void TDBIniFile::ReadSection(const QString& section, QStringList& keys) const
{
    QString error;
    // The flag selects bare keys; ReadSectionValues passes true to get the values as well.
    if (!m_store.listSection(m_name, section, false, keys, &error)) {
        setError(error);
    }
}

void TDBIniFile::ReadSections(QStringList& sections) const
{
    QString error;
    if (!m_store.listSections(m_name, sections, &error)) {
        setError(error);
    }
}

void TDBIniFile::ReadSectionValues(const QString& section, QStringList& lines) const
{
    QString error;
    if (!m_store.listSection(m_name, section, true, lines, &error)) {
        setError(error);
    }
}

bool TDBIniFile::EraseSection(const QString& section)
{
    QString error;
    // The null key stands for the whole section; DeleteKey passes the address of its key to narrow
    // the erase to it.
    if (!m_store.eraseRows(m_name, section, nullptr, &error)) {
        setError(error);
        return false;
    }
    return true;
}

bool TDBIniFile::DeleteKey(const QString& section, const QString& key)
{
    QString error;
    if (!m_store.eraseRows(m_name, section, &key, &error)) {
        setError(error);
        return false;
    }
    return true;
}

void TDBIniFile::UpdateFile()
{
}

bool TDBIniFile::ValueExists(const QString& section, const QString& key) const
{
    QStringList keys;
    // ReadSection returns no status, so a storage failure shows only in errorString.
    ReadSection(section, keys);
    return keys.contains(key, Qt::CaseInsensitive);
}

std::optional<QByteArray> LoadPicture(const TDBIniFile& ini, const QString& section, const QString& key)
{
    const QString text = ini.ReadString(section, key, QString());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QByteArray bytes = decodeBase64Lenient(text);
    // The lenient decoding turns almost any text into some bytes, so this check decides whether
    // there is a picture.
    if (!isJpeg(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> TryLoadPicture(const TDBIniFile& ini, const QString& section, const QString& key)
{
    return LoadPicture(ini, section, key);
}

bool SavePictureStream(TDBIniFile& ini, const QString& section, const QString& key, const QByteArray& bytes)
{
    // Checked before the write, so refused bytes leave the stored value as it was. This refusal
    // sets no errorString, unlike a failed write.
    if (!isJpeg(bytes)) {
        return false;
    }
    return ini.WriteString(section, key, encodeBase64Lines(bytes));
}

QJsonValue ReadJSON(const TDBIniFile& ini, const QString& section, const QString& key, const QJsonValue& defaultValue)
{
    const QString text = ini.ReadString(section, key, QString());
    if (text.trimmed().isEmpty()) {
        return defaultValue;
    }
    // Wrapped in an array, so that a number or a string at the top level parses too.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &error);
    // The size test refuses text such as "1,2", which is no JSON value by itself but parses once
    // wrapped.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        return defaultValue;
    }
    const QJsonValue value = doc.array().first();
    return value.isNull() ? defaultValue : value;
}

QString JsonAsciiText(const QJsonValue& value)
{
    return jsonAscii(value);
}

bool WriteJSON(TDBIniFile& ini, const QString& section, const QString& key, const QJsonValue& value)
{
    // A null is stored as the text "null", which ReadJSON answers with its default.
    return ini.WriteString(section, key, jsonAscii(value));
}
