#pragma once

// "数字特征过滤": a per-match pattern of big/small or odd/even outcomes, "*" for any; bets that match
// it stay ("K|") or go ("D|", also a line without prefix). A line is the prefix, the feature type
// "数字大小特征" or "数字奇偶特征", ":", 14 feature characters "*", "1", "0".

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TCodeEigenFilter : public TSupFilter
{
public:
    TCodeEigenFilter();

    static const QString BigSmall;
    static const QString OddEven;

    struct TEigenSet
    {
        // Per match the outcomes the feature accepts: all for "*", the class of "1" or "0", none
        // for any other character.
        TBinChipF FeatureMasks{};
        bool Delete = true;
    };
    // One per condition line, after Prepare.
    std::vector<TEigenSet> EigenSets;

    // Every line is evaluated; there is no early stop.
    TFilterErrors Test(const TBetView& bet) const override;
    // Per line "匹配" or "不匹配".
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line shorter than 14 characters and for a type other than the two.
    bool Prepare() override;

    // The bet, in mask form, shares an outcome with the feature at each of its matches, and the
    // feature is "*" (or empty) at each match outside the bet.
    static bool MatchesFeature(const TBinChipF& bet, const TBinChipF& feature);

    // The lines of the editor's "上期 =>" from the last draw in digit form: for each type a delete
    // line of the draw's classes, "*" where the match mask ("Y"/"n" per match) has no "Y".
    static QStringList LastDrawLines(const TBinChipD& draw, QStringView matchMask);

private:
    struct TPacked
    {
        uint64_t feature;
        // Matches outside the bet that the feature lets pass.
        uint32_t outsideOk;
        bool Delete;
    };
    static bool matches(const TPacked& p, const TBetView& bet);

    std::vector<TPacked> m_packed;
};
