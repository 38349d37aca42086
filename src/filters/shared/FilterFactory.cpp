#include "filters/shared/FilterFactory.h"

#include <QStringView>

#include "engine/filter/UnknownFilter.h"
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

    using TKindMaker = std::unique_ptr<TFilter> (*)();

    template <typename T> std::unique_ptr<TFilter> kind()
    {
        return std::make_unique<T>();
    }

    // A kind whose class has not been written keeps its name and settings, so plans that name it
    // load and save without loss, and refuses preparation, so a run asks before going on without it.
    constexpr TKindMaker Placeholder = nullptr;

    struct TKind
    {
        const char16_t* name;
        TKindMaker make;
    };

    // The built-in kinds, in the order a name is compared. To register a kind, put kind<TClass> in
    // place of Placeholder on its row. The rows stand apart so that kinds registered side by side on
    // different branches merge without touching each other.
    const TKind Kinds[] = {
        {u"常用过滤", kind<TCommFilter>},

        {u"分组场次过滤", kind<TCommGroupFilter>},

        {u"号码和值过滤", kind<TCodeSumFilter>},

        {u"连续场次过滤", kind<TSeqCodeCountFilter>},

        {u"号码间隔过滤", kind<TCodeDisFilter>},

        {u"胜平负场数差过滤", kind<TCodeDiffFilter>},

        {u"冷门过滤", kind<TCoolFilter>},

        {u"定位过滤", kind<TFreeFilter>},

        {u"交集滤除", kind<TIntersectDeleteFilter>},

        {u"交集保留", kind<TIntersectKeepFilter>},

        {u"开奖历史过滤", kind<TKjRecFilter>},

        {u"命中场次过滤", kind<TShotNumFilter>},

        {u"平均命中过滤", kind<TShotAvgFilter>},

        {u"号码遗传过滤", kind<TCodeInheritFilter>},

        {u"断点过滤", kind<TDDSFilter>},

        {u"胜负赔率过滤", kind<TEuroBetFilter>},

        {u"数字特征过滤", kind<TCodeEigenFilter>},

        {u"超级媒体过滤", kind<TSupMTFilter>},

        {u"特征串过滤", kind<TCharacterFilter>},

        {u"超级媒体对比过滤", kind<TSupMCompFlt>},

        {u"媒体同对同错过滤", kind<TMtSameHitFlt>},

        {u"历史指标排除过滤", kind<THisItemFilter>},

        {u"单注组合特征过滤", kind<TChipCombFilter>},

        {u"相同指标过滤", kind<TSameItemFilter>},

        {u"首次末选过滤", kind<TRankFilter>},

        {u"分组赔率过滤", kind<TOddFzFilter>},

        {u"分组sp过滤", kind<TOddJcFzFilter>},

        {u"sp过滤", kind<TSpBetFilter>},

        {u"命中组合过滤", kind<THitCombFilter>},

        {u"分组场次差值过滤", kind<TFzDiffValFilter>},
    };

    const TKind* findKind(const QString& key)
    {
        for (const TKind& k : Kinds) {
            if (QStringView(k.name) == key) {
                return &k;
            }
        }
        return nullptr;
    }

} // namespace

TFilter* TFilterFactory::FindOrCreate(const QString& kindName)
{
    const QString key = KindKey(kindName);
    if (TFilter* f = FindByKey(key)) {
        return f;
    }
    if (std::unique_ptr<TFilter> f = CreateKind(key)) {
        return Add(std::move(f));
    }
    // A plug-in entry without a library path counts as no entry.
    if (TFilter* f = AddRegisteredPlugin(key)) {
        return f;
    }
    // Kept under its own name rather than as a nameless plain filter, so that saving the plan
    // again writes the kind back as it was read.
    return Add(std::make_unique<TUnknownFilter>(kindName.trimmed()));
}

QStringList TFilterFactory::KindNames()
{
    QStringList names;
    for (const TKind& k : Kinds) {
        names.append(QString::fromUtf16(k.name));
    }
    return names;
}

std::unique_ptr<TFilter> TFilterFactory::CreateKind(const QString& kindName)
{
    const TKind* k = findKind(KindKey(kindName));
    if (!k) {
        return nullptr;
    }
    std::unique_ptr<TFilter> f = k->make ? k->make() : std::make_unique<TUnknownFilter>(QString());
    f->Name = QString::fromUtf16(k->name);
    return f;
}
