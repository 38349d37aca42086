/*
 * Turns condition lines into range tests on the indicators of a bet and counts the ranges a bet
 * breaks. Prepare must run first: it parses Settings into Lines and Conditions, asks the
 * descendant for each item's code and function, and files the rows for testing with the ones that
 * may not err in front. Test and TestAll read that sorted list, while Debug and ItemValue work in
 * line order. BatchAssist runs Prepare itself, then has the ranges rewritten from the values of
 * past draws.
 */
#include "filters/kinds/CommFilterBase.h"

#include "engine/filter/SupFilter.h"
#include "engine/model/BetView.h"
#include "filters/shared/BatchCover.h"

namespace {

    // Enough cells for every item of a 14-match bet (the largest, 号码位积和, reaches 315).
    constexpr int HistogramSize = 316;

    // Both bounds belong to the range: with 3~5 the values 3 and 5 pass, while 2 and 6 break it. A
    // minimum above the maximum is accepted by Prepare, and then every value breaks the row.
    inline bool broken(int v, int min, int max)
    {
        return v < min || v > max;
    }

    // Whole "name|" tokens: "平场数" is not a tolerance item because "胜平场数|" is one.
    bool isToleranceItem(const QString& items, const QString& name)
    {
        // An item list ending in "|" splits into a last token that is empty, so an empty name
        // would otherwise count as a tolerance item.
        if (name.isEmpty()) {
            return false;
        }
        for (QStringView token : QStringView(items).split(u'|')) {
            if (token == name) {
                return true;
            }
        }
        return false;
    }

} // namespace

TCommFilterBase::TCommFilterBase()
{
    // The common filter always counts towards the total tolerance; its rows decide what may err.
    InTolGroup = true;
    CapAtOne = false;
}

TFilterErrors TCommFilterBase::Test(const TBetView& bet) const
{
    const TRowTest* row = m_tests.data();
    // m_strictCount splits m_tests in two. With one strict row and two tolerant ones, a bet that
    // breaks only the tolerant two gets 2, and one that breaks the strict row gets RejectErrors
    // without the others being evaluated.
    const TRowTest* const strictEnd = row + m_strictCount;
    const TRowTest* const end = row + m_tests.size();
    for (; row != strictEnd; ++row) {
        if (broken(row->value(bet), row->min, row->max)) {
            return {RejectErrors, 0};
        }
    }
    int errors = 0;
    for (; row != end; ++row) {
        errors += broken(row->value(bet), row->min, row->max) ? 1 : 0;
    }
    return {errors, 0};
}

TFilterErrors TCommFilterBase::TestAll(const TBetView& bet) const
{
    int errors = 0;
    for (const TRowTest& row : m_tests) {
        errors += broken(row.value(bet), row.min, row.max) ? 1 : 0;
    }
    return {errors, 0};
}

TDebugResult TCommFilterBase::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TFilter::Debug(bet, showAll);
    for (size_t i = 0; i < Conditions.size(); ++i) {
        const TCondition& c = Conditions[i];
        const int v = ItemValue(int(i), bet);
        const bool fails = broken(v, c.Min, c.Max);
        // Strict rows add one here as well, so the figure matches the counting of TestAll and not
        // the RejectErrors of Test.
        if (fails) {
            ++r.Errors;
            ++r.Total;
        }
        if (showAll || fails) {
            r.Items.append({Lines.value(qsizetype(i)), QString::number(v), fails ? 1 : 0});
        }
    }
    return r;
}

bool TCommFilterBase::Edit()
{
    return true;
}

bool TCommFilterBase::IsReady() const
{
    return true;
}

bool TCommFilterBase::Prepare()
{
    CapAtOne = false;
    InTolGroup = true;
    Lines.clear();
    Conditions.clear();
    m_tests.clear();
    m_values.clear();
    m_strictCount = 0;

    // Works on a copy, so Settings keeps its semicolons. "a:1~2;b:0~3" becomes two lines.
    QString text = Settings;
    text.replace(u';', u'\n');
    for (const QString& line : TSupFilter::SplitLines(text)) {
        if (!line.trimmed().isEmpty()) {
            Lines.append(line);
        }
    }

    std::vector<TRowTest> strict;
    std::vector<TRowTest> tolerant;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        QStringView body(Lines[i]);
        const qsizetype bar = body.indexOf(u'|');
        // The prefix goes to the descendant with its "|" and with the line's index, before
        // Conditions has an entry for that line. An override can't look the condition up yet.
        if (bar >= 0) {
            SetItemPrefix(int(i), body.left(bar + 1).toString());
            body = body.mid(bar + 1);
        }
        const qsizetype colon = body.indexOf(u':');
        const qsizetype tilde = body.indexOf(u'~');
        TCondition c;
        // The tilde <= colon test also catches a missing tilde, which is -1. In "x:3~7" the colon
        // is at 1 and the tilde at 3, so one character, "3", is the minimum. At most ten
        // characters after the tilde are read as the maximum.
        if (colon < 0 || tilde <= colon || !ParseDecimal(body.mid(colon + 1, tilde - colon - 1), c.Min) ||
            !ParseDecimal(body.mid(tilde + 1, 10), c.Max)) {
            // One bad line fails the whole filter. Lines keeps its text, but no condition or test
            // row remains, as m_tests was emptied above and is filled only after the loop.
            Conditions.clear();
            m_values.clear();
            return false;
        }
        const QString name = body.left(colon).toString();
        c.ItemCode = ItemIdOf(name);
        c.Tolerant = isToleranceItem(ToleranceItems, name);
        Conditions.push_back(c);
        const TItemFunc value = ItemFunction(c.ItemCode);
        // m_values grows in step with Conditions and keeps line order. The test rows are split by
        // tolerance, so an index into m_tests is not a line index.
        m_values.push_back(value);
        (c.Tolerant ? tolerant : strict).push_back({value, c.Min, c.Max});
    }
    m_strictCount = strict.size();
    m_tests = std::move(strict);
    m_tests.insert(m_tests.end(), tolerant.begin(), tolerant.end());
    return true;
}

int TCommFilterBase::ItemValue(int index, const TBetView& bet) const
{
    // After a failed Prepare m_values is empty, so every index gives 0.
    if (index < 0 || size_t(index) >= m_values.size()) {
        return 0;
    }
    return m_values[size_t(index)](bet);
}

void TCommFilterBase::SetItemPrefix(int, const QString&)
{
}

int TCommFilterBase::BatchAssist(QStringList& lines, const TBatFltSet& set)
{
    Settings = lines.join(QStringLiteral("\r\n"));
    // On a parse failure the caller's lines stay as they were.
    if (!Prepare()) {
        return 0;
    }
    const std::vector<TBetView> draws = TBatchCover::DrawViews(set);
    // Items that can go below 0 or beyond the table are left out rather than miscounted.
    const int changed = TBatchCover::CoverLines(Lines,
                                                0,
                                                Lines.size(),
                                                set,
                                                qsizetype(draws.size()),
                                                {HistogramSize, 0, TBatchCover::TRangeAt::FirstColon},
                                                [&](qsizetype line, qsizetype draw) {
                                                    return ItemValue(int(line), draws[size_t(draw)]);
                                                });
    // The rewritten text is in Lines alone. Settings and the parsed rows still hold the earlier
    // ranges until Settings is replaced and Prepare runs again.
    lines = Lines;
    return changed;
}

QString TCommFilterBase::GetToleranceItems() const
{
    return ToleranceItems;
}

void TCommFilterBase::SetToleranceItems(const QString& text)
{
    ToleranceItems = text;
}
