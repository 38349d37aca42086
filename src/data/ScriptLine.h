#pragma once

// A line of a downloaded script judged by its shape, before the database engine sees it. The engine
// does much of its work on a line while it prepares it, where no step is counted and nothing
// interrupts it: it copies a sub-select's result into every place that names its columns, a result
// into every place that names its alias, an outer WHERE into each level below and a statement into
// each arm of a compound sub-select; it compares every new aggregate call with all before it, and a
// 16-bit index of aggregate calls overflows past 32,767 (the engine then crashes); it plans a join
// at a cost that grows with a high power of the comparisons that tie its tables, more so as it sees
// through chains of equal columns. A line is therefore refused when it is longer than a statement
// may be, holds a second statement, uses WITH (common table expressions are expanded while
// preparing), or when one of its counts passes a bound of TScriptLimits.
//
// The counts err high, never low: a word the engine could read as a name counts as one, and a copy
// counts wherever it could land, whether the engine makes it there or not. An update line inserts,
// replaces, changes or deletes one row and stays far below every bound.

#include <QStringView>

#include <cstdint>

struct TScriptLimits;

class TScriptLine
{
public:
    enum class Verdict
    {
        Ok,
        // Longer than a statement may be (maxValueBytes, as UTF-8).
        TooLong,
        // Something other than comments and ";" follows the first ";".
        MoreThanOneStatement,
        UsesWith,
        // A count of Shape passes its bound.
        TooManyTerms,
        TooManyCopiedTerms,
        TooManyAggregateCalls,
        TooManyTables,
        TooManyComparisons,
    };

    // What the check counts in a line; every count saturates far above any bound.
    struct Shape
    {
        // Names, keywords, values, operators and calls in every scope; parentheses, commas and
        // comments not counted.
        int64_t terms = 0;
        // The terms with every copy the engine may make while it prepares the line.
        int64_t copiedTerms = 0;
        // Calls of aggregate functions in every scope.
        int64_t aggregateCalls = 0;
        // Tables and sub-selects in FROM, in every scope.
        int64_t tables = 0;
        // Comparisons (assignments of SET not counted) in every copy; each column of a row value,
        // BETWEEN twice, each USING column once and NATURAL as NaturalJoinColumns.
        int64_t comparisons = 0;
        bool usesWith = false;
        bool moreThanOneStatement = false;
    };

    // The shared columns a NATURAL join is counted for when its sides are tables: the columns of the
    // widest lottery table. Sides that are sub-selects count their columns.
    static constexpr int NaturalJoinColumns = 15;

    // Whether the line may go to the engine, and if not, why.
    static Verdict Check(QStringView line, const TScriptLimits& limits);

    static Shape Measure(QStringView line);

    // Whether the line takes more than `bytes` as UTF-8; looks no further than that.
    static bool LongerThan(QStringView line, qsizetype bytes);
};
