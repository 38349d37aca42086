// Default options of the sanitizer runtime, built into every program of a sanitizer or fuzz build;
// ASAN_OPTIONS still overrides them.
//
// The runtimes of GCC 12 and clang 14 guess the bounds of a library's thread-local block (a library
// loaded with dlopen, such as libjpeg under Qt's jpeg plug-in) from the block's address: one that
// lies 16 bytes past a page boundary is taken for a glibc 2.19 block, and the two words before it,
// which are the allocator's chunk header, are read as its start and length. The leak check's tracer
// then scans a range of about 32 GiB from a small address and dies on a fault. Whether a block lands
// there depends only on how many small allocations came before it, which changes with the
// environment, the installed packages and the threads' timing, so the crash came and went from
// machine to machine. Without the interception the leak check still scans every thread's static
// thread-local storage, and takes what the dynamic linker allocated (the dynamic blocks among it) as
// reachable, so nothing a library's thread-local variable holds is reported and nothing of ours
// escapes the check.

extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
