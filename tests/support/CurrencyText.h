#pragma once

#include <QString>

#include "engine/base/Currency.h"

namespace TestCurrency {

    // An amount written as the tests' tables write it; the text is always a valid amount.
    inline Currency c(const char* text)
    {
        return *Currency::parse(QString::fromLatin1(text));
    }

} // namespace TestCurrency
