// Plans holding the kinds that compare bets with draws, patterns, digit features and media hits:
// they load, prepare, test, explain and save again through the kind registry.

#include <QStringList>

#include <typeinfo>

#include "FilterBets.h"
#include "ListDrawSource.h"
#include "TestContext.h"
#include "engine/base/BetEntryState.h"
#include "engine/base/Gbk.h"
#include "engine/filter/FilterRun.h"
#include "engine/filter/SupFilter.h"
#include "filters/kinds/CharacterFilter.h"
#include "filters/kinds/ChipCombFilter.h"
#include "filters/kinds/CodeEigenFilter.h"
#include "filters/kinds/CodeInheritFilter.h"
#include "filters/kinds/HisItemFilter.h"
#include "filters/kinds/HitCombFilter.h"
#include "filters/kinds/SameItemFilter.h"
#include "filters/kinds/ShotAvgFilter.h"
#include "filters/shared/FilterFactory.h"

#include <gtest/gtest.h>

using namespace FilterBets;

namespace {

    // One row of the table: the kind's name, its settings text and the class the registry must
    // create. The type can be held by reference because type_info objects live until the program
    // ends.
    struct Kind
    {
        QString name;
        QString settings;
        const std::type_info& type;
    };

    // The order of the rows matters: the test matches loaded filters to them by index. Line breaks
    // are written as \r\n because the loaded settings are compared character by character.
    const std::vector<Kind>& featureKinds()
    {
        static const std::vector<Kind> k = {
            {"号码遗传过滤", "E|0-1\r\nYC0:31031031031031:3~6\r\nDX1:33333000000000:4~12", typeid(TCodeInheritFilter)},
            {"历史指标排除过滤", "G0:胜场数\r\nG1:积分和", typeid(THisItemFilter)},
            {"特征串过滤", "K|31:1~3\r\nD|000:2~14", typeid(TCharacterFilter)},
            {"相同指标过滤", "D|31031031031031:胜场数,积分和", typeid(TSameItemFilter)},
            {"数字特征过滤", "D|数字大小特征:1111**********", typeid(TCodeEigenFilter)},
            {"单注组合特征过滤", "SUM:奇数\r\nC3C0:大于", typeid(TChipCombFilter)},
            {"平均命中过滤",
             "3.5~11.2\r\n33333333000000\r\n(31)(31)(31)(31)(31)(31)(31)(31)(31)1(01)1#0",
             typeid(TShotAvgFilter)},
            {"命中组合过滤", "33333333000000| 31031031031031| :8,5", typeid(THitCombFilter)},
        };
        return k;
    }

} // namespace

TEST(FeatureKindsPlan, LoadsPreparesTestsExplainsAndSavesAgain)
{
    TestContext t;
    // The draws and the current issue are set before any filter is prepared, as some of these
    // kinds compare bets with history. The issue comes after both draws.
    ListDrawSource::install({{"2024001", "31031031031031"}, {"2024002", "33333000000000"}});
    BetEntry().issue = "2024003";

    TFilterFactory plan;
    for (const Kind& k : featureKinds()) {
        TFilter* f = plan.FindOrCreate(k.name);
        ASSERT_NE(f, nullptr);
        // Dereferencing gives typeid the object's real class and not TFilter.
        EXPECT_EQ(typeid(*f), k.type) << qPrintable(k.name);
        f->Settings = k.settings;
        // Only this filter is in the tolerance group; one error from another filter removes the
        // bet.
        f->InTolGroup = k.name == "特征串过滤";
    }
    // The upper limit of 1 is the one the hand-written rule below repeats as group > 1, so change
    // both together.
    plan.SetTotalTol(true, 0, 1);
    const QString file = t.path("plan.zcp");
    ASSERT_TRUE(plan.SaveToIni(file));
    // The plan file keeps each settings text in its one-line form.
    EXPECT_TRUE(Gbk::decodeLines(readFile(file))
                    .contains(QStringLiteral("单注组合特征过滤=SUM:奇数;") + QChar(7) + "C3C0:大于"));

    TFilterFactory loaded;
    ASSERT_TRUE(loaded.LoadFromIni(file));
    // Asserted and not just expected, because the loop below uses the same index in both lists.
    ASSERT_EQ(loaded.Count(), int(featureKinds().size()));
    ASSERT_TRUE(loaded.PrepareAll());
    EXPECT_TRUE(t.prompter().messages.isEmpty());
    for (int i = 0; i < loaded.Count(); ++i) {
        TFilter* f = loaded.GetItem(i);
        EXPECT_EQ(f->Name, featureKinds()[size_t(i)].name);
        EXPECT_EQ(typeid(*f), featureKinds()[size_t(i)].type);
        EXPECT_EQ(f->Settings, featureKinds()[size_t(i)].settings) << qPrintable(f->Name);
        EXPECT_FALSE(f->PrepareFailed()) << qPrintable(f->Name);
    }

    // The plan removes a bet exactly when a filter outside the group errs or the group errs more
    // than the total tolerance allows; every filter explains its count.
    const std::vector<TBetView> bets = randomBets(7, 40000, 2);
    int kept = 0;
    QByteArray records;
    QByteArray keptRecords;
    for (size_t n = 0; n < bets.size(); ++n) {
        const TBetView& b = bets[n];
        int group = 0;
        bool outside = false;
        for (int i = 0; i < loaded.Count(); ++i) {
            const TFilter* f = loaded.GetItem(i);
            // CountErrors already takes a filter's own tolerance into account, as the comparison
            // with the explained total below shows, so the counts can be added up directly.
            const int e = f->CountErrors(b);
            if (f->InTolGroup) {
                group += e;
            } else {
                outside = outside || e > 0;
            }
            // Explaining is checked on the first 2000 bets only; the verdict is checked on all
            // 40000.
            if (n < 2000) {
                const TDebugResult r = f->DebugWithTolerance(b, true);
                EXPECT_EQ(r.FilterName, f->Name);
                EXPECT_FALSE(r.Items.isEmpty()) << qPrintable(f->Name);
                EXPECT_EQ(r.Total, e) << qPrintable(f->Name) << " " << qPrintable(text(b));
            }
        }
        const bool rejected = outside || group > 1;
        ASSERT_EQ(loaded.IsRejected(b), rejected) << qPrintable(text(b));
        kept += rejected ? 0 : 1;
        // A record is the bet's 14 mask bytes, which is why the count below is the size divided by
        // 14.
        const QByteArray line(reinterpret_cast<const char*>(b.masks.data()), 14);
        records += line;
        keptRecords += rejected ? QByteArray() : line;
    }
    // Without a kept bet the comparison at the end would prove nothing, since any byte array ends
    // with an empty one.
    EXPECT_GT(kept, 0);

    // A run on several threads, with bets of many sets of matches whose values the threads store
    // side by side, keeps the same bets.
    ASSERT_TRUE(loaded.PrepareAll());
    const int64_t count = records.size() / 14;
    const TFilterRun::Result run =
        TFilterRun(loaded, 4).run(reinterpret_cast<const uint8_t*>(records.constData()), count, count, [](int64_t) {
            return true;
        });
    ASSERT_TRUE(run.completed);
    EXPECT_EQ(run.keptCount, kept);
    // Only the end of the output is compared, so bytes in front of the records are allowed. The
    // kept bets must still come out in input order, whichever thread tested them.
    EXPECT_TRUE(run.kept.endsWith(keptRecords));
}
