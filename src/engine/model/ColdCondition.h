#pragma once

// The condition of the bet mode "冷号注水": the cold outcomes as a compact bet text, ":", and the
// least and the most cold outcomes a bet may hold, "-" between them:
// "0(013)3(01)31(03)10(013)1(03)33:0-2".

#include <QString>

#include <optional>

struct TColdCondition
{
    QString code;
    QString min;
    QString max;

    // Nothing unless the trimmed text's first ":" stands at its 14th character or later. The bounds
    // are read from at most 100 characters after it: the text before the first "-" and at most 10
    // characters after that "-" (empty when there is none).
    static std::optional<TColdCondition> Parse(const QString& text);
    QString ToText() const;

    bool operator==(const TColdCondition&) const = default;
};
