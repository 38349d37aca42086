/*
 * Checks how TLotTeamRows turns an issue or a match list into the 14 captions and tags shown for a
 * lottery round. Rows come from the match list stored with the issue, from its FL_Player lines or
 * from the caller's current list, and positions without a match get the placeholder caption.
 * IssueRows also writes to the list passed in, so the tests look at both the rows and that list
 * after the call.
 */
#include "data/LotTeamRows.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "support/LotteryDbFixture.h"

namespace {

    class LotTeamRowsTest : public LotteryDbTest
    {
    protected:
        // The id is passed as a QJsonValue because match lists hold it as a string or as a number.
        // rq is the flag that puts "[让]" before the caption.
        static QJsonObject match(const QJsonValue& matchId, const QString& home, const QString& away, bool rq = false)
        {
            return QJsonObject{{QStringLiteral("matchid"), matchId},
                               {QStringLiteral("hometeam"), home},
                               {QStringLiteral("awayteam"), away},
                               {QStringLiteral("rq"), rq}};
        }

        // Stores an issue with lines written as "host|visitor". Line k gets ItemID k + 1 and
        // MatchID 70 + k, so the first two lines carry 70 and 71. Without a memo the issue has no
        // match list and the code under test has to use these lines.
        void addFixture(const QString& issue, const QStringList& lines, const QJsonArray& memo = {})
        {
            addIssue(issue, QString());
            exec(QStringLiteral("UPDATE FL_Issue SET Memo = ? WHERE LotIssue = ?"),
                 {memo.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(memo).toJson()), issue});
            for (int k = 0; k < lines.size(); ++k) {
                const QStringList teams = lines[k].split(u'|');
                exec(QStringLiteral("INSERT INTO FL_Player (LotIssue, ItemID, MatchID, HostTeam, VisitTeam) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {issue, k + 1, 70 + k, teams.value(0), teams.value(1)});
            }
        }

        static QStringList captions(const TLotTeamRowArray& rows)
        {
            QStringList list;
            for (const TLotTeamRow& row : rows) {
                list.append(row.Caption);
            }
            return list;
        }
    };

    // Pads the expected captions to 14 with the placeholder, so a test names just the rows it
    // fills.
    QStringList withNoTeams(QStringList list)
    {
        while (list.size() < 14) {
            list.append(TLotTeamRows::NoTeams());
        }
        return list;
    }

} // namespace

TEST_F(LotTeamRowsTest, AnIssueWithAMatchListShowsItAndReplacesTheCurrentList)
{
    const QJsonArray stored = {
        match(QStringLiteral("2024001001"), QStringLiteral("曼联"), QStringLiteral("利物浦")),
        match(QStringLiteral("2024001002"), QStringLiteral("国米"), QStringLiteral("米兰"), true)};
    // The issue has both a match list and a fixture line with other teams. The captions below show
    // that the match list wins.
    addFixture(QStringLiteral("2024001"), {QStringLiteral("甲|乙")}, stored);
    std::optional<QJsonArray> list = QJsonArray{match(1, QStringLiteral("x"), QStringLiteral("y"))};

    const TLotTeamRowArray rows = TLotTeamRows::IssueRows(QStringLiteral("2024001"), list);

    // The list passed in, which held one unrelated match, has been replaced by the stored one.
    EXPECT_EQ(list, stored);
    EXPECT_EQ(captions(rows), withNoTeams({QStringLiteral("曼联 VS 利物浦"), QStringLiteral("[让]国米 VS 米兰")}));
    // The string id becomes a numeric MatchTag. TeamTag stays 0 on this path, unlike with picked
    // matches, and a row without a match has MatchTag 0.
    EXPECT_EQ(rows[1].MatchTag, 2024001002);
    EXPECT_EQ(rows[1].TeamTag, 0);
    EXPECT_EQ(rows[2].MatchTag, 0);
    // The text has a line break after each of the 14 rows, the last one included.
    EXPECT_EQ(TLotTeamRows::FixtureText(rows).count(QStringLiteral("\r\n")), 14);
    EXPECT_TRUE(
        TLotTeamRows::FixtureText(rows).startsWith(QStringLiteral("曼联 VS 利物浦\r\n[让]国米 VS 米兰\r\n主队")));
}

TEST_F(LotTeamRowsTest, AnIssueWithoutAMatchListShowsItsStoredFixture)
{
    addFixture(QStringLiteral("2024002"), {QStringLiteral("皇马|巴萨"), QStringLiteral("拜仁|多特")});
    std::optional<QJsonArray> list;

    const TLotTeamRowArray rows = TLotTeamRows::IssueRows(QStringLiteral("2024002"), list);

    // The list was unset before the call and is now set but empty: the issue was found and has no
    // match list.
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(captions(rows), withNoTeams({QStringLiteral("皇马 VS 巴萨"), QStringLiteral("拜仁 VS 多特")}));
    // On this path the tags are the MatchID values of the fixture lines.
    EXPECT_EQ(rows[0].MatchTag, 70);
    EXPECT_EQ(rows[1].MatchTag, 71);
}

TEST_F(LotTeamRowsTest, WithoutAnIssueTheCurrentListGivesTheRows)
{
    std::optional<QJsonArray> none;
    EXPECT_EQ(captions(TLotTeamRows::IssueRows(QString(), none)), withNoTeams({}));
    // Without an issue the list is only read, so an unset one stays unset.
    EXPECT_FALSE(none.has_value());

    QJsonArray many;
    // More matches than rows, with the handicap flag on the second one.
    for (int k = 1; k <= 20; ++k) {
        many.append(match(k, QStringLiteral("主%1").arg(k), QStringLiteral("客%1").arg(k), k == 2));
    }
    std::optional<QJsonArray> list = many;
    const TLotTeamRowArray rows = TLotTeamRows::IssueRows(QString(), list);
    EXPECT_EQ(rows[1].Caption, QStringLiteral("[让]主2 VS 客2"));
    // Row 14 is the last one filled. Matches 15 to 20 get no row but stay in the list, which must
    // come back unchanged.
    EXPECT_EQ(rows[13].Caption, QStringLiteral("主14 VS 客14"));
    EXPECT_EQ(rows[13].MatchTag, 14);
    EXPECT_EQ(list, many);
}

TEST_F(LotTeamRowsTest, PickedMatchesFillAtMost14RowsWithoutTheHandicapMark)
{
    TLotTeamRowArray rows;
    // Placeholders are set beforehand, so a row that ApplyPickedMatches leaves alone can be told
    // from one it filled.
    for (TLotTeamRow& row : rows) {
        row.Caption = TLotTeamRows::NoTeams();
    }
    TLotTeamRows::ApplyPickedMatches(
        QJsonArray{match(QStringLiteral("2024003007"), QStringLiteral("A"), QStringLiteral("B"), true)}, rows);
    // The picked match has the handicap flag set, yet its caption has no mark. Both tags take the
    // match id.
    EXPECT_EQ(rows[0].Caption, QStringLiteral("A VS B"));
    EXPECT_EQ(rows[0].MatchTag, 2024003007);
    EXPECT_EQ(rows[0].TeamTag, 2024003007);
    EXPECT_EQ(rows[1].Caption, TLotTeamRows::NoTeams());
}

TEST_F(LotTeamRowsTest, OddsGridCaptionsComeFromTheStoredFixtureOrTheCurrentList)
{
    addFixture(QStringLiteral("2024004"), {QStringLiteral("皇马|巴萨")});
    const std::optional<QJsonArray> list = QJsonArray{match(5, QStringLiteral("主"), QStringLiteral("客"), true)};
    // The stored fixture comes before the current list, and its unused positions get numbered
    // placeholders instead of matches from that list.
    QStringList stored = TLotTeamRows::OddsGridCaptions(QStringLiteral("2024004"), list);
    EXPECT_EQ(stored.value(0), QStringLiteral("1 皇马 VS 巴萨"));
    EXPECT_EQ(stored.value(1), QStringLiteral("2 主队 VS 客队"));
    EXPECT_EQ(stored.size(), 14);
    // No such issue is stored, so the current list is used, with its handicap mark.
    QStringList fromList = TLotTeamRows::OddsGridCaptions(QStringLiteral("2024999"), list);
    EXPECT_EQ(fromList.value(0), QStringLiteral("1 [让]主 VS 客"));
    EXPECT_EQ(fromList.value(13), QStringLiteral("14 主队 VS 客队"));
}

// The distribution counts need no team names: 14 rows by match number whatever the fixture holds.
TEST_F(LotTeamRowsTest, DistributionCaptionsNumberAll14MatchesWithOrWithoutAFixture)
{
    addFixture(QStringLiteral("2024005"), {QStringLiteral("皇马|巴萨"), QStringLiteral("拜仁|多特")});
    // An issue without fixture lines. Together with the empty issue number below it has to give
    // placeholders in all rows.
    addIssue(QStringLiteral("2024006"), QString());
    const struct
    {
        const char* issue;
        QString first;
        QString second;
    } cases[] = {
        {"2024005", QStringLiteral("[01] 皇马 VS 巴萨"), QStringLiteral("[02] 拜仁 VS 多特")},
        {"2024006", QStringLiteral("[01] 主队 VS 客队"), QStringLiteral("[02] 主队 VS 客队")},
        {"", QStringLiteral("[01] 主队 VS 客队"), QStringLiteral("[02] 主队 VS 客队")},
    };
    for (const auto& c : cases) {
        const QStringList captions = TLotTeamRows::DistributionCaptions(QString::fromLatin1(c.issue));
        // The size is asserted because captions[13] is read next.
        ASSERT_EQ(captions.size(), 14) << c.issue;
        EXPECT_EQ(captions[0], c.first) << c.issue;
        EXPECT_EQ(captions[1], c.second) << c.issue;
        EXPECT_EQ(captions[13], QStringLiteral("[14] 主队 VS 客队")) << c.issue;
    }
}

TEST(LotTeamRows, MatchIdsReadAsWholeNumbers)
{
    // The id fits into a 32-bit int, whose largest value is 2147483647. The same id with more
    // digits, as in the last case, does not.
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue(QStringLiteral("2024001012"))), 2024001012);
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue(42)), 42);
    // Blanks around the digits are ignored, while text that is no number and a null value both
    // give 0.
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue(QStringLiteral(" 7 "))), 7);
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue(QStringLiteral("x"))), 0);
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue()), 0);
    // Beyond an int: no id rather than a wrong one.
    EXPECT_EQ(TLotTeamRows::JsonInt(QJsonValue(QStringLiteral("20240011234"))), 0);
}
