#pragma once

// A drawn history for the benchmarks: a few fixed issues, so the kinds that compare bets with
// earlier draws prepare without a lottery database.

#include <memory>

#include "engine/base/AppContext.h"
#include "filters/DrawSource.h"

class BenchDrawSource : public TDrawSource
{
public:
    bool ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString*) const override
    {
        static const TArrDrawnIssue all = {
            {QStringLiteral("2024001"), QStringLiteral("31031031031031")},
            {QStringLiteral("2024002"), QStringLiteral("33103310011303")},
            {QStringLiteral("2024003"), QStringLiteral("10330130313011")},
            {QStringLiteral("2024004"), QStringLiteral("30113031103130")},
        };
        draws.clear();
        for (const TDrawnIssue& d : all) {
            if (range.contains(d.Issue)) {
                draws.push_back(d);
            }
        }
        return true;
    }

    // Installs the history on the current context, once.
    static void install()
    {
        if (!AppContext::current().part<BenchDrawSource>()) {
            AppContext::current().addPart(std::make_unique<BenchDrawSource>());
        }
    }
};
