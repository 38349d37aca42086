/*
 * Supplies benchmark input: filter kinds, each with a label, a kind name and condition lines, and
 * a history of draws held in memory. Three functions build their share of the kinds from fixed
 * texts, small generators and helpers of the filters, and typicalKinds joins them. The generators
 * start from fixed seeds, so repeated runs measure the same bets and draws. Large bet sets are
 * carried as a count until settingsLines makes the texts. The history stands apart: a caller
 * creates a BenchDrawSource, and its draws are read through ReadDraws.
 */
#pragma once

// Filter kinds with typical settings, shared by the suite of lantu-bench and the benchmarks of
// bench_filters, and the made-up drawn history the draw kinds read.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "BenchOdds.h"
#include "data/EuroBet.h"
#include "filters/kinds/CharacterFilter.h"
#include "filters/kinds/HisItemFilter.h"
#include "filters/shared/DrawSource.h"

// Drawn issues the bench installs as history.
inline constexpr int BenchDraws = 5000;

// Drawn history for the bench: given, or random results of 14 matches issue after issue.
class BenchDrawSource : public TDrawSource
{
public:
    explicit BenchDrawSource(TArrDrawnIssue draws)
        : m_draws(std::move(draws))
    {
        // Issues compare as text, which is number order only while they have equal length: "1000"
        // sorts before "999". ReadDraws hands the draws out in this order.
        std::sort(m_draws.begin(), m_draws.end(), [](const TDrawnIssue& a, const TDrawnIssue& b) {
            return a.Issue < b.Issue;
        });
    }
    explicit BenchDrawSource(int count)
    {
        // The fixed seed gives the same history in every run, so timings and kept counts stay
        // comparable.
        std::mt19937 rng{14};
        for (int i = 0; i < count; ++i) {
            QString result;
            for (int k = 0; k < 14; ++k) {
                result += QChar(u"310"[rng() % 3]);
            }
            // Issues rise from 2000001, all of seven digits at bench sizes, so this constructor
            // needs no sort; 5000 draws end at 2005000.
            m_draws.push_back({QString::number(2000001 + i), result});
        }
    }
    // Replaces whatever the caller had in draws. A range without a match gives an empty list and
    // still true, and the error text is left untouched.
    bool ReadDraws(const TIssueRange& range, TArrDrawnIssue& draws, QString*) const override
    {
        draws.clear();
        for (const TDrawnIssue& d : m_draws) {
            // Results shorter than 13 characters after trimming are left out; the copy handed on
            // is the trimmed one.
            if (range.contains(d.Issue) && d.Result.trimmed().size() >= 13) {
                draws.push_back({d.Issue, d.Result.trimmed()});
            }
        }
        return true;
    }

private:
    TArrDrawnIssue m_draws;
};

// Random bet texts for the bet-set kinds: one outcome at most matches, two or three at some.
inline QStringList randomChips(int count)
{
    // The count is the seed: two kinds with 1000 lines get identical bets, while a longer list is
    // not an extension of a shorter one.
    std::mt19937 rng{static_cast<uint32_t>(count)};
    QStringList chips;
    chips.reserve(count);
    static const char16_t* const Singles[3] = {u"3", u"1", u"0"};
    static const char16_t* const Doubles[3] = {u"(31)", u"(30)", u"(10)"};
    for (int i = 0; i < count; ++i) {
        QString chip;
        for (int k = 0; k < 14; ++k) {
            const unsigned r = rng() % 100;
            // Of the values 0 to 99, 0 to 84 give a single, 85 to 96 a double and 97 to 99 the
            // triple, so about 85, 12 and 3 percent. The triple takes no second random number.
            chip += QString::fromUtf16(r < 85 ? Singles[rng() % 3] : r < 97 ? Doubles[rng() % 3] : u"(310)");
        }
        chips.append(chip);
    }
    return chips;
}

struct BenchKind
{
    QString label;
    QString kind;
    // Ignored when chips is above 0.
    QStringList lines;
    // For the bet-set kinds: the number of random bet texts that make the lines, made when asked for.
    int chips = 0;

    // Builds the whole list anew on each call, with equal texts each time. A kind of 1,000,000
    // lines therefore costs little to copy, but its result is worth keeping rather than asking for
    // twice.
    QStringList settingsLines() const
    {
        return chips > 0 ? randomChips(chips) : lines;
    }
};

// The kinds of group counts, group differences, chip hits, choices, bet sets and draw history.
inline std::vector<BenchKind> typicalGroupAndSetKinds()
{
    const QString all14 = QStringLiteral("YYYYYYYYYYYYYY");
    // Bet-set entries need the empty {} so that the number after it lands in chips. The draw
    // counts in the labels are plain text and have to be changed together with BenchDraws.
    return {
        {"分组场次过滤, 3 lines",
         "分组场次过滤",
         {"K|胜场数:YYYYYYYnnnnnnn:1~5", "K|胜场数:nnnnnnnYYYYYYY:1~5", "D|平场数:" + all14 + ":0~1"}},
        {"号码和值过滤, 2 lines", "号码和值过滤", {"K|积分和:" + all14 + ":12~30", "K|邻号间距和:" + all14 + ":10~28"}},
        {"连续场次过滤, 2 lines", "连续场次过滤", {"K|主场连胜:" + all14 + ":1~5", "K|连号个数:" + all14 + ":2~8"}},
        {"断点过滤, 2 lines", "断点过滤", {"K|断点数:" + all14 + ":6~12", "K|奇偶断点:YYYYYYYnnnnnnn:1~5"}},
        {"号码间隔过滤, 2 lines", "号码间隔过滤", {"K|最大负间隔:" + all14 + ":0~6", "K|最大胜间隔:" + all14 + ":0~6"}},
        {"胜平负场数差过滤, 2 lines",
         "胜平负场数差过滤",
         {"K|胜负场数差:" + all14 + ":-4~6", "D|胜平场数差:YYYYYYYnnnnnnn:5~7"}},
        {"分组场次差值过滤, 2 lines",
         "分组场次差值过滤",
         {"K|胜场数:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-2~2", "K|积分和:YYYYYYYnnnnnnn-nnnnnnnYYYYYYY:-6~6"}},
        {"冷门过滤, 3 lines",
         "冷门过滤",
         {"0(01)00######0(10)##:0~2", "##1111##(01)1####:0~2", "########0000(10)0:0~3"}},
        {"命中场次过滤, 3 lines",
         "命中场次过滤",
         {"K|3(31)(30)(01)1(13)0330(31)(10)11:3~11",
          "K|33333333333333:1~10",
          "D|(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10)(10):13~14"}},
        {"首次末选过滤, 2 lines",
         "首次末选过滤",
         {"K|31031031031031,13013013013013,00000000000000:" + all14 + ",nnnnnnnnnnnnnn,nnnnnnnnnnnnnn:3~11",
          "D|31031031031031,13013013013013,00000000000000:nnnnnnnnnnnnnn," + all14 + "," + all14 + ":12~14"}},
        {"定位过滤, 3 lines", "定位过滤", {"D|3333**********", "D|**********0000", "D|1*1*1*1*1*1*1*"}},
        {"交集滤除, 1,000 lines", "交集滤除", {}, 1000},
        {"交集保留, 1,000 lines", "交集保留", {}, 1000},
        {"交集滤除, 1,000,000 lines", "交集滤除", {}, 1000000},
        {"开奖历史过滤 D0, 5,000 draws", "开奖历史过滤", {"D0;"}},
        {"开奖历史过滤 D0 D1 D2, 5,000 draws", "开奖历史过滤", {"D0;D1;D2;"}},
        {"开奖历史过滤 D0 to D3, 5,000 draws", "开奖历史过滤", {"D0;D1;D2;D3;"}},
        {"开奖历史过滤 D4, 5,000 draws", "开奖历史过滤", {"D4;"}},
        {"开奖历史过滤 D5, 5,000 draws (draw by draw)", "开奖历史过滤", {"D5;"}},
    };
}

// Ten media tips as chips, for the kinds that count hits on several chips.
inline QStringList mediaChips()
{
    // A bracketed group or a # fills the place of one match, so the first text covers 14 matches
    // in more than 14 characters. Labels elsewhere state ten chips, so adding one here means
    // changing them too.
    return {"3(31)(30)(01)1(13)0330(31)(10)11",
            "31031031031031",
            "(31)(31)0(31)10(30)(31)31(10)33(31)",
            "33333333333333",
            "1(03)1(03)1(03)1(03)1(03)1(03)1(03)",
            "(30)(10)(31)(30)(10)(31)(30)(10)(31)(30)(10)(31)(30)(10)",
            "00000000000000",
            "31(03)0133(01)01#310",
            "(013)(013)(013)(013)(013)(013)3333333333",
            "3(01)1#0313(13)0#013"};
}

// The kinds that compare bets with draws, patterns, digit features and hits on several chips.
inline std::vector<BenchKind> typicalComparisonKinds()
{
    // The two kinds fed by mediaChips lay it out differently: one takes "5~9" and then a line per
    // chip, eleven lines in all, the other a single line with the chips joined by "| " and the
    // range list at its end.
    return {
        {"号码遗传过滤, 3 lines",
         "号码遗传过滤",
         {"YC0:30113031103130:3~6", "JO0:30113031103130:5~10", "DX0:30113031103130:5~10"}},
        {"历史指标排除过滤, 4 lines", "历史指标排除过滤", {"G0:胜场数", "G0:积分和", "G0:断点数", "G1:胜场数"}},
        {"历史指标排除过滤, 23 lines", "历史指标排除过滤", THisItemFilter::RoundLines(0, 1, 4, {}).Lines},
        {"特征串过滤, all 2-digit patterns", "特征串过滤", TCharacterFilter::PatternLines(2, true, 0, 4)},
        {"相同指标过滤, 2 x 2", "相同指标过滤", {"D|31031031031031:胜场数,积分和", "D|30113031103130:平场数,断点数"}},
        {"数字特征过滤, 3 lines",
         "数字特征过滤",
         {"D|数字大小特征:10110110010110", "D|数字奇偶特征:10111011101110", "K|数字大小特征:1*************"}},
        {"单注组合特征过滤, 3 parts", "单注组合特征过滤", {"SUM:奇数;C3C0:大于;C3C1:小于;"}},
        {"平均命中过滤, 10 chips", "平均命中过滤", QStringList{"5~9"} + mediaChips()},
        {"命中组合过滤, 10 chips",
         "命中组合过滤",
         {mediaChips().join(QStringLiteral("| ")) + QStringLiteral("| :6,7,8")}},
    };
}

// The odds and media kinds: the odds of a typical issue, media-like chips and past draws as tips.
inline std::vector<BenchKind> typicalOddsAndMediaKinds()
{
    const QString odds = TEuroBet::OddsText(typicalOdds());
    // Both ends are included and index from 0, so to may be at most 14: flags15(0, 3) gives four Y
    // and then eleven n.
    const auto flags15 = [](int from, int to) {
        QString f(15, u'n');
        for (int c = from; c <= to; ++c) {
            f[c] = u'Y';
        }
        return f;
    };
    const QString euroLine = odds + ",PLH:25.0~35.0,PL1:" + flags15(5, 11) + ",PL3:" + flags15(0, 3);
    // The odds stand once, in front of the first condition, after the E line. Labels count the
    // four conditions without that E line.
    const QStringList groupLines = {QStringLiteral("E|0-1"),
                                    odds + QStringLiteral(";K|赔率和:YYYYYYYnnnnnnn:12.0~19.0"),
                                    QStringLiteral("K|赔率和:nnnnnnnYYYYYYY:12.0~19.0"),
                                    QStringLiteral("K|首赔均值:YYYYYYYYYYYYYY:1.40~2.30"),
                                    QStringLiteral("D|赔率积:YYYYnnnnnnnnnn:0.00~8.00")};
    // Media-like chips: mostly one or two outcomes a match, now and then none.
    uint32_t seed = 12345;
    // One seed runs through all the texts below, so moving or adding a call changes every later
    // chip. The result comes from the upper 16 bits, because the low bits of such a generator
    // repeat after short cycles.
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // The three single outcomes must stay first in Items, as single draws from the first three
    // entries. Otherwise all seven are equally likely, which leaves a match empty about once in
    // seven.
    const auto mediaChip = [&](bool single) {
        static const char* const Items[] = {"3", "1", "0", "(31)", "(30)", "(10)", "#"};
        QString chip;
        for (int k = 0; k < 14; ++k) {
            chip += QLatin1StringView(Items[single ? next(3) : next(7)]);
        }
        return chip;
    };
    QStringList mediaLines = {QStringLiteral("E|0-2")};
    for (int i = 0; i < 10; ++i) {
        mediaLines.append(QStringLiteral("Y|媒体%1|%2|6-12|5-14|保留").arg(i).arg(mediaChip(false)));
    }
    // Every past draw as a recommendation, bets close to one of them deleted.
    const auto drawLines = [&](int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            lines.append(QStringLiteral("Y|%1|%2|12-14|0-14|删除").arg(2010001 + i).arg(mediaChip(true)));
        }
        return lines;
    };
    // Name and chip are kept as one text, so the pairs and the leading media list below repeat
    // exactly the same media.
    QStringList media;
    for (int i = 0; i < 5; ++i) {
        media.append(QStringLiteral("媒体%1|%2").arg(i).arg(mediaChip(false)));
    }
    QStringList compareLines = {QStringLiteral("E|0-4")};
    QStringList sameHitLines = {QStringLiteral("E|0-2")};
    static const char* const Codes[] = {"TD", "TC", "DC"};
    for (int i = 0; i < 5; ++i) {
        // Starting at i + 1 takes each pair once and no medium with itself: 4 + 3 + 2 + 1 = 10
        // pairs.
        for (int j = i + 1; j < 5; ++j) {
            const QString pair = media[i] + u'-' + media[j];
            compareLines.append(pair + QStringLiteral(":-2~2|-4~4"));
            // The codes rotate with the sum of the indices: pair 0 and 1 gets TC, 0 and 2 DC, 0
            // and 3 TD.
            sameHitLines.append(QLatin1StringView(Codes[(i + j) % 3]) + u':' + pair + QStringLiteral(":1~9"));
        }
    }
    // Index 0 holds the E line, so index 1 is the first pair; it carries the list of all five
    // media before its own condition.
    compareLines[1].prepend(media.join(u',') + u';');
    sameHitLines[1].prepend(media.join(u',') + u';');
    // Entries are evaluated from top to bottom, so the 100 draws take their random numbers before
    // the 5000; swapping the two would change both sets.
    return {
        {"胜负赔率过滤, sum and 2 choices", "胜负赔率过滤", {euroLine}},
        {"sp过滤, sum and 2 choices", "sp过滤", {euroLine}},
        {"分组赔率过滤, 4 lines", "分组赔率过滤", groupLines},
        {"分组sp过滤, 4 lines", "分组sp过滤", groupLines},
        {"超级媒体过滤, 10 media", "超级媒体过滤", mediaLines},
        {"超级媒体过滤, 100 draws", "超级媒体过滤", drawLines(100)},
        {"超级媒体过滤, 5000 draws", "超级媒体过滤", drawLines(5000)},
        {"超级媒体对比过滤, 10 pairs", "超级媒体对比过滤", compareLines},
        {"媒体同对同错过滤, 10 pairs", "媒体同对同错过滤", sameHitLines},
    };
}

// Every kind with typical settings.
inline std::vector<BenchKind> typicalKinds()
{
    std::vector<BenchKind> kinds = typicalGroupAndSetKinds();
    // Elements of a braced list are const, so the kinds are copied, not moved.
    for (auto&& more : {typicalComparisonKinds(), typicalOddsAndMediaKinds()}) {
        kinds.insert(kinds.end(), more.begin(), more.end());
    }
    return kinds;
}
