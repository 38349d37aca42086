#pragma once

// The issue range of the statistics windows and the commands that move it. Both ends are positions
// in the issue list as the windows show it, newest first: 0 is the newest issue, count - 1 the
// oldest. The start is the older end of the range, the end the newer one.

#include <QString>
#include <QStringList>

struct TStatRange
{
    // Number of places the widen and narrow commands move an end.
    static constexpr int Step = 5;

    int start = -1;
    int end = -1;

    // defaultIssues issues counted back from the current issue (the newest one when the current
    // issue is not listed), both ends included; the oldest issue as the start when there are not
    // that many. Both ends are -1 for an empty list.
    static TStatRange Default(const QStringList& issues, const QString& current, int defaultIssues);
    // The position defaultIssues - 1 places older than end, at most the oldest.
    static int StartBefore(int end, int count, int defaultIssues);

    // 放大: the start Step places older and the end Step places newer, each kept inside the list.
    void Widen(int count);
    // 缩小: the start Step places newer and then the end Step places older, neither passing the
    // other, so a short range ends on one issue instead of turning round.
    void Narrow(int count);
    // 后退: both ends one place older; false, and nothing moves, when the start is the oldest issue.
    bool Back(int count);
    // 前进: both ends one place newer; false, and nothing moves, when the end is the newest issue.
    bool Forward(int count);

    bool operator==(const TStatRange&) const = default;
};
