/*
 * Places and moves a range on an issue list whose index grows with age, so moving towards older
 * issues adds to both ends. An end of -1 marks an unset range, which the commands leave alone.
 */
#include "analysis/StatRange.h"

#include <algorithm>

TStatRange TStatRange::Default(const QStringList& issues, const QString& current, int defaultIssues)
{
    TStatRange r;
    const int count = int(issues.size());
    if (count == 0) {
        return r;
    }
    // indexOf gives -1 for an unlisted issue, which becomes 0, the newest.
    r.end = std::max(int(issues.indexOf(current)), 0);
    r.start = StartBefore(r.end, count, defaultIssues);
    return r;
}

int TStatRange::StartBefore(int end, int count, int defaultIssues)
{
    if (count <= 0) {
        return -1;
    }
    // With end 0 and 30 issues, a list of 100 gives 29 and a list of 20 gives 19.
    return std::clamp(end + std::max(defaultIssues, 1) - 1, 0, count - 1);
}

void TStatRange::Widen(int count)
{
    if (count <= 0 || start < 0 || end < 0) {
        return;
    }
    if (start < count - 1) {
        start = std::min(start + Step, count - 1);
    }
    if (end > 0) {
        end = std::max(end - Step, 0);
    }
}

void TStatRange::Narrow(int count)
{
    if (count <= 0 || start < 0 || end < 0) {
        return;
    }
    if (start > 0) {
        int moved = std::max(start - Step, 0);
        // Start 7 and end 4 would move to 2; the limit stops it at 4.
        if (start >= end) {
            moved = std::max(moved, end);
        }
        start = moved;
    }
    if (end < start) {
        end = std::min(end + Step, start);
    }
}

bool TStatRange::Back(int count)
{
    if (start < 0 || end < 0 || start >= count - 1) {
        return false;
    }
    ++start;
    end = std::min(end + 1, count - 1);
    return true;
}

bool TStatRange::Forward(int count)
{
    if (start < 0 || end <= 0 || count <= 0) {
        return false;
    }
    --end;
    start = std::max(start - 1, 0);
    return true;
}
