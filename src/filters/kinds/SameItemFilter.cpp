/*
 * Compares a bet's indicator values with those of a reference bet. Prepare parses each condition
 * into a run of entries, and each entry pairs an indicator with a shared TCutReference that
 * supplies the value to match. Test and TestAll walk these runs through countErrors, while Debug
 * repeats the walk to show the value that decided a line. The entries point into objects owned by
 * m_references, so the two must be replaced together.
 */
#include "filters/kinds/SameItemFilter.h"

#include <QSet>

#include <algorithm>
#include <utility>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "filters/shared/CutReference.h"
#include "filters/shared/FilterKinds.h"
#include "filters/shared/IndicatorList.h"

namespace {

    // The ":" stands at the 14th character or later: a reference bet of 12 characters at least
    // after the prefix.
    constexpr qsizetype FirstColon = 13;

} // namespace

TSameItemFilter::TSameItemFilter()
{
    Name = TFilterKinds::NameOf<TSameItemFilter>();
}

TSameItemFilter::~TSameItemFilter() = default;

// Builds everything in local vectors and moves it over at the end, so a bad line leaves the filter
// without conditions, not with some of them.
bool TSameItemFilter::Prepare()
{
    TSupFilter::Prepare();
    SameSets.clear();
    m_entries.clear();
    m_lines.clear();
    m_references.clear();

    std::vector<TSameItemSet> sets;
    std::vector<std::pair<int, size_t>> entries;
    std::vector<TLine> lines;
    std::vector<std::unique_ptr<TCutReference>> references;
    for (const QString& line : Conditions) {
        const QStringView l(line);
        const qsizetype colon = l.indexOf(u':');
        if (colon < FirstColon) {
            return false;
        }
        const QStringView bet = l.mid(2, colon - 2);
        if (!TAChipFunc::IsBetStr(bet)) {
            return false;
        }
        TBinChipF masks{};
        TAChipFuncBase::TextToMasks(bet, masks);
        const TBinChipD digits = TAChipFunc::MasksToDigits(masks);

        TSameItemSet set;
        set.Delete = l[0] == u'D' || l[0] == u'd';
        // Starts as an empty run at the current end of entries; end is moved once the names are
        // read.
        TLine compiled{set.Delete, entries.size(), entries.size()};
        // The added comma closes the last name too: "a,b" is read as "a," and "b,". An empty list
        // yields one empty name, which is refused.
        const QString names = l.mid(colon + 1).toString() + u',';
        qsizetype from = 0;
        for (qsizetype comma = names.indexOf(u','); comma >= 0; comma = names.indexOf(u',', from)) {
            const int item = TIndicatorList::IndexOf(QStringView(names).mid(from, comma - from));
            // Must move on before the loop's next search, which starts at from.
            from = comma + 1;
            if (item < 0) {
                return false;
            }
            // Two numberings meet here: item is the position in the indicator list, used to read
            // the bet's value, and code is what TCutReference works with.
            const int code = TIndicatorList::CodeAt(item);
            set.Items.push_back({code, digits});
            // Lines naming the same indicator and reference bet share one object instead of
            // building it again.
            auto same = std::find_if(references.begin(), references.end(), [&](const auto& r) {
                return r->code() == code && r->reference() == digits;
            });
            if (same == references.end()) {
                references.push_back(std::make_unique<TCutReference>(code, digits));
                same = references.end() - 1;
            }
            entries.push_back({item, size_t(same - references.begin())});
        }
        compiled.end = entries.size();
        lines.push_back(compiled);
        sets.push_back(std::move(set));
    }
    SameSets = std::move(sets);
    m_lines = std::move(lines);
    m_references = std::move(references);
    // Positions become pointers only now, when m_references has its final content.
    for (const auto& [item, reference] : entries) {
        m_entries.push_back({item, m_references[reference].get()});
    }
    return true;
}

// With EarlyStop the count may be partial once it exceeds the tolerance; without it every line is
// counted.
template <bool EarlyStop> int TSameItemFilter::countErrors(const TBetView& bet) const
{
    TIndicatorList::TBetValues values(bet);
    const TEntry* const entries = m_entries.data();
    int errors = 0;
    for (const TLine& line : m_lines) {
        bool same = true;
        for (size_t i = line.first; i != line.end; ++i) {
            // The first unequal value settles the line, so the remaining indicators are not
            // evaluated.
            if (values.at(entries[i].item) != entries[i].reference->valueFor(bet)) {
                same = false;
                break;
            }
        }
        // A K line fails when a value differs, a D line when all are equal.
        if (same == line.Delete) {
            ++errors;
            if (EarlyStop && IsOverTolerance(errors)) {
                break;
            }
        }
    }
    return errors;
}

TFilterErrors TSameItemFilter::Test(const TBetView& bet) const
{
    return {countErrors<true>(bet), 0};
}

TFilterErrors TSameItemFilter::TestAll(const TBetView& bet) const
{
    return {countErrors<false>(bet), 0};
}

TDebugResult TSameItemFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    TIndicatorList::TBetValues values(bet);
    // l also indexes Conditions, as Prepare compiles exactly one line per condition or fails.
    for (size_t l = 0; l < m_lines.size(); ++l) {
        const TLine& line = m_lines[l];
        bool same = true;
        int last = 0;
        for (size_t i = line.first; i != line.end; ++i) {
            // Kept outside the loop so that the value which ended the comparison can be shown.
            last = values.at(m_entries[i].item);
            if (last != m_entries[i].reference->valueFor(bet)) {
                same = false;
                break;
            }
        }
        const bool fails = same == line.Delete;
        r.Errors += fails ? 1 : 0;
        if (showAll || fails) {
            r.Items.append({Conditions.value(qsizetype(l)), QString::number(last), fails ? 1 : 0});
        }
    }
    return r;
}

QStringList TSameItemFilter::AllItemLines(const QString& refBet, bool deleteLines, const QStringList& existing)
{
    QStringList lines;
    if (!TAChipFunc::IsBetStr(refBet)) {
        return lines;
    }
    QSet<QString> present(existing.begin(), existing.end());
    const QString head = (deleteLines ? QStringLiteral("D|") : QStringLiteral("K|")) + refBet + u':';
    for (const QString& name : TIndicatorList::Names()) {
        const QString line = head + name;
        if (!present.contains(line)) {
            // Recording the new line as well keeps a repeated name from being added twice.
            present.insert(line);
            lines.append(line);
        }
    }
    return lines;
}
