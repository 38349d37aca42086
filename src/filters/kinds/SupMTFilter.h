#pragma once

// "超级媒体过滤": a bet judged by how many matches it shares with each of a list of recommendations
// (media tips, choices derived from them, past draws, whole bet lists). One condition line each:
//   "Y" or "n" | media name | chip | hit min "-" max | tolerance min "-" max | "保留" or "删除"
// A keep line fails for a bet whose hit count lies outside its hit range, a delete line for one
// inside it. With the super tolerance on, a failed line whose count also lies on the failing side
// of its tolerance range is a super error too. Lines marked "n" stay in the text and are ignored.
//
// The settings may instead name a ".zsm" file that holds the text; the first Prepare puts the
// file's content in its place.
//
// Lists run to thousands of lines (every past draw, a whole bet list), so Prepare packs each chip
// into one word and turns each line's ranges into bit tables indexed by the hit count; beyond the
// first lines, 64 lines are tested at once, a bit each.

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

struct TSupShotNumSet2
{
    TBinChipF Chip{};
    // "删除": the bets inside the hit range fail.
    bool Delete = false;
    int HitMin = 0;
    int HitMax = 0;
    int ErrMin = 0;
    int ErrMax = 0;
};

class TSupMTFilter : public TSupFilter
{
public:
    TSupMTFilter();
    ~TSupMTFilter() override;

    // The applied lines, in line order; Conditions holds the same lines as text.
    std::vector<TSupShotNumSet2> ShotSets;

    TFilterErrors Test(const TBetView& bet) const override;
    // Counts the super errors of failed lines whatever the super tolerance says, never stops.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for an empty text, a text of tolerance lines only, a ".zsm" file that cannot be read or
    // holds a line the editor would not write (TSupMediaFile::Load; the settings keep the file name
    // then and PrepareProblem names the line), and an own text with such a line, applied or not
    // (TSupMediaFile::SettingsProblem, named by PrepareProblem too).
    bool Prepare() override;

    // A settings text that names a super-media file: one line, no "|", shorter than 500
    // characters, ending (blanks aside) in ".zsm" in any letter case after at least one character.
    static bool IsFileName(QStringView settings);

private:
    // The first lines one at a time: a bet that fails early is decided there. Per line the chip
    // packed, and the line's verdicts by hit count h: bit h set when the line fails at h, bit
    // 16 + h when it also fails its tolerance range at h.
    std::vector<uint64_t> m_chips;
    std::vector<uint32_t> m_verdicts;
    // The lines after them 64 at a time, one bit a line, two blocks side by side. Row (k, o)
    // holds, block after block, the lines whose chip has outcome bit o at match k; row (k, 4) is
    // empty. A bet reads one row a match, front to back, and adds the 14 words of a block bit by
    // bit into its hit counts. By hit count h, m_tables holds the lines that fail at h and, in its
    // second half, those that also fail their tolerance range, the words of two blocks together.
    size_t m_blockCount = 0;
    std::vector<uint64_t> m_rows;
    // Per match and bet nibble the start of the row it reads (its lowest outcome's).
    std::array<std::array<uint32_t, 16>, 14> m_rowOf{};
    std::vector<uint64_t> m_tables;
};
