#pragma once

// The working bet builder: the generators of the bet modes and the random compound. Shrinking
// modes live in a source file of their own (ChipShrink.cpp).
//
// Most generators share one core (WriteBankerRows): every subset of the match positions decides,
// position by position, which of two outcome sets a row takes there. Subsets are 14-bit numbers,
// bit k for match k + 1 unless a rule says otherwise.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "engine/builder/ChipBase.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/OddsProvider.h"

class TBetBlock;
class TChipStream;

class TChip : public TChipBase
{
public:
    TChip();

    // The current-result file name, taken at Clear.
    QString ResultFileName;
    // The walks over a chip's bets look at the stop flag at this depth: the leaves below it are
    // few enough to walk between two looks.
    static constexpr int WalkCancelDepth = CurLotDef::MatchCount - 6;

    // Positions of the current lottery, set when a run prepares the compound.
    int MatchCount = 14;

    void Clear() override;
    int PrepareCompound() override;
    bool CheckSettings() override;
    bool ValidateSettings(const BetEntryState& entry) override;

    int64_t BankerPermutation() override;
    int64_t BankerDrag() override;
    int64_t Stacking() override;
    int64_t CompoundBankerDrag() override;
    int64_t WaterFill() override;
    int64_t ProbabilityRange() override;
    int64_t PermuteConvert() override;
    int64_t FullPermutation() override;

    // The matrix modes: the covering kind from BetSettings ("中14保12"/"中N保N-2" 2, "中14保11"/
    // "中N保N-3" 3, anything else 1) and the rows of the compound's shape.
    int64_t ShrinkMode() override;
    // Appends to stream one record per row of the kind's covering table for the compound's shape
    // (kept matches take all their outcomes). Returns rows x bets per row, or -1 with LastError.
    int64_t MatrixShrinkRun(const QString& compound, TChipStream& stream, int kind, const QString& keepMask);
    // The shrink commands on the current result list: kinds 1 to 20 cover greedily with that radius
    // from bet `start`, kinds 100 to 200 reduce by the table of kind mod 100, any other kind does
    // nothing and gives 0. Negative: failed or cancelled, the list unchanged.
    int64_t Shrink(int kind, int start);

    QString RandomCompound() override;
    // The same from a given seed.
    static QString RandomCompound(uint64_t seed);

    // The single bets of every row whose subset j has between minBits and maxBits bits (clamped to
    // the positions there are), appended to the output in ascending order of j. A bit 1 takes
    // first[k] and needs it non-empty; a bit 0 takes second[k] and is refused where first[k] holds
    // outcomes and second[k] none.
    int64_t WriteBankerRows(const TBinChipF& first, const TBinChipF& second, int minBits, int maxBits);
    // Appends, for every j from 0 to 16383 in ascending order that lies inside allowed, holds
    // required and has exactly count bits, the flags of j (match 1 the most significant bit);
    // returns how many.
    static int ListPositionSets(TArrArrFlag& a, uint8_t count, int allowed, int required);

protected:
    // A decimal integer; blanks around it are allowed.
    static bool ParseInt(QStringView text, int& value);
    // Minimum "-" maximum, the maximum read from at most maxChars characters after the "-".
    static bool ParseRange(QStringView text, int maxChars, int& min, int& max);
    // The compound as one mask line.
    TBinChipF CompoundMasks() const;
    // The odds of an issue through the context's provider; fetched once until the next Clear.
    const TIssueOdds& IssueOdds(const QString& issue);

private:
    // The core into a block; -1 with LastError when cancelled or too large.
    int64_t
    writeBankerRows(TBetBlock& block, const TBinChipF& first, const TBinChipF& second, int minBits, int maxBits);
    // Hands a block to the output; -1 with LastError when the counts do not fit.
    int64_t flush(TBetBlock& block, int64_t compounds, int64_t totalBets);

    std::optional<TIssueOdds> m_odds;
    QString m_oddsIssue;
};

// The bet builder of the current context (engine/builder/EngineStartup.h); nullptr while it does not
// exist.
TChip* BetBuilder();
