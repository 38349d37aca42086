#pragma once

// Tools of the result menu that turn 14-match bets into bets of fewer matches: "自动转换N场" and the
// export "导出任意几场结果".

#include <QString>
#include <QStringView>

#include <cstdint>

class TChipStream;

class TResultConvert
{
public:
    TResultConvert() = delete;

    // "自动转换N场": every record that uses more than `count` matches becomes one record per choice
    // of `count` of them (in increasing order of the choice, match 1 the highest bit), keeping its
    // outcomes there and nothing elsewhere; records with `count` matches or fewer stay as they are,
    // records without any are dropped. Duplicates stay. The result is built beside the list, with
    // the progress window, and put in its place only when complete: false, the list unchanged, when
    // cancelled (error empty) or when the result would not fit (error says why).
    static bool ToMatchCount(TChipStream& list, int count, QString* error);
    // How many records ToMatchCount makes of the list; -1 beyond TChipStreamBase::MaxBuiltCount.
    static int64_t ConvertedRecordCount(const TChipStream& list, int count);

    // A bet text cut to the matches of the mask (14 characters, "Y" for a match kept): the kept
    // matches' groups in order, and "#" for every other match when autoFill is on.
    static QString MaskText(QStringView text, QStringView mask, bool autoFill);
    // Every record of the list as MaskText, one per line, saved as a text file (whole or not at all).
    static bool
    ExportMatches(const TChipStream& list, const QString& mask, bool autoFill, const QString& fileName, QString* error);
};
