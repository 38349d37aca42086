/*
 * Turns 14 item texts into slots, orders and a key, and table rows back into bet lines. FromItems
 * cuts the slots first and numbers the matches afterwards, because an order depends on the slot
 * counts of all the matches; RowToMasks then uses the orders to find each match's two bits.
 */
#include "engine/builder/MatrixShape.h"

#include <cmath>

namespace {

    // The outcomes of one character of an item: a digit, "*" for every outcome, anything else none.
    uint8_t outcomesOf(QChar c)
    {
        if (c == u'*') {
            return 11;
        }
        return CurLotDef::charToMask(c.unicode());
    }

    uint8_t outcomesOf(QStringView text)
    {
        uint8_t mask = 0;
        for (const QChar c : text) {
            mask |= outcomesOf(c);
        }
        return mask;
    }

} // namespace

TMatrixShape TMatrixShape::FromItems(const QStringList& items, QStringView keepMask)
{
    TMatrixShape shape;
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        Match& m = shape.m_matches[size_t(k)];
        const QStringView item = k < items.size() ? QStringView(items[k]).trimmed() : QStringView();
        const bool kept = k < keepMask.size() && keepMask[k] == u'Y';
        const qsizetype length = item.size();
        // A kept match comes here whatever its length, so its outcomes merge into one slot. An
        // empty item gives one slot with mask 0.
        if (kept || length <= 1) {
            m.kept = kept;
            m.slotCount = 1;
            m.outcomes[0] = outcomesOf(item);
        } else if (length <= 3) {
            m.slotCount = int(length);
            for (qsizetype i = 0; i < length; ++i) {
                m.outcomes[size_t(i)] = outcomesOf(item[i]);
            }
        } else {
            // Three parts of round(length / 3) characters, the last taking the rest.
            const qsizetype part = qsizetype(std::lround(double(length) / 3.0));
            // Length 4 is cut 1, 1, 2, length 5 is cut 2, 2, 1 and length 8 is cut 3, 3, 2.
            m.slotCount = 3;
            m.outcomes[0] = outcomesOf(item.mid(0, part));
            m.outcomes[1] = outcomesOf(item.mid(part, part));
            m.outcomes[2] = outcomesOf(item.mid(2 * part));
        }
    }
    int order = 1;
    // With slot counts 1, 3, 2, 3 and then only ones, matches 2, 4, 3, 1 get orders 1 to 4, and
    // the key is 3 * 2 * 3 = 18.
    for (const int group : {3, 2, 1}) {
        for (Match& m : shape.m_matches) {
            if (m.slotCount == group) {
                m.order = order++;
            }
        }
    }
    for (const Match& m : shape.m_matches) {
        if (m.slotCount == 3) {
            ++shape.m_ternary;
            shape.m_key *= 3;
        } else if (m.slotCount == 2) {
            ++shape.m_binary;
            shape.m_key *= 2;
        }
    }
    return shape;
}

bool TMatrixShape::RowToMasks(uint32_t row, TBinChipF& line) const
{
    for (int k = 0; k < CurLotDef::MatchCount; ++k) {
        const Match& m = m_matches[size_t(k)];
        if (m.kept) {
            line[size_t(k)] = m.outcomes[0];
            continue;
        }
        // Row 9, binary 1001, names slot 1 for order 1 and slot 2 for order 2.
        const uint32_t slot = (row >> (2 * (m.order - 1))) & 3u;
        if (slot == 0) {
            line[size_t(k)] = 0;
        } else if (int(slot) <= m.slotCount) {
            line[size_t(k)] = m.outcomes[slot - 1];
        } else {
            // The masks written so far stay in line, so a caller must not use it after false.
            return false;
        }
    }
    return true;
}
