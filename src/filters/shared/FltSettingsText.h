#pragma once

// The settings text as a filter editor shows and returns it: an optional own tolerance line
// "E|min-max", an optional super tolerance line "S|min-max", then the kind's condition lines, CR LF
// separated. Editors also take the one-line form with ";" for CR LF (".flt" files, the bet-mode
// edits of the main window), and keep one filter's settings in a single-filter file ".flt": an
// INI-style file (TExtIniFile) whose section "过滤" holds one value per key, the key being the
// editor's caption.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

struct TFltTolerance
{
    bool Enabled = false;
    int Min = 0;
    int Max = 0;
};

struct TFltSettingsParts
{
    // "E|": 本级容错.
    TFltTolerance Own;
    // "S|": 超容错. Editors set it only beside an own tolerance, or as the settings they were given
    // had it alone.
    TFltTolerance Super;
    // The kind's condition lines, as the text had them (CR LF or the one-line form).
    QString Conditions;
};

class TFltSettingsText
{
public:
    TFltSettingsText() = delete;

    // The header lines at the front of the text. A first line (up to the first CR, or up to the
    // first ";" when the text has no CR) that reads as an "E|" line is taken off with its
    // separator and the line feed (or the one-line form's character 7) behind it; then the same
    // for an "S|" line. A header that does not parse stays in Conditions and leaves its tolerance
    // off.
    static TFltSettingsParts Split(const QString& text);
    // "E|min-max" CR LF when the own tolerance is on, "S|min-max" CR LF when the super tolerance is,
    // then the condition text as it is.
    static QString Build(const TFltSettingsParts& parts);

    // The value a ".flt" file keeps: every CR LF as ";".
    static QString ToFileValue(const QString& settings);
    // "过滤"
    static const QString& FileSection();
    // The file dialogs' filter "过滤设置文件(*.flt)|*.flt".
    static const QString& FileFilter();
    // The value of key in the file's section; empty when the file or the key is missing. False
    // with the reason in error when the file exists but cannot be read.
    static bool ReadFile(const QString& fileName, const QString& key, QString& value, QString* error);
    // Picks, from the keys of the file's section in file order, the one that held a value before
    // its key was renamed; empty for none.
    using EarlierKeyPick = std::function<QString(const QStringList& keys)>;
    // As ReadFile; when the section has no value under key, the value under the key that earlier
    // picks. The file is only read: the value comes under key when it is saved again.
    static bool ReadFile(
        const QString& fileName, const QString& key, const EarlierKeyPick& earlier, QString& value, QString* error);
    // Writes the value under key, keeping the other kinds' values of the file. False with the
    // reason in error when the value cannot be written (a character GBK cannot hold, a failed save).
    static bool WriteFile(const QString& fileName, const QString& key, const QString& value, QString* error);

    // A condition line that the one-line form of plan and ".flt" files carries unchanged: no ";",
    // CR or LF inside it.
    static bool FitsOneLine(QStringView line);
    // The warning of an editor that refuses such a line.
    static const QString& OneLineRefusal();
};
