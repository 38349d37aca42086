#pragma once

// Where filters read the drawn history of the lottery. The program reads it from the lottery
// database (TLotteryDrawSource, installed by the filters' start-up step); a test installs a source
// of its own on the context (the part installed last is the one read), so filters that compare bets
// with past draws run without a database.

#include <QString>
#include <QStringList>

#include <vector>

#include "engine/base/AppContext.h"

// One drawn issue.
struct TDrawnIssue
{
    QString Issue;
    // The drawn result, trimmed; at least 13 characters for a drawn issue.
    QString Result;
};

using TArrDrawnIssue = std::vector<TDrawnIssue>;

// Issue numbers compared as text. An empty bound leaves its side open.
struct TIssueRange
{
    // The first issue, included.
    QString From;
    // The last issue.
    QString To;
    // Whether To itself belongs to the range.
    bool ToIncluded = true;

    static TIssueRange All()
    {
        return {};
    }
    // Every issue before the issue; every issue when it is empty.
    static TIssueRange Before(const QString& issue)
    {
        return {QString(), issue, false};
    }
    // Both issues included, whichever is the lower.
    static TIssueRange Between(const QString& a, const QString& b)
    {
        return a <= b ? TIssueRange{a, b, true} : TIssueRange{b, a, true};
    }

    bool contains(const QString& issue) const
    {
        if (!From.isEmpty() && issue < From) {
            return false;
        }
        if (!To.isEmpty() && (ToIncluded ? issue > To : issue >= To)) {
            return false;
        }
        return true;
    }
};

class TDrawSource : public ContextPart
{
public:
    // The drawn issues of the range, oldest first: those whose trimmed result has at least 13
    // characters. False, with draws emptied and the reason in error, when they cannot be read.
    virtual bool ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString* error) const = 0;

    // Every issue of the range, oldest first, drawn or not: the result of an issue not yet drawn
    // is empty or short. Filters that pick an earlier issue by its place among all issues, as the
    // editors list them, count with these. A source that knows drawn issues only gives those.
    virtual bool ReadIssues(const TIssueRange& range, TArrDrawnIssue& issues, QString* error) const;

    // The results alone, oldest first.
    bool ReadResults(const TIssueRange& range, QStringList& results, QString* error) const;
};

// The draw source of the current context: the one installed on it, else the lottery database's,
// which is installed on first use.
TDrawSource& DrawSource();
