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
    AppContext& ctx = AppContext::current();
    if (TDrawSource* source = ctx.part<TDrawSource>()) {
        return *source;
    }
    return ctx.addPart(std::make_unique<TLotteryDrawSource>());
}
