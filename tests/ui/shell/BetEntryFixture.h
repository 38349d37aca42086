#pragma once

// Issues with fixtures and match lists for the tests of the bet-entry frames, and small helpers
// to find the frames' controls.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

#include "engine/base/BetEntryState.h"
#include "support/LotteryDbFixture.h"

#include <gtest/gtest.h>

class BetEntryTest : public LotteryDbTest
{
protected:
    // One picked match as the match service gives it.
    static QJsonObject match(const QString& matchId, const QString& home, const QString& away, bool rq = false)
    {
        return QJsonObject{{QStringLiteral("matchid"), matchId},
                           {QStringLiteral("hometeam"), home},
                           {QStringLiteral("awayteam"), away},
                           {QStringLiteral("rq"), rq}};
    }

    // A list of n matches "主k" against "客k" with ids 2024001001 and up.
    static QJsonArray matches(int n)
    {
        QJsonArray list;
        for (int k = 1; k <= n; ++k) {
            list.append(match(QStringLiteral("2024001%1").arg(k, 3, 10, QLatin1Char('0')),
                              QStringLiteral("主%1").arg(k),
                              QStringLiteral("客%1").arg(k)));
        }
        return list;
    }

    // An issue with a stored fixture of the given "home|visitor" lines and no match list.
    void addFixture(const QString& issue, const QStringList& lines)
    {
        addIssue(issue, QString());
        for (int k = 0; k < lines.size(); ++k) {
            const QStringList teams = lines[k].split(u'|');
            exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {issue, k + 1, 0, teams.value(0), teams.value(1)});
        }
    }

    void setMatchList(const QString& issue, const QJsonArray& list)
    {
        exec(QStringLiteral("UPDATE FL_Issue SET Memo = ? WHERE LotIssue = ?"),
             {QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)), issue});
    }

    template <typename T> static T* child(QWidget* w, const QString& name)
    {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }

    static QString text(QWidget* w, const QString& name)
    {
        QLabel* label = child<QLabel>(w, name);
        return label ? label->text() : QString();
    }
};
