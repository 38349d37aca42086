#pragma once

// The two offsets with which hit ranges are set in bulk from a reference result: a range runs
// from the expected hits minus the lower offset to the expected hits plus the upper offset.

#include <QString>

#include <optional>

#include "engine/base/Currency.h"

class THitOffset
{
public:
    THitOffset() = delete;

    static constexpr int Highest = 14;

    // The offset as typed: "0" followed by the text, read as a number, so an empty text is 0 and
    // ".5" is 0.5. Nothing when that is no number or lies outside 0 to Highest.
    static std::optional<Currency> Read(const QString& text);
};
