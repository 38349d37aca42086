#include "engine/builder/ResultMenuCaptions.h"

#include "engine/model/CurLotDef.h"

bool TResultMenuCaptions::ShrinkItemVisible(int k, int n)
{
    return k >= 1 && k <= ShrinkItemCount && k < n;
}

QString TResultMenuCaptions::ShrinkItem(int k, int n)
{
    return QStringLiteral("中%1保%2缩水").arg(n).arg(n - k);
}

QString TResultMenuCaptions::DesignShrinkItem(int k)
{
    return ShrinkItem(k, CurLotDef::MatchCount);
}

QString TResultMenuCaptions::FreeShrinkItem(int k)
{
    return QStringLiteral("中N保N-%1缩水").arg(k);
}

QString TResultMenuCaptions::ConvertItem(int n)
{
    // Converting 14 matches to 14 is no conversion: with all or no matches chosen the item keeps
    // its design caption, the conversion to nine matches.
    return QStringLiteral("14场转%1场结果").arg(n >= 1 && n < 14 ? n : 9);
}

QString TResultMenuCaptions::ValidateItem(int n)
{
    return QStringLiteral("%1注校验选注").arg(2 * n);
}

QString TResultMenuCaptions::AutoConvertMenu()
{
    return QStringLiteral("自动转换N场");
}

QString TResultMenuCaptions::AutoConvertItem(int count)
{
    return QStringLiteral("转%1场").arg(count);
}
