#pragma once

// Small helpers of the filter kind tests: bets from texts and prepared filters.

#include <QString>
#include <QStringList>

#include <memory>

#include "engine/filter/Filter.h"
#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"

#include <gtest/gtest.h>

// A bet from a bet text: "33000000000000", "3(01)#1", a shorter text leaves the rest outside.
inline TBetView betOf(const QString& text)
{
    TBinChipF m{};
    TAChipFunc::TextToMasks(QStringView(text), m);
    return TBetView::of(m);
}

inline TBinChipD digitsOf(const QString& text)
{
    return betOf(text).digits;
}

// A filter of the kind with the settings lines, parsed and prepared; check ok() before testing.
template <typename T> std::unique_ptr<T> preparedKind(const QStringList& lines, bool* ok = nullptr)
{
    auto f = std::make_unique<T>();
    f->Settings = lines.join(QStringLiteral("\r\n"));
    const bool prepared = f->ParseAndPrepare();
    if (ok) {
        *ok = prepared;
    } else {
        EXPECT_TRUE(prepared) << qPrintable(f->Settings);
    }
    return f;
}
