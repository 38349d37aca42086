/*
 * Supplies the parts of a draw source that build on its ReadDraws, and looks up the source
 * installed on the current context.
 */
#include "filters/shared/DrawSource.h"

#include <memory>

#include "filters/shared/LotteryDrawSource.h"

bool TDrawSource::ReadIssues(const TIssueRange& range, TArrDrawnIssue& issues, QString* error) const
{
    return ReadDraws(range, issues, error);
}

bool TDrawSource::ReadResults(const TIssueRange& range, QStringList& results, QString* error) const
{
    results.clear();
    TArrDrawnIssue draws;
    // The results were cleared beforehand, so a failed read leaves them empty.
    if (!ReadDraws(range, draws, error)) {
        return false;
    }
    results.reserve(qsizetype(draws.size()));
    for (const TDrawnIssue& d : draws) {
        results.append(d.Result);
    }
    return true;
}

TDrawSource& DrawSource()
{
    TDrawSource* source = AppContext::current().part<TDrawSource>();
    // There is no fallback at this point: qFatal ends the program, so a source must be installed
    // before the first call.
    if (!source) {
        qFatal("DrawSource: no drawn history in the context; the filters' start-up step installs it.");
    }
    return *source;
}
