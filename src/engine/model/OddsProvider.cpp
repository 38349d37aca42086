/*
 * Finds the provider in the current context and passes it the bet entry's issue.
 */
#include "engine/model/OddsProvider.h"

#include "engine/base/BetEntryState.h"

TIssueOdds TOddsProvider::CurrentIssueOdds() const
{
    return GetIssueOdds(BetEntry().issue);
}

TOddsProvider* OddsProvider()
{
    return AppContext::current().part<TOddsProvider>();
}
