/*
 * Counts an error for each condition line where a bet's indicator value equals the value a past
 * draw's cut reference gives for that bet. Prepare resolves each line to an indicator and an
 * earlier issue, shares the references between lines, and orders the lines for testing by a trial
 * on sample bets. Test and TestAll walk that order, while Debug walks the order of the conditions
 * so that its texts fit. RoundLines is separate and writes the "G" lines for a run of issues.
 */
#include "filters/kinds/HisItemFilter.h"

#include <QSet>

#include <algorithm>
#include <utility>

#include "engine/base/AppContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/ShareFunc.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "filters/shared/CutReference.h"
#include "filters/shared/DrawSource.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/IndicatorList.h"

namespace {

    // A drawn result of fewer characters is an issue not drawn yet, as the draw source counts.
    constexpr int DrawnLength = 13;

} // namespace

THisItemFilter::THisItemFilter()
{
    Name = TFilterKinds::NameOf<THisItemFilter>();
}

THisItemFilter::~THisItemFilter() = default;

bool THisItemFilter::Prepare()
{
    TSupFilter::Prepare();
    // The lines point into m_draws, so they are cleared together with it. Every failure below
    // returns with these members empty, because the new data is collected in locals first.
    Conds.clear();
    m_lines.clear();
    m_testOrder.clear();
    m_draws.clear();

    TArrDrawnIssue issues;
    QString error;
    if (!DrawSource().ReadIssues(TIssueRange::Before(BetEntry().issue), issues, &error)) {
        TShareFunc::WarningBox(error);
        return false;
    }
    // After the reversal, issue number 0 in a condition line is the last one that was read.
    std::reverse(issues.begin(), issues.end());

    std::vector<THisItemSet> conds;
    std::vector<std::pair<int, size_t>> lines;
    std::vector<std::unique_ptr<TCutReference>> draws;
    for (const QString& line : Conditions) {
        const QStringView l(line);
        const qsizetype colon = l.indexOf(u':');
        int n = 0;
        // The text between the first character and the colon is the issue number: for "G12:" the
        // colon is at 3 and the two characters from place 1 give 12.
        if (colon < 1 || !ParseDecimal(l.mid(1, colon - 1), n)) {
            return false;
        }
        const int item = TIndicatorList::IndexOf(l.mid(colon + 1, 500));
        if (item < 0 || n < 0 || size_t(n) >= issues.size()) {
            return false;
        }
        const QString& result = issues[size_t(n)].Result;
        if (result.size() < DrawnLength) {
            TShareFunc::WarningBox(QStringLiteral("对不起，历史开奖结果不完整，请检查！"));
            return false;
        }
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(QStringView(result), masks);
        THisItemSet c{TIndicatorList::CodeAt(item), TAChipFunc::MasksToDigits(masks)};
        // Lines on the same indicator and draw share their store of cut values.
        auto same = std::find_if(draws.begin(), draws.end(), [&](const std::unique_ptr<TCutReference>& d) {
            return d->code() == c.ItemCode && d->reference() == c.DrawDigits;
        });
        if (same == draws.end()) {
            draws.push_back(std::make_unique<TCutReference>(c.ItemCode, c.DrawDigits));
            // The insertion may move the vector's storage, so the iterator is taken anew.
            same = draws.end() - 1;
        }
        lines.push_back({item, size_t(same - draws.begin())});
        conds.push_back(c);
    }
    Conds = std::move(conds);
    // Moving the vector leaves the references where they are, since it holds only pointers to
    // them. The raw pointers put into m_lines below are therefore valid as long as m_draws is
    // unchanged.
    m_draws = std::move(draws);
    for (const auto& [item, draw] : lines) {
        const int users = int(std::count_if(lines.begin(), lines.end(), [item = item](const auto& l) {
            return l.first == item;
        }));
        // An indicator used by several lines is read through the bet's common TBetValues; one with
        // a single line calls its function directly.
        m_lines.push_back({item, users > 1, TIndicatorList::FunctionAt(item), m_draws[draw].get()});
    }
    std::vector<std::pair<int, TLine>> shares;
    for (const TLine& line : m_lines) {
        int equal = 0;
        for (const TBetView& bet : TIndicatorList::Sample()) {
            // Counts how many sample bets break the line.
            equal += TIndicatorList::FunctionAt(line.item)(bet) == line.draw->valueFor(bet) ? 1 : 0;
        }
        shares.push_back({equal, line});
    }
    // Lines broken most often come first, so Test tends to pass the tolerance after fewer lines.
    // The order does not change the full count, and lines with equal shares keep their condition
    // order.
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) {
        return a.first > b.first;
    });
    for (const auto& share : shares) {
        m_testOrder.push_back(share.second);
    }
    return true;
}

template <bool EarlyStop> int THisItemFilter::countErrors(const TBetView& bet) const
{
    TIndicatorList::TBetValues values(bet);
    int errors = 0;
    for (const TLine& line : m_testOrder) {
        const int v = line.shared ? values.at(line.item) : line.value(bet);
        if (v == line.draw->valueFor(bet)) {
            ++errors;
            // After an early stop the count is only a lower bound, enough to know that the bet
            // fails.
            if (EarlyStop && IsOverTolerance(errors)) {
                break;
            }
        }
    }
    return errors;
}

TFilterErrors THisItemFilter::Test(const TBetView& bet) const
{
    return {countErrors<true>(bet), 0};
}

TFilterErrors THisItemFilter::TestAll(const TBetView& bet) const
{
    return {countErrors<false>(bet), 0};
}

TDebugResult THisItemFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    TIndicatorList::TBetValues values(bet);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int v = values.at(m_lines[i].item);
        const int w = m_lines[i].draw->valueFor(bet);
        const bool equal = v == w;
        r.Errors += equal ? 1 : 0;
        if (showAll || equal) {
            // The text shows the bet's value and then the draw's in brackets, such as "5(5)" for a
            // broken line.
            r.Items.append({Conditions.value(qsizetype(i)), QStringLiteral("%1(%2)").arg(v).arg(w), equal ? 1 : 0});
        }
    }
    return r;
}

THisItemFilter::TRounds THisItemFilter::RoundLines(int first, int rounds, int issueCount, const QStringList& existing)
{
    TRounds r;
    r.LastIndex = first;
    if (first < 0 || first >= issueCount) {
        return r;
    }
    QSet<QString> present(existing.begin(), existing.end());
    // Fewer than one round counts as one, and the run ends at the last issue: first 8, rounds 5
    // and 10 issues give min(9, 12) = 9, so lines for G8 and G9.
    const int last = std::min(issueCount - 1, first + std::max(rounds, 1) - 1);
    for (int n = first; n <= last; ++n) {
        for (const QString& name : TIndicatorList::Names()) {
            const QString line = QStringLiteral("G%1:%2").arg(n).arg(name);
            if (!present.contains(line)) {
                // New lines join the set as well, so a line can appear only once in the result.
                present.insert(line);
                r.Lines.append(line);
            }
        }
    }
    r.LastIndex = last;
    return r;
}
