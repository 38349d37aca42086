#pragma once

// "历史指标排除过滤": a bet is removed when an indicator of it has the same value as the draw of a
// chosen earlier issue, taken over the bet's matches. A line is "G", the history index n (0: the
// issue just before the current one, counting every earlier issue, drawn or not, as the editor
// lists them), ":", the indicator name.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "engine/filter/SupFilter.h"
#include "engine/model/ChipTypes.h"

class TCutReference;

class THisItemFilter : public TSupFilter
{
public:
    THisItemFilter();
    ~THisItemFilter() override;

    struct THisItemSet
    {
        int ItemCode = 0;
        // The n-th earlier draw in digit form.
        TBinChipD DrawDigits{};
    };
    // One per condition line, after Prepare.
    std::vector<THisItemSet> Conds;

    TFilterErrors Test(const TBetView& bet) const override;
    TFilterErrors TestAll(const TBetView& bet) const override;
    // Per line the bet's value and, in brackets, the draw's.
    TDebugResult Debug(const TBetView& bet, bool showAll) const override;
    // Reads the issues before the current issue from the draw source. False for a line without
    // ":" after its index, an index that is no number or names no earlier issue, an indicator the
    // editor does not list, and a draw source that cannot be read; an issue that is not drawn yet
    // also says "对不起，历史开奖结果不完整，请检查！".
    bool Prepare() override;

    // The lines of the editor's "全部 =>" (1 round), "前10期 =>" (10) and "前20期 =>" (20): from the
    // history index `first`, each round every listed indicator in list order, then the next
    // earlier issue. A line already in `existing`, or added by an earlier round, is not added
    // again. The rounds stop at the last of the `issueCount` earlier issues, so that no line names
    // an issue the list does not have.
    struct TRounds
    {
        QStringList Lines;
        // The history index the editor's issue list ends on.
        int LastIndex = -1;
    };
    static TRounds RoundLines(int first, int rounds, int issueCount, const QStringList& existing);

private:
    template <bool EarlyStop> int countErrors(const TBetView& bet) const;

    struct TLine
    {
        // The indicator's place in the editor's list.
        int item;
        // Another line takes the same indicator: its value is kept for the bet.
        bool shared;
        int (*value)(const TBetView&);
        const TCutReference* draw;
    };
    // In line order, for the explanation.
    std::vector<TLine> m_lines;
    // The same lines, those that the bets of a spread sample equal most often first: the test
    // stops at the first one a bet breaks, and whichever comes first, it counts the same.
    std::vector<TLine> m_testOrder;
    std::vector<std::unique_ptr<TCutReference>> m_draws;
};
