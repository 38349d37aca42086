#pragma once

// A draw source over a list of draws given by the test, installed on the test's context so the
// filters that read drawn history find it instead of the lottery database.

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/base/AppContext.h"
#include "filters/shared/DrawSource.h"

class ListDrawSource : public TDrawSource
{
public:
    // Draws in any order; kept in issue order.
    explicit ListDrawSource(TArrDrawnIssue draws = {})
    {
        setDraws(std::move(draws));
    }

    // Installs a source on the current context and returns it.
    static ListDrawSource& install(TArrDrawnIssue draws = {})
    {
        return AppContext::current().addPart(std::make_unique<ListDrawSource>(std::move(draws)));
    }

    void setDraws(TArrDrawnIssue draws)
    {
        m_draws = std::move(draws);
        std::sort(m_draws.begin(), m_draws.end(), [](const TDrawnIssue& a, const TDrawnIssue& b) {
            return a.Issue < b.Issue;
        });
    }
    // Reading fails with this text while it is not empty.
    QString failure;

    bool ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString* error) const override
    {
        draws.clear();
        if (!failure.isEmpty()) {
            if (error) {
                *error = failure;
            }
            return false;
        }
        for (const TDrawnIssue& d : m_draws) {
            const QString result = d.Result.trimmed();
            if (range.contains(d.Issue) && result.size() >= 13) {
                draws.push_back({d.Issue, result});
            }
        }
        return true;
    }

    // Every issue in range, drawn or not.
    bool ReadIssues(const TIssueRange& range, TArrDrawnIssue& issues, QString* error) const override
    {
        issues.clear();
        if (!failure.isEmpty()) {
            if (error) {
                *error = failure;
            }
            return false;
        }
        for (const TDrawnIssue& d : m_draws) {
            if (range.contains(d.Issue)) {
                issues.push_back({d.Issue, d.Result.trimmed()});
            }
        }
        return true;
    }

private:
    TArrDrawnIssue m_draws;
};
