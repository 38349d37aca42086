// The filter kinds: a kind's settings text prepared, then its test, its test without an early stop
// and its explanation on a few bets, which must agree on every verdict.
//
// Input: byte 0 picks the kind (its place in the registry's table, modulo the number of kinds),
// byte 1 the bets beside the fixed ones, the rest is the settings text (GBK).

#include <array>

#include "FuzzContext.h"
#include "FuzzFilterSources.h"
#include "engine/base/Gbk.h"
#include "engine/filter/Filter.h"
#include "engine/model/BetView.h"
#include "filters/shared/FilterKinds.h"

namespace {

    TBetView betOf(const char* text)
    {
        TBinChipD d{};
        for (size_t k = 0; k < d.size(); ++k) {
            d[k] = text[k] == '#' ? 9 : uint8_t(text[k] - '0');
        }
        return TBetView::ofDigits(d);
    }

    // Bets of every outcome at every match, a few outside the bet, and two from the seed.
    std::array<TBetView, 8> betsOf(uint8_t seed)
    {
        std::array<TBetView, 8> bets{betOf("31031031031031"),
                                     betOf("33333333333333"),
                                     betOf("00000000000000"),
                                     betOf("11111111111111"),
                                     betOf("3#1#0#3#1#0#31"),
                                     betOf("13013013013013")};
        for (int j = 0; j < 2; ++j) {
            TBinChipD d{};
            for (size_t k = 0; k < d.size(); ++k) {
                constexpr uint8_t Digits[3] = {0, 1, 3};
                d[k] = Digits[(seed * (k + 7 + j) + k * k + j) % 3];
            }
            bets[size_t(6 + j)] = TBetView::ofDigits(d);
        }
        return bets;
    }

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::init(argc, argv);
    fuzz::installFilterSources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const auto kinds = TFilterKinds::All();
    const TFilterKind& kind = kinds[data[0] % kinds.size()];
    const std::unique_ptr<TFilter> f = kind.Class.Make();
    f->Settings = Gbk::decode(QByteArrayView(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    const QString settings = f->Settings;
    if (!f->ParseAndPrepare()) {
        return 0;
    }
    for (const TBetView& b : betsOf(data[1])) {
        const int run = f->CountErrors(b);
        const int all = f->CountAllErrors(b);
        const TDebugResult r = f->DebugWithTolerance(b, true);
        // Counts capped at one are the same whichever way they are taken; an uncapped count (the
        // common filter's, whose strict rows stop at a count above every tolerance) has the same
        // verdict.
        const bool exact = f->CapAtOne;
        if ((run > 0) != (all > 0) || (exact && run != all)) {
            fuzz::fail("the test and the test without an early stop disagree:", kind.KindName() + u'\n' + settings);
        }
        if ((r.Total > 0) != (run > 0) || (exact && r.Total != run)) {
            fuzz::fail("the explanation disagrees with the test:", kind.KindName() + u'\n' + settings);
        }
        if (r.FilterName != f->Name) {
            fuzz::fail("the explanation names another filter:", kind.KindName());
        }
    }
    return 0;
}
