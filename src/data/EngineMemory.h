#pragma once

// The database engine's heap, counted as it allocates, with a hard limit past which an allocation
// is refused (the statement then fails for lack of memory). This engine's own limit is only soft:
// it gives back caches but lets a single step allocate as much as it asks for.

#include <cstdint>

namespace EngineMemory {

    // Puts the counting allocator under the engine; done once, before the engine's first use.
    // False when the engine was set up already: then there is no hard limit, and a script run's
    // memory is seen only between its steps.
    bool install();

    // The bytes the engine holds, as counted here.
    int64_t used();

    // Allocations that would take the engine past bytes are refused; 0 for no limit. Returns the
    // limit it replaces. Any thread; the limit holds for every connection of the program.
    int64_t setHardLimit(int64_t bytes);

} // namespace EngineMemory
