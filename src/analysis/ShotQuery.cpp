/*
 * Finds the winning bets of a list and reports them as a message or as text to save. The level
 * table carries the state: PrepareLevels enables a span of levels and zeroes the counts, Run adds
 * to those counts and collects the bets, and Message turns counts and prizes into money. A found
 * bet keeps just the index of its level, so the table must keep its order from Run to ExportText.
 * SortFound is a separate step, since Run leaves the bets in list order.
 */
#include "analysis/ShotQuery.h"

#include <algorithm>

#include "engine/base/Progress.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/PackedLine.h"
#include "engine/stream/ChipStream.h"

namespace {

} // namespace

TArrWinMod TShotQuery::DefaultLevels()
{
    TArrWinMod levels;
    for (int hits = CurLotDef::MatchCount; hits >= 0; --hits) {
        TWinMod m;
        // 14 hits give level 1, 13 give 2 and 0 give 15, so a level stands at index Level - 1.
        m.Level = CurLotDef::MatchCount - hits + 1;
        m.Hits = hits;
        m.HitsText = QString::number(hits);
        m.Name = hits == CurLotDef::MatchCount       ? QStringLiteral("一等奖")
                 : hits == CurLotDef::MatchCount - 1 ? QStringLiteral("二等奖")
                                                     : QStringLiteral("中 %1 场").arg(hits);
        levels.push_back(m);
    }
    return levels;
}

void TShotQuery::PrepareLevels(TArrWinMod& levels, int hitsA, int hitsB, int64_t bonus1, int64_t bonus2, int64_t bonus3)
{
    int indexA = -1;
    int indexB = -1;
    for (size_t i = 0; i < levels.size(); ++i) {
        if (levels[i].Hits == hitsA && indexA < 0) {
            indexA = int(i);
        }
        if (levels[i].Hits == hitsB && indexB < 0) {
            indexB = int(i);
        }
    }
    // The two hit counts may come in either order: 12 and 14 hits in the default table give lo 0
    // and hi 2. A hit count without a level leaves lo at -1, and then no level is enabled.
    const int lo = std::min(indexA, indexB);
    const int hi = std::max(indexA, indexB);
    const int64_t bonus[3] = {bonus1, bonus2, bonus3};
    for (size_t i = 0; i < levels.size(); ++i) {
        levels[i].Enabled = lo >= 0 && int(i) >= lo && int(i) <= hi;
        levels[i].Count = 0;
        if (i < 3) {
            // Prizes go by position, not by hit count; the later levels keep the prize they had.
            levels[i].Bonus = bonus[i];
        }
    }
}

bool TShotQuery::Run(const TChipStreamBase& list, const TBinChipF& code, TArrWinMod& levels, TArrBonus& found)
{
    found.clear();
    // The level of every hit count: the first enabled one, -1 for none.
    std::array<int, CurLotDef::MatchCount + 1> levelOf;
    levelOf.fill(-1);
    for (size_t i = 0; i < levels.size(); ++i) {
        const int h = levels[i].Hits;
        if (levels[i].Enabled && h >= 0 && h <= CurLotDef::MatchCount && levelOf[size_t(h)] < 0) {
            levelOf[size_t(h)] = int(i);
        }
    }
    const uint64_t query = PackedLine::fromMasks(code);
    const int records = list.RecordCount();
    Progress().SetMax(records);
    TArrBinChipF singles;
    for (int k = 1; k <= records; ++k) {
        // A stop is looked for only at every hundredth record, before that record is split, so a
        // stop at 100 leaves the bets of records 1 to 99 in found and in the counts.
        if (k % 100 == 0) {
            Progress().SetPosition(k);
            if (StopRequested()) {
                return false;
            }
        }
        TBinChipF source;
        std::memcpy(source.data(), list.RecordData(k - 1), source.size());
        singles.clear();
        TChipStream::ExpandToArray(source, singles, CurLotDef::MatchCount);
        for (const TBinChipF& bet : singles) {
            const int h = PackedLine::sharedMatches(PackedLine::fromMasks(bet), query);
            const int level = levelOf[size_t(h)];
            if (level >= 0) {
                // One record can add several items with the same serial, each with the whole
                // record as its source.
                found.push_back({k, bet, source, level});
                ++levels[size_t(level)].Count;
            }
        }
    }
    return true;
}

void TShotQuery::SortFound(TArrBonus& found)
{
    // Bets of the same level and record compare equal and so keep the order in which the record
    // was split.
    std::stable_sort(found.begin(), found.end(), [](const TBonusItem& a, const TBonusItem& b) {
        return a.LevelIndex != b.LevelIndex ? a.LevelIndex < b.LevelIndex : a.Serial < b.Serial;
    });
}

QString TShotQuery::Message(const TArrWinMod& levels)
{
    QString lines;
    bool any = false;
    int64_t sum = 0;
    for (const TWinMod& m : levels) {
        if (!m.Enabled) {
            continue;
        }
        any = true;
        const int64_t money = m.Count * m.Bonus;
        sum += money;
        lines += m.Name + QStringLiteral("  ") + QString::number(m.Count) + QStringLiteral(" 个，共 ") +
                 QString::number(money) + QStringLiteral(" 元 \r\n");
    }
    if (!any) {
        return QStringLiteral("本次查询没有找到符合您的查询条件的投注！");
    }
    return QStringLiteral("本次查询结果如下：\r\n\r\n") + lines + QStringLiteral("\r\n") +
           QStringLiteral("奖金合计：") + QString::number(sum) + QStringLiteral(" 元 ");
}

QString TShotQuery::ExportText(const TArrBonus& found, const TArrWinMod& levels)
{
    QString text = QStringLiteral("注号,投注结果,中奖等级,中奖金额\r\n");
    for (const TBonusItem& b : found) {
        const TWinMod& m = levels[size_t(b.LevelIndex)];
        text +=
            QStringLiteral("%1,%2,%3,%4\r\n").arg(b.Serial).arg(TAChipFunc::MasksToCompact(b.Bet), m.Name).arg(m.Bonus);
    }
    return text;
}

QString TShotQuery::ExportBetsText(const TArrBonus& found)
{
    QString text;
    for (const TBonusItem& b : found) {
        text += TAChipFunc::MasksToCompact(b.Bet) + QStringLiteral("\r\n");
    }
    return text;
}

QString TShotQuery::WithExtension(const QString& fileName, int filterIndex)
{
    const QString ext = filterIndex == 2 ? QStringLiteral("csv") : QStringLiteral("txt");
    // With filter 1 a.TXT stays as it is, while with filter 2 a.txt becomes a.txt.csv.
    if (fileName.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive)) {
        return fileName;
    }
    return fileName + QLatin1Char('.') + ext;
}
