/*
 * Turns media lists into text and back. ParseListLine and LoadFile clean each name and check each
 * chip, and they drop an item with a bad chip without a report, so a list can come back shorter
 * than its source. ListText joins names and chips as they are, which is why SaveMdc cleans the
 * names first.
 */
#include "filters/shared/MediaListCodec.h"

#include <algorithm>

#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/stream/ChipStream.h"

namespace {

    constexpr qsizetype MaxChipLength = 500;

    bool isCutCharacter(QChar c)
    {
        switch (c.unicode()) {
        case u'|':
        case u',':
        case u';':
        case u':':
        case u'=':
        // Template files keep names as keys of an INI file, where brackets open a section.
        case u'[':
        case u']':
        case u'\r':
        case u'\n':
        // Character 7 can stand behind the ";" in the one-line form of a settings text.
        case 7:
            return true;
        default:
            return false;
        }
    }

} // namespace

QString TMediaListCodec::CleanName(QStringView name)
{
    // Trimming comes first, so a line break at the end vanishes and only one inside the name
    // becomes "_": " A|B\r\n" gives "A_B".
    QString r = name.trimmed().toString();
    for (QChar& c : r) {
        if (isCutCharacter(c)) {
            c = u'_';
        }
    }
    return r;
}

QString TMediaListCodec::UniqueName(const TMediaList& list, const QString& name)
{
    const auto taken = [&list](const QString& candidate) {
        return std::any_of(list.begin(), list.end(), [&candidate](const TMediaItem& m) {
            return m.Name == candidate;
        });
    };
    QString candidate = name;
    for (int n = 2; taken(candidate); ++n) {
        // Built from the original name each time, so the third "X" becomes "X(3)" and not
        // "X(2)(3)". The list is not changed here: a caller naming several media must append each
        // one before asking for the next.
        candidate = name + QStringLiteral("(%1)").arg(n);
    }
    return candidate;
}

bool TMediaListCodec::IsValidChip(QStringView chip)
{
    // CheckText returns a message, and an empty one means the chip passed.
    return !chip.isEmpty() && TAChipFunc::CheckText(chip, 0).isEmpty();
}

QString TMediaListCodec::ListText(const TMediaList& list, QStringView separator)
{
    QString r;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            r += separator;
        }
        r += list[i].Name + u'|' + list[i].Chip;
    }
    return r;
}

TMediaList TMediaListCodec::ParseListLine(QStringView line)
{
    TMediaList list;
    if (line.size() <= 1) {
        return list;
    }
    for (QStringView item : line.split(u',')) {
        const qsizetype bar = item.indexOf(u'|');
        if (bar < 0) {
            continue;
        }
        // The cut comes before the check, so a longer text is judged and kept by its first 500
        // characters. Any further "|" stays in the chip.
        const QStringView chip = item.mid(bar + 1, MaxChipLength);
        if (IsValidChip(chip)) {
            list.append({CleanName(item.left(bar)), chip.toString()});
        }
    }
    return list;
}

TMediaList TMediaListCodec::LoadFile(const QString& fileName)
{
    TMediaList list;
    for (const TMediaChip& m : TChipStream::LoadMediaBets(fileName)) {
        const QString chip = m.Bet.contains(u',') ? TAChipFuncBase::CommaToCompactText(m.Bet) : m.Bet.trimmed();
        // A chip goes into condition lines as it stands: only bet texts may.
        if (IsValidChip(chip)) {
            list.append({CleanName(m.MediaName), chip});
        }
    }
    return list;
}

bool TMediaListCodec::SaveMdc(const QString& fileName, const TMediaList& list, QString* error)
{
    if (list.isEmpty()) {
        if (error) {
            *error = QStringLiteral("对不起，媒体投注为空，保存失败！");
        }
        return false;
    }
    TMediaList clean;
    for (const TMediaItem& m : list) {
        clean.append({CleanName(m.Name), m.Chip});
    }
    return TShareFunc::SaveTextFile(fileName, ListText(clean, u"\r\n"), error);
}
