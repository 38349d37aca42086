#pragma once

// The check of a range that the user enters as a minimum and a maximum (two lists, two spin
// edits): a minimum above the maximum is refused with a warning that names the range
// (TShareFunc::RangeOrderError), and the focus goes to the minimum, so the user can mend it.

#include <QString>

#include <cstdint>

class QComboBox;
class QWidget;

class TRangeInput
{
public:
    TRangeInput() = delete;

    // True when min <= max; else the warning, over focus's window, and the focus on focus.
    static bool Accept(const QString& what, int64_t min, int64_t max, QWidget* focus);
    // The numbers of two lists; a list without a number is left to the caller's own checks.
    static bool Accept(const QString& what, QComboBox* min, const QComboBox* max);
    // The name of a range from the label between its two controls: "≤命中场数≤" gives "命中场数".
    static QString NameOf(const QString& label);
};
