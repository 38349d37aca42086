#pragma once

// The template files of the media filters: "data/ZCMTSet.mtm" (super media: one key per media name,
// value "min-max@_@min-max", the hit range and its tolerance) and "data/ZCCompSet.mtm" (media
// comparison: key "A|B", value "min~max@_@min~max"). One section per template, GBK INI through the
// settings-file rules.

#include <QList>
#include <QString>
#include <QStringList>

enum class TTemplateKind
{
    // "data/ZCMTSet.mtm": ranges written min "-" max.
    SuperMedia,
    // "data/ZCCompSet.mtm": ranges written min "~" max.
    MediaCompare,
};

struct TTemplateEntry
{
    QString Key;
    int RangeMin = 0;
    int RangeMax = 0;
    int TolMin = 0;
    int TolMax = 0;

    bool operator==(const TTemplateEntry&) const = default;
};

class TMediaTemplateFile
{
public:
    TMediaTemplateFile(const QString& fileName, TTemplateKind kind);

    TTemplateKind Kind() const
    {
        return m_kind;
    }
    const QString& FileName() const
    {
        return m_fileName;
    }

    // The template names in file order.
    QStringList Templates() const;
    // The entries of a template whose value has the kind's form; others are left out.
    QList<TTemplateEntry> Entries(const QString& name) const;
    // Replaces the template's entries (the template is made when missing). False with the reason
    // when a name cannot be stored or the file cannot be written; nothing is changed then.
    bool SaveTemplate(const QString& name, const QList<TTemplateEntry>& entries, QString* error);
    bool RemoveTemplate(const QString& name, QString* error);
    bool RenameTemplate(const QString& from, const QString& to, QString* error);

    // A template or key name that the file can hold: not empty, and without "]", "=", ";", "[" at the
    // start, or a line break. False with the reason otherwise.
    static bool CheckName(const QString& name, QString* error);
    // "6-10@_@4-12" or "-2~2@_@-4~4" by kind.
    static QString FormatValue(TTemplateKind kind, const TTemplateEntry& entry);
    // The two ranges of a value; false when it does not have the kind's form.
    static bool ParseValue(TTemplateKind kind, const QString& value, TTemplateEntry& entry);
    // One range "min-max" or "min~max" by kind.
    static QString FormatRange(TTemplateKind kind, int min, int max);
    static bool ParseRange(TTemplateKind kind, const QString& text, int& min, int& max);

private:
    QString m_fileName;
    TTemplateKind m_kind;
};
