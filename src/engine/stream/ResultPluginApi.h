#pragma once

/*
 * Binary interface of result plug-ins (the function plug-ins of the result menu).
 *
 * A result plug-in is a shared object in the program folder's "Com/Func/" that exports RunApp under
 * exactly this name. The host writes the current result list to a binary bet file (a 32-byte
 * header of little-endian 32-bit values: total bets, record count, record size 14, compound count,
 * then 16 zero bytes; then one 14-byte line of outcome masks per record, all single bets), calls
 * RunApp with the file's name and its main window, and reads the file back as the new result list
 * when the call returns. A file the plug-in leaves unreadable keeps the list as it was.
 *
 * - The file name is a zero-terminated string in the GBK code page, valid during the call only.
 * - The window is the native id of the host's main window (0 when there is none).
 * - RunApp is called on the host's main thread and may show windows of its own; nothing may unwind
 *   out of it.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*LtRunAppFunc)(const char* fileName, uintptr_t window);

#ifdef __cplusplus
}
#endif
