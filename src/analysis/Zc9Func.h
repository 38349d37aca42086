#pragma once

// Conversion of 14-match bets to bets over fewer matches: each input bet gives one output bet for
// every set of N allowed matches holding all bankers, the input with "#" outside the set. Output
// bets are 14-byte mask lines; their texts are made when shown or saved.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "engine/model/ChipTypes.h"

class TZc9Func
{
public:
    TZc9Func() = delete;

    // The compact bet text of 14 masks.
    static void CodesToText(const TBinChipF& codes, QString& text);
    // The masks of the matches whose flag (byte k for match k, 1 to 14) is 0 cleared, as text.
    static void MakeLine(const TBinChipF& codes, const TArrFlag& flags, QString& text);
    // The same as a mask line.
    static TBinChipF MakeCodes(const TBinChipF& codes, const TArrFlag& flags);
};

class TResult14To9
{
public:
    TResult14To9() = delete;

    // The bets of a bet file as compact texts in the file's order, read as "调出投注结果" reads it: a
    // line that is no bet refuses the file, naming the line. A missing file gives no lines; false
    // with the reason when the file cannot be read or is refused.
    static bool ReadInput(const QString& fileName, QStringList& lines, QString* error);

    // The collected parameter errors, each ending in CR LF; empty when the conversion may run.
    static QString CheckParams(int inputCount, const QString& allowedMask, const QString& bankerMask, int n);

    // How many output bets the inputs make over the sets without the dedupe; -1 when that is beyond
    // what a result list may hold. With the dedupe the output is the distinct single bets, which
    // always fit.
    static int64_t OutputCount(int64_t inputs, size_t sets);
    // Why a conversion of that size is refused; empty when it may run.
    static QString OutputError(int64_t inputs, size_t sets, bool dedupe);

    // Every input bet against every position set, in order; with dedupe the single bets of the
    // outputs, each once, in the order of their texts. False, out empty, when stopped (error empty),
    // when the output would not fit (error says why; nothing was allocated) or memory ran out.
    static bool Convert(
        const QStringList& input, const TArrArrFlag& sets, bool dedupe, TArrBinChipF& out, QString* error = nullptr);

private:
    static bool convert(const QStringList& input, const TArrArrFlag& sets, bool dedupe, TArrBinChipF& out);
};
