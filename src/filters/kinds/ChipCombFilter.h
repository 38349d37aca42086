#pragma once

// "单注组合特征过滤": deletes the bets whose digit sum has a chosen parity ("SUM:奇数" or "SUM:偶数")
// and the bets where the number of matches with one outcome stands in a chosen relation to the
// number with another ("C3C0:大于": more 3s than 0s). One part per condition line; the editor
// ends each part with ";", which the one-line form reads as a line break.

#include <QString>
#include <QStringView>

#include <vector>

#include "engine/filter/SupFilter.h"

class TChipCombFilter : public TSupFilter
{
public:
    TChipCombFilter();

    struct TCombPart
    {
        // 0: parity of the digit sum, 1: relation of two counts.
        int PartKind = 0;
        // Parity: 1 for "奇数", else 0. Relation: RelationCode of the word.
        int RelCode = 0;
        // The two outcome characters of a relation.
        QChar DigitA;
        QChar DigitB;
    };
    // One per condition line, after Prepare.
    std::vector<TCombPart> CombParts;

    // Every part is evaluated; each failing part is one error.
    TFilterErrors Test(const TBetView& bet) const override;
    // Per part the digit sum, or the two counts as "a-b".
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // False for a line without ":" and for a key other than "SUM" and "C" outcome "C" outcome with
    // the outcomes 3, 1, 0 ("C3C2" counts no match and would compare with 0).
    bool Prepare() override;

    // 0 "大于", 1 "大于等于", 2 "小于", 3 "小于等于", 4 "等于", 5 "不等于"; any other word 0.
    static int RelationCode(QStringView word);
    static bool RelationHolds(int code, int a, int b);

private:
    struct TCompiled
    {
        bool parity;
        int relCode;
        // Outcome digits of a relation.
        int a;
        int b;
    };
    std::vector<TCompiled> m_parts;
};
