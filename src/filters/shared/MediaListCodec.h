#pragma once

// The media lists of the media filters and their files. A media is a name and its recommendation
// (a compact bet text). Condition texts keep a list in one line, items name "|" chip joined by ",";
// media bet files (".mdc") hold one item a line; super-media files (".zsm") hold condition lines
// whose second and third fields are a name and a chip.
//
// Names end up inside condition lines, plan files and template files, so every name that enters a
// list is cleaned: the characters those formats cut at become "_".

#include <QList>
#include <QString>
#include <QStringView>

struct TMediaItem
{
    QString Name;
    QString Chip;

    bool operator==(const TMediaItem&) const = default;
};

using TMediaList = QList<TMediaItem>;

class TMediaListCodec
{
public:
    TMediaListCodec() = delete;

    // The name trimmed, with "|", ",", ";", ":", "=", "[", "]" and line breaks replaced by "_".
    static QString CleanName(QStringView name);
    // The name, or when the list already holds a media of that name, the name followed by the
    // first free number of "(2)", "(3)", ...: condition lines, templates and the two media lists of
    // the editors find a media by its name, and two of one name would be taken for each other.
    static QString UniqueName(const TMediaList& list, const QString& name);
    // A recommendation that a condition line can carry: a valid compact bet of 14 matches.
    static bool IsValidChip(QStringView chip);

    // The items name "|" chip joined by separator.
    static QString ListText(const TMediaList& list, QStringView separator);
    // The list of a media list line: cut at every ","; an item's name is the text before its first
    // "|" (cleaned), its chip the text after it (at most 500 characters). Items without "|" or
    // whose chip is no valid bet text are left out; a line of one character or less gives none.
    static TMediaList ParseListLine(QStringView line);

    // The media of a ".mdc" or ".zsm" file in the order the bet readers give them (last line
    // first), names cleaned, comma-text chips turned compact, chips that are no valid bet text
    // left out; empty for a missing file or another extension.
    static TMediaList LoadFile(const QString& fileName);
    // Writes a ".mdc" file: one item a line, CR LF, GBK, replacing the file only when the whole
    // write succeeds. Refuses an empty list.
    static bool SaveMdc(const QString& fileName, const TMediaList& list, QString* error);
};
