#pragma once

// What the print dialog and the slip-file command make of the current result list: the slip
// printer's code lines, the header and information texts of the reports, and the list split into
// several text files.

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "engine/model/ChipTypes.h"

class TChipStream;

class TResultExport
{
public:
    TResultExport() = delete;

    // Home and visiting team of one fixture.
    using TFixture = QPair<QString, QString>;

    // The slip printer's line of one record against the issue's match list: "SPF|1001=3,1002=1/3|2*1|1",
    // "RSP|…" when every kept match is played with a handicap, "ZHH|1001-SPF=3,1002-RSP=0|2*1|1" when
    // both plays occur. Empty when no position is kept, a position holds an outcome other than 3,
    // 1 and 0, or a kept position has no usable match (no object, or an id that is neither a whole
    // number up to 2^53 nor a text of digits): such a record is no slip.
    static QString GetDcCode(const TBinChipF& record, const QJsonArray& matches);
    // "013" as "0/1/3"; one character stays as it is.
    static QString AddAprit(const QString& s);
    // Whether every record of the stream gives a slip line; when not, the message to show.
    static bool CheckMatchList(const TChipStream& stream, const QJsonArray& matches, QString* error);
    // The code lines of every record, each followed by CR LF.
    static QString CodeLines(const TChipStream& stream, const QJsonArray& matches);

    // CR LF "[本期对阵及用户投注情况]" CR LF, then one line per item of the bet text: "[01] home VS
    // visiting", padded or cut to 32 characters, a TAB and the item; items past the fixtures alone.
    static QString MatchHeader(const QString& chipText, const QList<TFixture>& fixtures);
    // "[投注结果信息]" with lottery, issue, bet text and time, and an empty line.
    static QString
    InfoBlock(const QString& lotName, const QString& issue, const QString& chipText, const QDateTime& time);

    // The name of part k (from 1): "_" and k in five digits before the extension ".txt" in any letter
    // case ("a.TXT" gives "a_00001.TXT"); a name without it gets "_00001.txt" appended.
    static QString PartFileName(const QString& fileName, int part);
    // The per-file count as the user typed it: a whole number, else 200.
    static int PartSize(const QString& answer);
    // Writes the lines, GBK with CR LF, perFile lines a part (all into part 1 when perFile <= 0).
    // Every part is written whole or not at all. The files written, in order.
    static bool
    WriteParts(const QStringList& lines, int perFile, const QString& fileName, QStringList* written, QString* error);
};
