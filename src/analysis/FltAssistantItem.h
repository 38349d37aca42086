#pragma once

// What the filter assistant computes around a statistic item: the texts that name the item, the
// answer it offers from the range of the values, how it reads the media parameters, and the drawn
// issues it lists beside the chart.

#include <QString>

#include <cstdint>
#include <vector>

#include "engine/base/Currency.h"

// One drawn issue of the assistant's list.
struct TAssistantIssue
{
    QString issue;
    QString result;
    int64_t bonus1 = 0;
};
using TAssistantIssues = std::vector<TAssistantIssue>;

class TFltAssistantItem
{
public:
    TFltAssistantItem() = delete;

    // The media comparison items, which widen the range to the oldest issue.
    static constexpr int MediaHitItem = 623;
    static constexpr int MediaPairItem = 625;
    // The item whose answer is a summary sentence.
    static constexpr int FeatureItem = 633;
    // The items counted over the selected matches against media tips.
    static constexpr int AverageHitItem = 632;
    static constexpr int MediaAverageItem = 855;

    // name "(" parameter ")": what the assistant was asked.
    static QString ItemText(const QString& name, const QString& param);
    // The caption of the chart and the page: items 632 and 855 name the number of selected
    // matches and what is compared; any other item is its ItemText.
    static QString Caption(int statId, const QString& name, const QString& param, int selectedMatches);
    // min "~" max in the shortest decimal form ("3~11", "7.8~11.2"); empty when no issue had a
    // value (min above max), since a reversed band would remove every bet.
    static QString RangeText(Currency min, Currency max);

    // Item 623: the media before the first "|" and at most 500 characters after it.
    static void SplitMediaPair(const QString& param, QString& media1, QString& media2);
    // Item 625: 1 when the parameter begins with "TC", 2 with "DC" (either letter case), else 0;
    // the two media are read from its fourth character on as for 623.
    static int PairKind(const QString& param);
    static void SplitPairParam(const QString& param, QString& media1, QString& media2);

    // The drawn issues from start to end (both included), newest first. False with the reason in
    // error when they could not be read.
    static bool DrawnIssues(const QString& start, const QString& end, TAssistantIssues& rows, QString* error);
};
