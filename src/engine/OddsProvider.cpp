#include "engine/OddsProvider.h"

#include "engine/BetEntryState.h"

TIssueOdds TOddsProvider::CurrentIssueOdds() const
{
    return GetIssueOdds(BetEntry().issue);
}

TOddsProvider* OddsProvider()
{
    return AppContext::current().part<TOddsProvider>();
}
