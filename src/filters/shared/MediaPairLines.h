#pragma once

// The condition lines of the two media-pair kinds and what their editors build from them.
//
// "超级媒体对比过滤":  name A "|" chip A "-" name B "|" chip B ":" min "~" max "|" min "~" max
// "媒体同对同错过滤":  code ":" name A "|" chip A "-" name B "|" chip B ":" min "~" max
// The condition text is the media list line, ";", then the lines each ended by CR LF. Both kinds
// share the template file "data/ZCCompSet.mtm": key name A "|" name B, value range "@_@" tolerance.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

#include "filters/shared/MediaListCodec.h"

class TMediaTemplateFile;

enum class TPairKind
{
    // "超级媒体对比过滤"
    Compare,
    // "媒体同对同错过滤"
    SameHit,
};

struct TPairRanges
{
    int Min = 0;
    int Max = 0;
    // Compare only.
    int ErrMin = 0;
    int ErrMax = 0;
    // SameHit only: 0 "TD", 1 "TC", 2 "DC".
    int SameHitKind = 0;
};

class TMediaPairLines
{
public:
    TMediaPairLines() = delete;

    // The message of a pair whose chips are no valid bet texts.
    static QString BadChipsMessage();

    // "TD", "TC" or "DC".
    static QString SameHitCode(int kind);

    // "name A|chip A-name B|chip B:rest" cut at its separators: the two chips and the rest after
    // the ":". False when a separator is missing.
    static bool SplitPair(QStringView text, QStringView& chipA, QStringView& chipB, QStringView& rest);
    // The names of a pair head "name A|chip A-name B|chip B" (trimmed); false when a separator is
    // missing.
    static bool PairNames(QStringView head, QString& nameA, QString& nameB);

    // The line of a pair; empty, with the reason in error, when either chip is no valid bet
    // (BadChipsMessage) or a range's minimum lies above its maximum.
    static QString
    MakeLine(TPairKind kind, const TMediaItem& a, const TMediaItem& b, const TPairRanges& r, QString* error);
    // "添加全部": a line for every pair (i, j), i before j, in list order; n media give
    // n(n - 1)/2 lines. False, with no line made, when a chip is no valid bet.
    static bool
    AllPairs(TPairKind kind, const TMediaList& media, const TPairRanges& r, QStringList& lines, QString* error);
    // "按序添加": the pairs (1st, 2nd), (3rd, 4th), ...; an odd last media is left out.
    static bool
    PairsInOrder(TPairKind kind, const TMediaList& media, const TPairRanges& r, QStringList& lines, QString* error);

    // The condition text of a media list and lines, and back.
    static QString ConditionText(const TMediaList& media, const QStringList& lines);
    static void ReadConditionText(QStringView text, TMediaList& media, QStringList& lines);

    // Name A "|" name B of a line; empty for a line without one.
    static QString TemplateKey(TPairKind kind, QStringView line);
    // The trimmed text after the line's pair (the ranges).
    static QString RangeText(TPairKind kind, QStringView line);
    // Sets the ranges of every line whose pair the template names (a compare template's ranges on
    // a same-hit line give it their first range). Returns the indexes of the lines left as they
    // were.
    static QList<int>
    ApplyTemplate(TPairKind kind, QStringList& lines, const TMediaTemplateFile& file, const QString& templateName);
    // The issue below which the batch assistants read the media histories: the current issue's
    // number minus one; -1 for an issue that is no number.
    static int UpperIssue(const QString& issue);
    // The batch assistants' loop under the progress window: every line, trimmed, is handed to
    // rewrite, and a non-empty answer takes its place. Stops when the user cancels, keeping the
    // lines already done. The number of lines changed.
    static int CoverFromHistory(QStringList& lines, const std::function<QString(const QString& line)>& rewrite);

    // Removes the lines of those indexes.
    static void RemoveLines(QStringList& lines, const QList<int>& indexes);
    // Replaces the template by the ranges of every line with a pair; a same-hit line's tolerance
    // is written 0~14. False with the reason when a range does not read or the file cannot be
    // written.
    static bool ExportTemplate(TPairKind kind,
                               const QStringList& lines,
                               TMediaTemplateFile& file,
                               const QString& templateName,
                               QString* error);
};
