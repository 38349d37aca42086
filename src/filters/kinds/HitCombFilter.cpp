/*
 * Turns one condition line into packed chips and a bit set of ticked hit counts, then judges a bet
 * by clearing the bit of the hit count each chip reaches. The bits still set at the end are the
 * errors. Prepare has to succeed first, because Test and Debug both work from the chips and bits
 * it leaves behind. Both go through the same helper, so their error counts agree.
 */
#include "filters/kinds/HitCombFilter.h"

#include <QStringList>
#include <QStringView>

#include <utility>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"
#include "engine/model/CurLotDef.h"
#include "engine/model/PackedLine.h"
#include "filters/shared/FilterKinds.h"

namespace {

    // With 14 matches this is bits 0 to 14, fifteen counts, because no hit at all is a count too.
    constexpr uint32_t AllCounts = (1u << (CurLotDef::MatchCount + 1)) - 1;

    // Counts 0..14 in bits 0..14: one more bit than a set of matches.
    inline int countOf(uint32_t counts)
    {
        // The match counter gets the low 14 bits and the bit for count 14 is added by hand: bits
        // 0, 3 and 14 give 2 + 1 = 3.
        return PackedLine::countMatches(counts & PackedLine::AllMatchBits) +
               int((counts >> CurLotDef::MatchCount) & 1u);
    }

    // A comma list of integers, blanks and empty items aside.
    bool isIntegerList(QStringView text)
    {
        for (QStringView item : text.split(u',')) {
            const QStringView t = item.trimmed();
            int v = 0;
            if (!t.isEmpty() && !TFilter::ParseDecimal(t, v)) {
                return false;
            }
        }
        return true;
    }

} // namespace

THitCombFilter::THitCombFilter()
{
    Name = TFilterKinds::NameOf<THitCombFilter>();
}

QStringList THitCombFilter::SplitChips(QStringView text)
{
    QStringList chips;
    qsizetype from = 0;
    // The end position is still a valid start, so a text closing with "|" yields one last empty
    // piece, which is dropped. "A| B|" gives "A", "B" and that empty piece.
    while (from <= text.size()) {
        qsizetype bar = text.indexOf(u'|', from);
        const qsizetype end = bar < 0 ? text.size() : bar;
        const QStringView chip = text.mid(from, end - from);
        if (!chip.isEmpty()) {
            chips.append(chip.toString());
        }
        if (bar < 0) {
            break;
        }
        from = bar + 1;
        if (from < text.size() && text[from] == u' ') {
            ++from;
        }
    }
    return chips;
}

bool THitCombFilter::Prepare()
{
    TSupFilter::Prepare();
    ValuesText.clear();
    KeepValues.clear();
    Chips.clear();
    m_chips.clear();
    m_ticked = 0;
    if (Conditions.isEmpty()) {
        return false;
    }
    const QStringView line(Conditions.first());
    const qsizetype colon = line.indexOf(u':');
    // Also catches a line without ":", where the index is -1.
    if (colon < 2) {
        return false;
    }
    const QStringList chips = SplitChips(line.left(colon).trimmed());
    const QStringView values = line.mid(colon + 1, 500).trimmed();
    if (chips.isEmpty() || !isIntegerList(values)) {
        return false;
    }
    for (const QString& text : chips) {
        TBinChipF chip{};
        TAChipFuncBase::TextToMasks(QStringView(text), chip);
        Chips.push_back(chip);
        m_chips.push_back(PackedLine::fromMasks(chip));
    }
    ValuesText = values.toString();
    KeepValues = TLotFuncBase::TextToValueSet(values, 0);
    for (int h = 0; h <= CurLotDef::MatchCount; ++h) {
        // A listed value outside 0 to 14 gets no bit and so can't count as an error.
        m_ticked |= KeepValues.contains(h) ? 1u << h : 0u;
    }
    // Taken out once everything has parsed; the failing returns above leave the line in place.
    Conditions.removeFirst();
    return true;
}

uint32_t THitCombFilter::missed(const TBetView& bet) const
{
    uint32_t left = m_ticked;
    for (const uint64_t chip : m_chips) {
        if (left == 0) {
            break;
        }
        // With 3 and 5 ticked, a chip with 3 hits leaves the bit of 5, one error. A second chip
        // with 3 hits, or one with an unticked count, changes nothing.
        left &= ~(1u << PackedLine::sharedMatches(bet.packed, chip));
    }
    return left & AllCounts;
}

TFilterErrors THitCombFilter::Test(const TBetView& bet) const
{
    return {countOf(missed(bet)), 0};
}

TDebugResult THitCombFilter::Debug(const TBetView& bet, bool showAll) const
{
    TDebugResult r = TSupFilter::Debug(bet, showAll);
    const uint32_t left = missed(bet);
    TValueSet rest = KeepValues;
    for (int h = 0; h <= CurLotDef::MatchCount; ++h) {
        if (KeepValues.contains(h) && (left & (1u << h)) == 0) {
            // Takes a met count out of the copy, so the text lists what is still missing. Count 10
            // is bit 2 of byte 1.
            rest.bytes[size_t(h) >> 3] &= uint8_t(~(1u << (h & 7)));
        }
    }
    r.Errors = countOf(left);
    const bool fails = r.Errors > 0;
    if (showAll || fails) {
        r.Items.append({ValuesText, QStringLiteral("未命中：") + TLotFuncBase::ValueSetToText(rest), fails ? 1 : 0});
    }
    return r;
}
