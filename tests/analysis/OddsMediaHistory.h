#pragma once

// A small history for the odds and media statistics: 30 drawn issues 2024001..2024030 with their
// fixtures and prizes, the odds of three companies and the tips of three media for each. The
// statistics columns are left empty, as the odds and media routines fill them.

#include <QString>
#include <QStringList>

#include "data/LotteryModule.h"

#include <gtest/gtest.h>

namespace OddsMediaHistory {

    inline const QStringList Companies{QStringLiteral("威廉希尔"), QStringLiteral("立博"), QStringLiteral("澳门")};
    inline const QStringList Media{QStringLiteral("体坛周报"), QStringLiteral("足球报"), QStringLiteral("竞彩网")};
    constexpr int Issues = 30;
    // Not the program's own odds source 1, whose rows also get the costly rank of the result.
    constexpr int FirstCompanyId = 11;

    inline QString issue(int i)
    {
        return QStringLiteral("2024%1").arg(i, 3, 10, QLatin1Char('0'));
    }

    inline void run(const QString& sql, const QVariantList& params)
    {
        ASSERT_TRUE(dmLottery().conShare().exec(sql, params))
            << sql.toStdString() << ": " << dmLottery().conShare().lastError().toStdString();
    }

    // The drawn result of issue i: a rotation of "310".
    inline QString result(int i)
    {
        QString r;
        for (int k = 0; k < 14; ++k) {
            r += QLatin1Char("310"[(i + k * (i % 3 + 1)) % 3]);
        }
        return r;
    }

    // Company c favours the home side by a margin that grows with c.
    inline QString odds(int i, int c)
    {
        QString text;
        for (int k = 0; k < 14; ++k) {
            const double home = 1.40 + 0.10 * ((i + k + c) % 8);
            const double draw = 3.10 + 0.05 * c;
            const double away = 6.50 - 0.30 * ((i + k) % 8);
            text += QStringLiteral("%1#%2#%3#").arg(home, 0, 'f', 2).arg(draw, 0, 'f', 2).arg(away, 0, 'f', 2);
        }
        return text;
    }

    // Medium m tips the result with the last m + i % 4 matches changed, some with two outcomes.
    inline QString tip(int i, int m)
    {
        const QString r = result(i);
        QString text;
        const int wrong = m + i % 4;
        for (int k = 0; k < 14; ++k) {
            if (k < 14 - wrong) {
                text += r[k];
            } else if (k % 2) {
                text += r[k] == u'3' ? QStringLiteral("(10)") : QStringLiteral("(30)");
            } else {
                text += r[k] == u'3' ? u'1' : u'3';
            }
        }
        return text;
    }

    // The single bets of that tip: two for every match with two outcomes.
    inline int fsCount(int i, int m)
    {
        int count = 1;
        for (int k = 14 - (m + i % 4); k < 14; ++k) {
            count *= k % 2 ? 2 : 1;
        }
        return count;
    }

    inline void fill()
    {
        // One transaction: a commit per row would take seconds.
        Database& db = dmLottery().conShare();
        ASSERT_TRUE(db.beginTransaction());
        for (int c = 0; c < Companies.size(); ++c) {
            run(QStringLiteral("INSERT INTO BetInfo (BetID, BetName) VALUES (?, ?)"),
                {FirstCompanyId + c, Companies[c]});
        }
        for (int i = 1; i <= Issues; ++i) {
            run(QStringLiteral("INSERT INTO FL_Issue (LotIssue, EndTime, Result, Bonus1, Count1, Bonus2, Count2) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {issue(i),
                 QStringLiteral("2024-01-%1").arg(i, 2, 10, QLatin1Char('0')),
                 result(i),
                 200000 * i,
                 40 - i,
                 9000 + 100 * i,
                 500 + i});
            for (int k = 1; k <= 14; ++k) {
                run(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, HostTeam, VisitTeam) VALUES (?, ?, ?, ?)"),
                    {issue(i), k, QStringLiteral("主队%1").arg(k), QStringLiteral("客队%1").arg(k)});
            }
            for (int c = 0; c < Companies.size(); ++c) {
                run(QStringLiteral("INSERT INTO FL_LossRatio (LotIssue, PubCompany, LossRatio, PubDate) "
                                   "VALUES (?, ?, ?, ?)"),
                    {issue(i), FirstCompanyId + c, odds(i, c), QStringLiteral("2024-01-01")});
            }
            for (int m = 0; m < Media.size(); ++m) {
                run(QStringLiteral("INSERT INTO FL_MediaCommend (LotIssue, MediaName, Commend, FsCount) "
                                   "VALUES (?, ?, ?, ?)"),
                    {issue(i), Media[m], tip(i, m), fsCount(i, m)});
            }
        }
        ASSERT_TRUE(db.commit());
    }

} // namespace OddsMediaHistory
