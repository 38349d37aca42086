#pragma once

// The rules of the filter editors that need no window: the values of a range list, the question
// before an import, and the simulation that runs an editor's conditions against one test bet.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "engine/filter/Filter.h"

class TFltEditorFunc
{
public:
    TFltEditorFunc() = delete;

    // The decimal texts fromValue, fromValue + 1, ... toValue; counting down when toValue is below
    // fromValue.
    static QStringList RangeItems(int fromValue, int toValue);

    // Whether an import empties the list first: "SYSTEM"/"ClearFlt4Load" 1 yes, 2 no, anything
    // else asks the user (Yes means empty it).
    static bool AskClearBeforeImport(QObject* owner = nullptr);

    // The simulation's test bet: the trimmed text with 14 characters.
    static bool IsTestBet(const QString& bet);
    // The warning for any other test bet.
    static const QString& TestBetRefusal();
    // The warning when the conditions cannot be prepared.
    static const QString& ConditionRefusal();

    // The simulation: the filter takes the condition text (no tolerance lines) and is prepared,
    // then explains its verdict on the bet. A bet of 14 characters is cut to the selected matches
    // first when matchMask is not empty ("#" outside). False when the filter cannot be prepared.
    static bool Simulate(TFilter& filter,
                         const QString& conditionText,
                         const QString& bet,
                         const QString& matchMask,
                         TDebugResult& result);
    // The editor's verdict: a bet whose failed conditions lie outside lo..hi (0..0 without a
    // tolerance) is removed.
    static bool IsRemoved(int errors, int lo, int hi);
};
