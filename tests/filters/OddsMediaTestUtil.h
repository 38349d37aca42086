#pragma once

// Bets, odds and random settings for the tests of the odds and media kinds.

#include <QString>
#include <QStringList>

#include <array>
#include <random>

#include "engine/model/AChipFunc.h"
#include "engine/model/BetView.h"

namespace OddsMediaTest {

    // A bet from its digits written as text; "#" for a match outside the bet.
    inline TBetView bet(const char* digits)
    {
        TBinChipD d{};
        for (int k = 0; k < 14; ++k) {
            d[size_t(k)] = digits[k] == '#' ? 9 : uint8_t(digits[k] - '0');
        }
        return TBetView::ofDigits(d);
    }

    // Odds of a typical issue: per match home, draw and away.
    inline const std::array<std::array<const char*, 3>, 14> TypicalOdds = {{
        {"1.45", "4.10", "6.50"},
        {"2.10", "3.20", "3.40"},
        {"2.85", "3.05", "2.50"},
        {"1.18", "6.50", "13.00"},
        {"3.60", "3.40", "2.00"},
        {"2.30", "3.10", "3.10"},
        {"1.72", "3.60", "4.60"},
        {"5.50", "4.00", "1.55"},
        {"2.00", "3.30", "3.60"},
        {"2.45", "3.00", "2.90"},
        {"1.30", "5.25", "9.00"},
        {"3.10", "3.25", "2.25"},
        {"1.95", "3.40", "3.75"},
        {"2.60", "3.10", "2.70"},
    }};

    inline QString typicalOddsText()
    {
        QString text;
        for (const auto& m : TypicalOdds) {
            for (const char* v : m) {
                text += QString::fromLatin1(v) + u'#';
            }
        }
        return text;
    }

    // The same odds at every match.
    inline QString flatOddsText(const char* home, const char* draw, const char* away)
    {
        QString text;
        for (int k = 0; k < 14; ++k) {
            text += QStringLiteral("%1#%2#%3#")
                        .arg(QLatin1StringView(home), QLatin1StringView(draw), QLatin1StringView(away));
        }
        return text;
    }

    // Favourites 3, 1, 0 at every match; odds sum 2 a win, 3 a draw, 4 a loss.
    inline const QString Flat = flatOddsText("2.00", "3.00", "4.00");

    // Random single bets, now and then with matches outside the bet.
    class Bets
    {
    public:
        explicit Bets(uint32_t seed)
            : m_rng(seed)
        {
        }

        TBetView single(int outsideOneIn = 8)
        {
            static constexpr uint8_t Digits[3] = {0, 1, 3};
            TBinChipD d{};
            const bool holes = pick(outsideOneIn) == 0;
            for (auto& x : d) {
                x = holes && pick(4) == 0 ? 9 : Digits[pick(3)];
            }
            return TBetView::ofDigits(d);
        }

        // A compound line: every match any non-empty set of outcomes, or none.
        TBinChipF chip(int emptyOneIn = 10)
        {
            static constexpr uint8_t Masks[7] = {1, 2, 8, 3, 9, 10, 11};
            TBinChipF m{};
            for (auto& x : m) {
                x = pick(emptyOneIn) == 0 ? 0 : Masks[pick(7)];
            }
            return m;
        }

        int pick(int n)
        {
            return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng));
        }

    private:
        std::mt19937 m_rng;
    };

} // namespace OddsMediaTest
