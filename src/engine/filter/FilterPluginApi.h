#pragma once

/*
 * Binary interface of filter plug-ins.
 *
 * A filter plug-in is a shared object in the program folder's "Com/Flt/" that exports some of the
 * C functions below under exactly these names. The host looks each one up when it loads the
 * library; a missing function is simply not called.
 *
 * - Texts are zero-terminated strings in the GBK code page. A bet is the compact bet text: one
 *   character per match ("3", "1", "0", or "#" for a match outside the bet).
 * - A text that the plug-in returns must stay valid until the plug-in's next call; the host copies
 *   it at once. Texts and buffers that the host passes are valid during the call only.
 * - The host calls one loaded module from one thread at a time. When the same library serves
 *   several filters of a plan, each filter gets a private copy of the library, so a plug-in may keep
 *   its settings in global variables.
 * - Nothing may unwind out of an exported function: no C++ exception, no longjmp.
 * - Truth values are int: 0 false, anything else true.
 *
 * A library exporting FltExecute is of the newer kind. Otherwise ZcExecute, ZcDebug, ZcOpen and
 * ZcPrepare are used. GetFilterStr and SetFilterStr serve both kinds.
 *
 * Order of calls:
 * - after loading: SetFltStatFunc;
 * - editing: FltSetTeamVs, SetZc9Selected, SetFilterStr, FltOpen (ZcOpen), and GetFilterStr when
 *   the user confirmed;
 * - before a run: SetZc9Selected, SetFilterStr, FltPrepare (ZcPrepare);
 * - per bet: FltSetBChipF (or FltSetBChipD when FltSetBChipF is missing), then FltExecute; older
 *   libraries get ZcExecute only;
 * - explaining a bet: FltSetBChipF or FltSetBChipD, then FltDebug; older libraries ZcDebug.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define LTFLT_EXPORT __declspec(dllexport)
#else
#define LTFLT_EXPORT __attribute__((visibility("default")))
#endif

/* The host's main window as the native window id of the platform (the X11 window id under X11),
 * for use as the parent of the plug-in's settings window; 0 when there is none. */
typedef uintptr_t LtFltWindow;

/* The check result that FltDebug fills. The plug-in reports each condition through AddItem (verdict
 * 0: the condition holds, 1: it fails, other values: it fails beyond the tolerance), may give a
 * free explanation through SetText, and sets Errors and SupErrors. Pass host back unchanged. */
typedef struct LtFltDebugResult
{
    void* host;
    void (*AddItem)(void* host, const char* caption, const char* value, int verdict);
    void (*SetText)(void* host, const char* text);
    int Errors;
    int SupErrors;
} LtFltDebugResult;

/* Opens the host's filter assistant on the statistic itemName with the parameter text params and
 * returns the range the user chose ("min~max"), or "" when cancelled. Valid until the next call.
 * Call it only from within FltOpen or ZcOpen. */
typedef const char* (*LtFltStatFunc)(const char* itemName, const char* params, int helpContext);

/* Newer kind. */
typedef int (*LtFltExecuteFunc)(const char* bet);
typedef void (*LtFltDebugFunc)(LtFltDebugResult* result, const char* bet, int showAll);
typedef int (*LtFltOpenFunc)(LtFltWindow parent);
typedef int (*LtFltPrepareFunc)(void);
/* The 14 mask bytes of the current bet (outcome 0 = 1, 1 = 2, 3 = 8, 0 = match outside the bet). */
typedef void (*LtFltSetBChipFFunc)(const unsigned char* line);
/* The 14 digits of the current bet (0, 1 or 3; 9 for a match outside the bet). */
typedef void (*LtFltSetBChipDFunc)(const unsigned char* bet);
/* 14 lines, each "home VS visitor" followed by CR LF. */
typedef void (*LtFltSetTeamVsFunc)(const char* fixtures);
typedef void (*LtSetFltStatFuncFunc)(LtFltStatFunc callback);
/* 14 characters, "Y" for a match in use, "n" for one that is not. */
typedef void (*LtSetZc9SelectedFunc)(const char* matchMask);

/* Both kinds. */
typedef const char* (*LtGetFilterStrFunc)(void);
typedef void (*LtSetFilterStrFunc)(const char* settings);

/* Older kind. */
typedef int (*LtZcExecuteFunc)(const char* bet);
typedef const char* (*LtZcDebugFunc)(const char* bet, int showAll);
typedef int (*LtZcOpenFunc)(LtFltWindow parent);
typedef int (*LtZcPrepareFunc)(void);

/* Descriptions shown by the plug-in manager: GetFilterName, GetVersion, GetAuthor. */
typedef const char* (*LtGetTextFunc)(void);

#ifdef LTFLT_PLUGIN
/* The exports, declared for plug-ins (define LTFLT_PLUGIN before including this header). */
LTFLT_EXPORT int FltExecute(const char* bet);
LTFLT_EXPORT void FltDebug(LtFltDebugResult* result, const char* bet, int showAll);
LTFLT_EXPORT int FltOpen(LtFltWindow parent);
LTFLT_EXPORT int FltPrepare(void);
LTFLT_EXPORT const char* GetFilterStr(void);
LTFLT_EXPORT void SetFilterStr(const char* settings);
LTFLT_EXPORT void FltSetBChipF(const unsigned char* line);
LTFLT_EXPORT void FltSetBChipD(const unsigned char* bet);
LTFLT_EXPORT void FltSetTeamVs(const char* fixtures);
LTFLT_EXPORT void SetFltStatFunc(LtFltStatFunc callback);
LTFLT_EXPORT void SetZc9Selected(const char* matchMask);
LTFLT_EXPORT int ZcExecute(const char* bet);
LTFLT_EXPORT const char* ZcDebug(const char* bet, int showAll);
LTFLT_EXPORT int ZcOpen(LtFltWindow parent);
LTFLT_EXPORT int ZcPrepare(void);
LTFLT_EXPORT const char* GetFilterName(void);
LTFLT_EXPORT const char* GetVersion(void);
LTFLT_EXPORT const char* GetAuthor(void);
#endif

#ifdef __cplusplus
}
#endif
