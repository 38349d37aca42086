/*
 * Splits a condition text into the bet code and its two bounds, and joins them again; the parts
 * stay plain text, and nothing here checks that the bounds are numbers.
 */
#include "engine/model/ColdCondition.h"

#include "engine/model/CurLotDef.h"

std::optional<TColdCondition> TColdCondition::Parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(u':');
    // The colon must stand at the 14th character or later.
    if (colon < CurLotDef::MatchCount - 1) {
        return std::nullopt;
    }
    TColdCondition c;
    c.code = trimmed.left(colon);
    const QString bounds = trimmed.mid(colon + 1, 100);
    const qsizetype dash = bounds.indexOf(u'-');
    if (dash < 0) {
        // "5" alone leaves max empty; ToText then writes "5-", which parses back to the same
        // bounds.
        c.min = bounds;
    } else {
        c.min = bounds.left(dash);
        c.max = bounds.mid(dash + 1, 10);
    }
    return c;
}

QString TColdCondition::ToText() const
{
    return code + u':' + min + u'-' + max;
}
