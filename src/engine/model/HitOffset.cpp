/*
 * Parses typed text behind a leading zero and drops values outside the range, such as 14.5.
 */
#include "engine/model/HitOffset.h"

std::optional<Currency> THitOffset::Read(const QString& text)
{
    const std::optional<Currency> value = Currency::parse(QStringLiteral("0") + text);
    if (!value || *value < Currency() || *value > Currency::fromInt(Highest)) {
        return std::nullopt;
    }
    return value;
}
