#pragma once

// The drawn history as the lottery database holds it: the results of FL_Issue.

#include "filters/shared/DrawSource.h"

class TLotteryDrawSource : public TDrawSource
{
public:
    bool ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString* error) const override;
    bool ReadIssues(const TIssueRange& range, TArrDrawnIssue& issues, QString* error) const override;

private:
    bool read(const TIssueRange& range, bool drawnOnly, TArrDrawnIssue& issues, QString* error) const;
};
