/*
 * Builds the compact text of a bet by joining one table item per match into a fixed buffer owned
 * by the calling thread, and reuses it while the masks stay equal. The returned view points into
 * that buffer, so the next rebuild overwrites it.
 */
#include "engine/model/CompactText.h"

#include <array>
#include <cstring>
#include <string>

#include "engine/model/CurLotDef.h"

namespace {

    // Longest item "(0123)" for every match, and the terminating zero.
    constexpr int TextCapacity = 6 * CurLotDef::MatchCount + 1;

    struct TextCache
    {
        TBinChipF masks{};
        // Needed because the masks start as zeros: without it, a first bet of all-zero masks would
        // match and get an empty text instead of 14 "#".
        bool valid = false;
        int length = 0;
        char text[TextCapacity] = {};
    };

    thread_local TextCache t_cache;

    constexpr auto ItemLengths = [] {
        std::array<uint8_t, 16> n{};
        for (size_t i = 0; i < n.size(); ++i) {
            n[i] = uint8_t(std::char_traits<char>::length(CurLotDef::CompactItems[i]));
        }
        return n;
    }();

} // namespace

QLatin1StringView CompactTextOf(const TBetView& view)
{
    TextCache& c = t_cache;
    if (!c.valid || c.masks != view.masks) {
        int n = 0;
        for (uint8_t mask : view.masks) {
            // Keeps the index within the 16 items; mask 11 gives "(013)", 5 characters.
            const unsigned item = mask & 0x0F;
            std::memcpy(c.text + n, CurLotDef::CompactItems[item], ItemLengths[item]);
            n += ItemLengths[item];
        }
        c.text[n] = '\0';
        c.length = n;
        c.masks = view.masks;
        c.valid = true;
    }
    return QLatin1StringView(c.text, c.length);
}
