#include "data/EngineMemory.h"

#include <atomic>
#include <mutex>

#include <sqlcipher/sqlite3.h>

namespace {

    sqlite3_mem_methods g_base{};
    std::atomic<int64_t> g_used{0};
    std::atomic<int64_t> g_limit{0};
    bool g_installed = false;

    bool refused(int64_t more)
    {
        const int64_t limit = g_limit.load(std::memory_order_relaxed);
        return limit > 0 && more > 0 && g_used.load(std::memory_order_relaxed) + more > limit;
    }

    void* countedMalloc(int n)
    {
        if (refused(n)) {
            return nullptr;
        }
        void* p = g_base.xMalloc(n);
        if (p) {
            g_used.fetch_add(g_base.xSize(p), std::memory_order_relaxed);
        }
        return p;
    }

    void countedFree(void* p)
    {
        if (p) {
            g_used.fetch_sub(g_base.xSize(p), std::memory_order_relaxed);
        }
        g_base.xFree(p);
    }

    void* countedRealloc(void* p, int n)
    {
        const int64_t before = p ? g_base.xSize(p) : 0;
        if (refused(int64_t(n) - before)) {
            return nullptr;
        }
        void* q = g_base.xRealloc(p, n);
        if (q) {
            g_used.fetch_add(int64_t(g_base.xSize(q)) - before, std::memory_order_relaxed);
        }
        return q;
    }

    int baseSize(void* p)
    {
        return g_base.xSize(p);
    }

    int baseRoundup(int n)
    {
        return g_base.xRoundup(n);
    }

    int baseInit(void*)
    {
        return g_base.xInit(g_base.pAppData);
    }

    void baseShutdown(void*)
    {
        g_base.xShutdown(g_base.pAppData);
    }

} // namespace

bool EngineMemory::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_base) != SQLITE_OK || !g_base.xMalloc) {
            return;
        }
        static const sqlite3_mem_methods counted = {
            countedMalloc, countedFree, countedRealloc, baseSize, baseRoundup, baseInit, baseShutdown, nullptr};
        g_installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
    });
    return g_installed;
}

int64_t EngineMemory::used()
{
    return g_installed ? g_used.load(std::memory_order_relaxed) : sqlite3_memory_used();
}

int64_t EngineMemory::setHardLimit(int64_t bytes)
{
    return g_limit.exchange(bytes < 0 ? 0 : bytes);
}
