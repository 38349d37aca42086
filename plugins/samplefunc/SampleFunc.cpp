// A sample function plug-in: its window shows what it found of the lottery database it was given.
// As a plug-in for tests it opens no window: ShowMain reads the head of the database file, notes
// what it saw and returns, as a real plug-in returns once its window is closed.
//
// Built three ways: with every entry; without SetADOConnStr (SAMPLE_NO_CONN), so ShowMain finds
// no database; without ShowMain (SAMPLE_NO_SHOW). SampleFuncLog tells the calls the host made.

#define LTFUNC_PLUGIN
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/filter/FuncPluginApi.h"

namespace {

    std::string g_database;
    std::string g_log;

    void note(const std::string& call)
    {
        g_log += call;
        g_log += ';';
    }

#ifndef SAMPLE_NO_SHOW
    // Whether the file begins as an SQLite database does.
    bool isDatabase(const std::string& file)
    {
        static const char Magic[] = "SQLite format 3";
        std::FILE* f = file.empty() ? nullptr : std::fopen(file.c_str(), "rb");
        if (!f) {
            return false;
        }
        char head[sizeof Magic] = {};
        const size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        return n == sizeof head && std::memcmp(head, Magic, sizeof Magic) == 0;
    }
#endif

} // namespace

extern "C" {

LTFUNC_EXPORT const char* GetFuncName(void)
{
    return "\xd1\xf9\xc0\xfd\xb9\xa6\xc4\xdc\xb2\xe5\xbc\xfe"; // 样例功能插件
}

LTFUNC_EXPORT const char* GetVersion(void)
{
    return "1.0";
}

LTFUNC_EXPORT const char* GetAuthor(void)
{
    return "\xc0\xbd\xcd\xbe"; // 澜途
}

#ifndef SAMPLE_NO_CONN
LTFUNC_EXPORT int32_t SetADOConnStr(const char* databaseFile)
{
    g_database = databaseFile ? databaseFile : "";
    note("SetADOConnStr(" + g_database + ")");
    return 1;
}
#endif

// Looked up by hosts for older plug-ins, never called.
LTFUNC_EXPORT int32_t SetADOConn(intptr_t)
{
    note("SetADOConn");
    return 0;
}

#ifndef SAMPLE_NO_SHOW
LTFUNC_EXPORT int32_t ShowMain(LtFuncWindow parent)
{
    const bool found = isDatabase(g_database);
    note("ShowMain(" + std::string(parent != 0 ? "window" : "none") + "," + (found ? "database" : "no database") + ")");
    return found ? 1 : 0;
}
#endif

LTFUNC_EXPORT const char* SampleFuncLog(void)
{
    return g_log.c_str();
}

} // extern "C"
