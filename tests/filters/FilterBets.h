#pragma once

// Bets and prepared filters for the tests of the filter kinds.

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/filter/Filter.h"
#include "engine/model/BetView.h"
#include "engine/model/ChipTypes.h"

namespace FilterBets {

    // The bet of 3s at every match.
    inline const QString Threes = QStringLiteral("33333333333333");

    // A single bet from 14 characters "3", "1", "0", "#" (outside the bet).
    inline TBetView bet(const QString& text)
    {
        TBinChipD d;
        d.fill(9);
        for (int k = 0; k < 14 && k < text.size(); ++k) {
            const QChar c = text[k];
            d[size_t(k)] = c == u'3' ? 3 : c == u'1' ? 1 : c == u'0' ? 0 : 9;
        }
        return TBetView::ofDigits(d);
    }

    // The bet's text as the filter list writes a single bet: "#" outside it.
    inline QString text(const TBetView& b)
    {
        QString s(14, u'#');
        for (int k = 0; k < 14; ++k) {
            if (b.digits[size_t(k)] <= 3) {
                s[k] = QChar(u'0' + b.digits[size_t(k)]);
            }
        }
        return s;
    }

    // Random single bets; about one in `outsideOneIn` of them leaves some matches outside.
    inline std::vector<TBetView> randomBets(uint32_t seed, int count, int outsideOneIn = 3)
    {
        std::mt19937 rng(seed);
        static constexpr uint8_t Digits[3] = {0, 1, 3};
        std::vector<TBetView> bets;
        bets.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            const bool gaps = rng() % uint32_t(outsideOneIn) == 0;
            TBinChipD d;
            for (uint8_t& x : d) {
                x = gaps && rng() % 3 == 0 ? 9 : Digits[rng() % 3];
            }
            bets.push_back(TBetView::ofDigits(d));
        }
        return bets;
    }

    // A random 14-character text of the given characters.
    inline QString randomText(std::mt19937& rng, const char* chars, int length = 14)
    {
        const int n = int(std::char_traits<char>::length(chars));
        QString s;
        for (int i = 0; i < length; ++i) {
            s.append(QChar(chars[rng() % uint32_t(n)]));
        }
        return s;
    }

    // A filter of kind T with the settings, parsed and prepared.
    template <typename T> struct Prepared
    {
        explicit Prepared(const QString& settings)
        {
            f.Settings = settings;
            ok = f.ParseAndPrepare();
        }
        T f;
        bool ok = false;
    };

} // namespace FilterBets
