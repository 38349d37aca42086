#include "engine/CurrentBet.h"

#include <cstring>

#include "engine/CurLotDef.h"

namespace {

    // Longest item "(0123)" for every match, and the terminating zero.
    constexpr int TextCapacity = 6 * CurLotDef::MatchCount + 1;

    struct TextCache
    {
        TBinChipF masks{};
        bool valid = false;
        int length = 0;
        char text[TextCapacity] = {};
    };

    thread_local TextCache t_cache;

} // namespace

QLatin1StringView CompactTextOf(const TBetView& view)
{
    TextCache& c = t_cache;
    if (!c.valid || c.masks != view.masks) {
        int n = 0;
        for (uint8_t mask : view.masks) {
            const char* item = CurLotDef::CompactItems[mask & 0x0F];
            const size_t len = std::strlen(item);
            std::memcpy(c.text + n, item, len);
            n += int(len);
        }
        c.text[n] = '\0';
        c.length = n;
        c.masks = view.masks;
        c.valid = true;
    }
    return QLatin1StringView(c.text, c.length);
}
