// A result plug-in for tests: keeps the bets whose first match is a home win ("3") and rewrites the
// file with its counts.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/stream/ResultPluginApi.h"

namespace {

    // Bytes 0 to 31 stand before the first record, and a shorter file is left as it is.
    constexpr int HeaderSize = 32;
    constexpr int LineSize = 14;
    constexpr uint8_t HomeWin = 8;

    void put32(unsigned char* p, uint32_t v)
    {
        // Lowest byte first, whatever the machine's own order: 300 is stored as 44, 1, 0, 0.
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<unsigned char>(v >> (8 * i));
        }
    }

} // namespace

extern "C" __attribute__((visibility("default"))) void RunApp(const char* fileName, uintptr_t)
{
    std::FILE* in = std::fopen(fileName, "rb");
    if (!in) {
        return;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    std::fclose(in);
    if (bytes.size() < size_t(HeaderSize)) {
        return;
    }
    // The whole head is copied, so bytes 16 to 31 pass through unchanged; only the first four
    // 32-bit fields are set below.
    std::vector<unsigned char> out(bytes.begin(), bytes.begin() + HeaderSize);
    uint32_t kept = 0;
    // An incomplete last record is dropped: in a file of 65 bytes, records start at 32 and 46, and
    // the 5 bytes from 60 are not read.
    for (size_t at = HeaderSize; at + LineSize <= bytes.size(); at += LineSize) {
        // The whole byte is compared, so a value with further bits set, such as 12, does not
        // match.
        if (bytes[at] == HomeWin) {
            out.insert(out.end(), bytes.begin() + long(at), bytes.begin() + long(at + LineSize));
            ++kept;
        }
    }
    put32(out.data(), kept);
    put32(out.data() + 4, kept);
    put32(out.data() + 8, LineSize);
    put32(out.data() + 12, 0);
    std::FILE* file = std::fopen(fileName, "wb");
    if (!file) {
        return;
    }
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}
