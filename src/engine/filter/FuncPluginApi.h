#pragma once

/*
 * Binary interface of function plug-ins.
 *
 * A function plug-in is a shared object in the program folder's "Com/Func/" that adds a tool of
 * its own working on the program's lottery database (for example a match information browser).
 * It is registered in the section "功能插件" of "lantu.ini" (the plug-in manager reads its
 * descriptions) and started from the main window's menu. The host looks up the C functions below
 * under exactly these names; a missing function is simply not called.
 *
 * Order of calls, all on the host's main thread, for one use of the plug-in:
 * 1. the library is loaded (only from inside "Com/Func/");
 * 2. SetADOConnStr with the lottery database;
 * 3. ShowMain with the host's main window;
 * 4. the library is unloaded right after ShowMain returns. A plug-in keeps nothing across uses.
 *
 * - SetADOConnStr receives the full path of the lottery database file (an SQLite file) in the
 *   file system's encoding, as open() takes it; the host never hands out the database password.
 *   The text is valid during the call only: keep a copy.
 * - ShowMain shows the plug-in's main window owned by the given window and returns only once the
 *   user has closed it. The window is the native window id of the host's main window (a Qt WId:
 *   the X11 window id under X11), 0 when there is none.
 * - SetADOConn is looked up for older plug-ins but never called.
 * - Results are the plug-in's own; the host does not act on them.
 * - Nothing may unwind out of an exported function: no C++ exception, no longjmp.
 * - The descriptions GetFuncName, GetVersion and GetAuthor return zero-terminated texts in the GBK
 *   code page that stay valid until the library is unloaded; the plug-in manager shows them.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define LTFUNC_EXPORT __declspec(dllexport)
#else
#define LTFUNC_EXPORT __attribute__((visibility("default")))
#endif

/* The host's main window as a native window id (WId). */
typedef uintptr_t LtFuncWindow;

typedef int32_t (*LtSetADOConnStrFunc)(const char* databaseFile);
typedef int32_t (*LtShowMainFunc)(LtFuncWindow parent);
typedef const char* (*LtGetFuncTextFunc)(void);

#ifdef LTFUNC_PLUGIN
/* The exports, declared for plug-ins (define LTFUNC_PLUGIN before including this header). */
LTFUNC_EXPORT int32_t SetADOConnStr(const char* databaseFile);
LTFUNC_EXPORT int32_t ShowMain(LtFuncWindow parent);
LTFUNC_EXPORT const char* GetFuncName(void);
LTFUNC_EXPORT const char* GetVersion(void);
LTFUNC_EXPORT const char* GetAuthor(void);
#endif

#ifdef __cplusplus
}
#endif
