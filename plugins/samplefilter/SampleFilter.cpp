// A sample filter plug-in: keeps a bet when the number of matches with one outcome, among the
// matches in use, lies in a range. Settings "d:min-max", for example "3:4-9" (4 to 9 wins).
//
// Built three ways: the newer kind; the newer kind without FltSetBChipF and FltOpen
// (SAMPLE_NO_BCHIPF), which gets the digit form of each bet; and the older kind (SAMPLE_OLD_KIND).
// The settings "throw" make the test raise, to show what the host does with a faulty plug-in.
// SampleCallLog tells which calls the host made, SampleSetOpenAnswer scripts the settings window.

#define LTFLT_PLUGIN
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/filter/FilterPluginApi.h"

namespace {

    constexpr int Matches = 14;

    std::string g_settings;
    int g_digit = -1;
    int g_min = 0;
    int g_max = 0;
    std::string g_mask(Matches, 'Y');
    std::string g_log;
    LtFltStatFunc g_stat = nullptr;
    int g_openAccept = 0;
    std::string g_openSettings;
#ifndef SAMPLE_OLD_KIND
    unsigned char g_bet[Matches] = {};
    bool g_haveBet = false;
#else
    std::string g_text;
#endif

    void note(const std::string& call)
    {
        g_log += call;
        g_log += ';';
    }

    bool readNumber(const std::string& s, size_t& i, int& value)
    {
        const size_t start = i;
        value = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 3) {
            value = value * 10 + (s[i] - '0');
            ++i;
        }
        return i > start;
    }

    void parseSettings()
    {
        g_digit = -1;
        const std::string& s = g_settings;
        if (s.size() < 5 || (s[0] != '0' && s[0] != '1' && s[0] != '3') || s[1] != ':') {
            return;
        }
        size_t i = 2;
        int lo = 0;
        int hi = 0;
        if (!readNumber(s, i, lo) || i >= s.size() || s[i] != '-') {
            return;
        }
        ++i;
        if (!readNumber(s, i, hi) || i != s.size()) {
            return;
        }
        g_digit = s[0] - '0';
        g_min = lo;
        g_max = hi;
    }

    bool inUse(int k)
    {
        return k < int(g_mask.size()) && g_mask[size_t(k)] == 'Y';
    }

    // The count from the bet text: one character per match.
    int countText(const char* bet)
    {
        int n = 0;
        for (int k = 0; k < Matches && bet && bet[k]; ++k) {
            if (inUse(k) && bet[k] == char('0' + g_digit)) {
                ++n;
            }
        }
        return n;
    }

#ifndef SAMPLE_OLD_KIND
    int digitOf(unsigned char value)
    {
#ifdef SAMPLE_NO_BCHIPF
        return value;
#else
        switch (value) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 8:
            return 3;
        default:
            return 9;
        }
#endif
    }

    // The count from the form that the host handed over before the test.
    int countHanded()
    {
        int n = 0;
        for (int k = 0; k < Matches; ++k) {
            if (inUse(k) && digitOf(g_bet[k]) == g_digit) {
                ++n;
            }
        }
        return n;
    }

    // 0 or 1 error; 100 when the host did not hand over the bet it asks about.
    int judge(const char* bet, int& count)
    {
        if (g_settings == "throw") {
            throw std::runtime_error("sample failure");
        }
        count = countText(bet);
        if (!g_haveBet || countHanded() != count) {
            return 100;
        }
        return (count >= g_min && count <= g_max) ? 0 : 1;
    }
#endif

    const char* caption()
    {
        switch (g_digit) {
        case 3:
            return "\xca\xa4\xb3\xa1\xca\xfd"; // 胜场数
        case 1:
            return "\xc6\xbd\xb3\xa1\xca\xfd"; // 平场数
        default:
            return "\xb8\xba\xb3\xa1\xca\xfd"; // 负场数
        }
    }

#if !defined(SAMPLE_NO_BCHIPF) || defined(SAMPLE_OLD_KIND)
    int open()
    {
        if (g_stat) {
            const char* range = g_stat(caption(), "", 0);
            note(std::string("Stat=") + (range ? range : "(null)"));
        }
        if (g_openAccept) {
            g_settings = g_openSettings;
            parseSettings();
        }
        return g_openAccept;
    }
#endif

} // namespace

extern "C" {

LTFLT_EXPORT const char* GetFilterName(void)
{
    return "\xd1\xf9\xc0\xfd\xb9\xfd\xc2\xcb\xb2\xe5\xbc\xfe"; // 样例过滤插件
}

LTFLT_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

LTFLT_EXPORT const char* GetAuthor(void)
{
    return "\xc0\xbd\xcd\xbe"; // 澜途
}

LTFLT_EXPORT const char* GetFilterStr(void)
{
    note("GetFilterStr");
    return g_settings.c_str();
}

LTFLT_EXPORT void SetFilterStr(const char* settings)
{
    g_settings = settings ? settings : "";
    note("SetFilterStr(" + g_settings + ")");
    parseSettings();
}

#ifndef SAMPLE_OLD_KIND

LTFLT_EXPORT int FltExecute(const char* bet)
{
    int count = 0;
    return judge(bet, count);
}

LTFLT_EXPORT void FltDebug(LtFltDebugResult* result, const char* bet, int showAll)
{
    int count = 0;
    const int errors = judge(bet, count);
    result->AddItem(result->host, caption(), std::to_string(count).c_str(), errors);
    if (showAll) {
        // 场数范围：
        result->SetText(result->host, ("\xb3\xa1\xca\xfd\xb7\xb6\xce\xa7\xa3\xba" + g_settings).c_str());
    }
    result->Errors = errors;
    result->SupErrors = 0;
}

#ifndef SAMPLE_NO_BCHIPF
LTFLT_EXPORT int FltOpen(LtFltWindow parent)
{
    note("FltOpen(" + std::string(parent ? "parent" : "none") + ")");
    return open();
}

LTFLT_EXPORT void FltSetBChipF(const unsigned char* line)
{
    std::memcpy(g_bet, line, Matches);
    g_haveBet = true;
}
#endif

LTFLT_EXPORT void FltSetBChipD(const unsigned char* bet)
{
    std::memcpy(g_bet, bet, Matches);
    g_haveBet = true;
}

LTFLT_EXPORT int FltPrepare(void)
{
    note("FltPrepare");
    return g_digit >= 0 || g_settings == "throw";
}

LTFLT_EXPORT void FltSetTeamVs(const char* fixtures)
{
    const std::string all = fixtures ? fixtures : "";
    note("FltSetTeamVs(" + all.substr(0, all.find('\r')) + ")");
}

LTFLT_EXPORT void SetFltStatFunc(LtFltStatFunc callback)
{
    note("SetFltStatFunc");
    g_stat = callback;
}

LTFLT_EXPORT void SetZc9Selected(const char* matchMask)
{
    g_mask = matchMask ? matchMask : "";
    note("SetZc9Selected(" + g_mask + ")");
}

// Never used while FltExecute exists.
LTFLT_EXPORT int ZcExecute(const char*)
{
    return 77;
}

#else

LTFLT_EXPORT int ZcExecute(const char* bet)
{
    const int count = countText(bet);
    return (count >= g_min && count <= g_max) ? 0 : 1;
}

LTFLT_EXPORT const char* ZcDebug(const char* bet, int)
{
    g_text = std::string(caption()) + "=" + std::to_string(countText(bet));
    return g_text.c_str();
}

LTFLT_EXPORT int ZcOpen(LtFltWindow parent)
{
    note("ZcOpen(" + std::string(parent ? "parent" : "none") + ")");
    return open();
}

LTFLT_EXPORT int ZcPrepare(void)
{
    note("ZcPrepare");
    return g_digit >= 0;
}

#endif

LTFLT_EXPORT const char* SampleCallLog(void)
{
    return g_log.c_str();
}

LTFLT_EXPORT void SampleClearLog(void)
{
    g_log.clear();
}

LTFLT_EXPORT void SampleSetOpenAnswer(int accept, const char* settings)
{
    g_openAccept = accept;
    g_openSettings = settings ? settings : "";
}

} // extern "C"
