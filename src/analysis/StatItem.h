#pragma once

// Statistic items: an id and a parameter text, turned into one number per drawn issue. The ids
// are the filter-kind codes of TLotFunc::NameToCode, so a filter editor can ask for the history of
// exactly the quantity its condition limits; 501 with an indicator name is the plain indicator.

#include <QString>

#include <optional>

#include "data/MediaFunc.h"
#include "engine/base/Currency.h"
#include "engine/model/ChipTypes.h"
#include "engine/model/LotFuncBase.h"

// A parameter text read for its item.
struct TStatParam
{
    // The parameter as given; items 623, 625, 634 and 855 use it as it is.
    QString text;
    // An indicator code; for item 637 the source of the choices (1 media tips, 0 odds favourites).
    int code = 0;
    // The text before and after the separator of the item.
    QString namePart;
    QString valuePart;
    TMatchFlags flagsA{};
    TMatchFlags flagsB{};
    // Items 801 and 802: flag k stands for k matches right.
    THitFlags flagsC{};
    // Item 601: bit d for digit d.
    uint8_t digitSet = 0;
    // Item 622: 0 the plain result, 1 odd/even classes, 2 big/small classes; and how many issues
    // back the compared result lies.
    int featureMode = 0;
    int issueOffset = 0;
    // Item 633: the feature pattern; item 637: the flag text of the choices.
    QString pattern;
    // Item 632.
    TArrBinChipF bets;
};

// One drawn issue as the value function sees it: the result cut to the selected matches.
struct TStatDraw
{
    QString issue;
    // "#" at the matches outside the match mask.
    QString result;
    TBinChipF masks{};
    // 9 at the matches outside the match mask.
    TBinChipD digits{};

    // matchMask: 14 "Y"/"n", "Y" for a selected match.
    static TStatDraw Make(const QString& issue, const QString& result, const QString& matchMask);
};

class TStatItem
{
public:
    TStatItem() = delete;

    // False, with the message to show in error, when a number of the parameter cannot be read.
    static bool ParseParam(int id, const QString& text, TStatParam& param, QString* error);
    // The item's value for one drawn issue; nothing when the issue has no value for it (no odds,
    // no tips, no stored statistics, ...). An id without a rule is 0 for every issue.
    static std::optional<Currency> Value(int id, const TStatParam& param, const TStatDraw& draw);
    // The indicator names of the two trend items every statistics window has: the number of odd
    // outcomes (3, 1) and of big ones (3) of a result.
    static const QString& OddCountName();
    static const QString& BigCountName();
    // Items whose values are averages: their histograms count tenths.
    static bool CountsTenths(int id);
};
