#include "filters/shared/FilterKinds.h"

#include <QStringView>
#include <QtGlobal>

#include "engine/filter/FilterFactoryBase.h"
#include "filters/kinds/CharacterFilter.h"
#include "filters/kinds/ChipCombFilter.h"
#include "filters/kinds/CodeDiffFilter.h"
#include "filters/kinds/CodeDisFilter.h"
#include "filters/kinds/CodeEigenFilter.h"
#include "filters/kinds/CodeInheritFilter.h"
#include "filters/kinds/CodeSumFilter.h"
#include "filters/kinds/CommFilter.h"
#include "filters/kinds/CommGroupFilter.h"
#include "filters/kinds/CoolFilter.h"
#include "filters/kinds/DDSFilter.h"
#include "filters/kinds/EuroBetFilter.h"
#include "filters/kinds/FreeFilter.h"
#include "filters/kinds/FzDiffValFilter.h"
#include "filters/kinds/HisItemFilter.h"
#include "filters/kinds/HitCombFilter.h"
#include "filters/kinds/IntersectDeleteFilter.h"
#include "filters/kinds/IntersectKeepFilter.h"
#include "filters/kinds/KjRecFilter.h"
#include "filters/kinds/MtSameHitFlt.h"
#include "filters/kinds/OddFzFilter.h"
#include "filters/kinds/OddJcFzFilter.h"
#include "filters/kinds/RankFilter.h"
#include "filters/kinds/SameItemFilter.h"
#include "filters/kinds/SeqCodeCountFilter.h"
#include "filters/kinds/ShotAvgFilter.h"
#include "filters/kinds/ShotNumFilter.h"
#include "filters/kinds/SpBetFilter.h"
#include "filters/kinds/SupMCompFlt.h"
#include "filters/kinds/SupMTFilter.h"

namespace {

    template <class TKind> constexpr TKindClass kind()
    {
        return TKindClass::Of<TKind>();
    }

    constexpr int TabA = 1;
    constexpr int TabB = 2;
    constexpr TKindPaneRow NoRow{};
    // The editor keeps its own help: the common filter's frame has no help button, and the group
    // difference dialog has no help page of its own yet.
    constexpr int NoHelp = 0;

    // The built-in kinds, in the order a name is compared (all names differ). A row: the kind
    // name, its class, the help context of its editor, and its pane row {number, tab, place on the
    // tab, caption[, the name the row writes[, the hint of its boxes]]}.
    //
    // A new kind gets a row here and takes its name in its constructor with
    // TFilterKinds::NameOf<TTheKind>(). Its editor is registered in ui/filters/FilterEditors.cpp.
    // The rows stand apart so that rows changed side by side on different branches merge.
    constexpr TFilterKind Kinds[] = {
        {u"常用过滤", kind<TCommFilter>(), NoHelp, NoRow},

        {u"分组场次过滤", kind<TCommGroupFilter>(), 315, {1, TabA, 1, u"分组场次"}},

        {u"号码和值过滤", kind<TCodeSumFilter>(), 315, {3, TabA, 3, u"号码和值"}},

        {u"连续场次过滤", kind<TSeqCodeCountFilter>(), 315, {2, TabA, 2, u"连续场次"}},

        {u"号码间隔过滤", kind<TCodeDisFilter>(), 1010, {7, TabA, 7, u"310间隔"}},

        {u"胜平负场数差过滤", kind<TCodeDiffFilter>(), 315, {26, TabB, 11, u"场数差"}},

        {u"冷门过滤", kind<TCoolFilter>(), 310, {5, TabA, 5, u"冷门过滤"}},

        {u"定位过滤", kind<TFreeFilter>(), 314, {6, TabA, 6, u"定位过滤"}},

        {u"交集滤除", kind<TIntersectDeleteFilter>(), 1015, {12, TabA, 12, u"交集滤除"}},

        {u"交集保留", kind<TIntersectKeepFilter>(), 1015, {8, TabA, 11, u"交集保留"}},

        {u"开奖历史过滤", kind<TKjRecFilter>(), 445, {17, TabB, 4, u"开奖过滤"}},

        {u"命中场次过滤", kind<TShotNumFilter>(), 317, {11, TabA, 10, u"命中场次"}},

        {u"平均命中过滤", kind<TShotAvgFilter>(), 459, {15, TabB, 2, u"平均命中"}},

        {u"号码遗传过滤", kind<TCodeInheritFilter>(), 1017, {16, TabB, 3, u"号码遗传"}},

        {u"断点过滤", kind<TDDSFilter>(), 315, {14, TabA, 13, u"断点过滤"}},

        {u"胜负赔率过滤", kind<TEuroBetFilter>(), 333, {18, TabB, 5, u"赔率过滤"}},

        {u"数字特征过滤", kind<TCodeEigenFilter>(), 471, {9, TabA, 8, u"数字特征"}},

        {u"超级媒体过滤", kind<TSupMTFilter>(), 331, {13, TabB, 1, u"超级媒体"}},

        {u"特征串过滤", kind<TCharacterFilter>(), 332, {10, TabA, 9, u"特征串"}},

        {u"超级媒体对比过滤", kind<TSupMCompFlt>(), 473, {19, TabB, 6, u"超级对比"}},

        {u"媒体同对同错过滤", kind<TMtSameHitFlt>(), 30101, {24, TabB, 9, u"同对同错"}},

        {u"历史指标排除过滤", kind<THisItemFilter>(), 474, {20, TabB, 7, u"历史排除"}},

        {u"单注组合特征过滤", kind<TChipCombFilter>(), 458, {4, TabA, 4, u"单注组合"}},

        {u"相同指标过滤", kind<TSameItemFilter>(), 475, {21, TabA, 14, u"相同指标"}},

        {u"首次末选过滤", kind<TRankFilter>(), 476, {22, TabA, 15, u"首次末选"}},

        {u"分组赔率过滤", kind<TOddFzFilter>(), 477, {23, TabB, 8, u"分组赔率"}},

        {u"分组sp过滤", kind<TOddJcFzFilter>(), 477, {28, TabB, 13, u"分组SP", u"分组SP过滤"}},

        {u"sp过滤", kind<TSpBetFilter>(), 333, {29, TabB, 14, u"SP过滤", nullptr, u"胜负SP过滤"}},

        {u"命中组合过滤", kind<THitCombFilter>(), 31022, {25, TabB, 10, u"命中组合"}},

        {u"分组场次差值过滤", kind<TFzDiffValFilter>(), NoHelp, {27, TabB, 12, u"分组差值"}},
    };

} // namespace

std::span<const TFilterKind> TFilterKinds::All()
{
    return Kinds;
}

const TFilterKind* TFilterKinds::Find(const QString& kindName)
{
    const QString key = TFilterFactoryBase::KindKey(kindName);
    for (const TFilterKind& k : Kinds) {
        if (QStringView(k.Name) == key) {
            return &k;
        }
    }
    return nullptr;
}

const TFilterKind& TFilterKinds::of(const void* classId)
{
    for (const TFilterKind& k : Kinds) {
        if (k.Class.Id == classId) {
            return k;
        }
    }
    // A class that takes its name from the table must have its row: stopping here at once beats a
    // filter without a name in a saved plan.
    qFatal("a filter kind without its row in the table of kinds");
}
