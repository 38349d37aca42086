#pragma once

// The captions of the result menu that follow the number of selected matches n, and the items of
// "自动转换N场".

#include <QString>

class TResultMenuCaptions
{
public:
    TResultMenuCaptions() = delete;

    // The shrink items of "投注结果缩水", k from 1 to ShrinkItemCount.
    static constexpr int ShrinkItemCount = 10;
    // Item k is shown only while k is below n.
    static bool ShrinkItemVisible(int k, int n);
    // "中%d保%d缩水" with n and n - k.
    static QString ShrinkItem(int k, int n);
    // The captions before the first count is known: with 14 matches.
    static QString DesignShrinkItem(int k);
    // The items of "自由缩水", k from 1 to 3: "中N保N-k缩水".
    static QString FreeShrinkItem(int k);
    // "14场转%d场结果" with n; with 9 when n is not 1 to 13.
    static QString ConvertItem(int n);
    // "%d注校验选注" with 2 × n.
    static QString ValidateItem(int n);

    // "自动转换N场" holds one item per match count from 8 down to 1, "转" + count + "场".
    static constexpr int AutoConvertMax = 8;
    static QString AutoConvertMenu();
    static QString AutoConvertItem(int count);
};
