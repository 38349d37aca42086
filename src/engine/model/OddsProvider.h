#pragma once

// How the engine reaches the odds of an issue without knowing the database: the data layer puts
// a provider on the application context, and the bet-list code that keys bets by odds asks it.

#include <QString>

#include "engine/base/AppContext.h"
#include "engine/model/OddsTable.h"

struct TIssueOdds
{
    TOddsTable Table{};
    // True when the issue has no odds text or no match of it has its three odds: there is
    // nothing to key bets by, and the user should be offered the odds editor.
    bool Empty = true;
    // The stored odds text the table was read from (trimmed), for the checks that look at the
    // text itself; empty when the issue has none.
    QString Text;
};

class TOddsProvider : public ContextPart
{
public:
    virtual TIssueOdds GetIssueOdds(const QString& issue) const = 0;
    // The odds of the issue the bet entry shows.
    TIssueOdds CurrentIssueOdds() const;
};

// The provider of the current context; nullptr when none was installed.
TOddsProvider* OddsProvider();
