// A library with one thread-local pointer, loaded at run time by the leak check's test: as for any
// library loaded with dlopen, each thread's block of its thread-local storage is allocated on the
// thread's first use of it.

namespace {
    thread_local void* held = nullptr;
}

// The thread's slot; the first call on a thread allocates the thread's block, which begins there.
extern "C" __attribute__((visibility("default"))) void** lantu_held_slot()
{
    return &held;
}
