// The kernel calls the program makes besides the named mutex: the module of
// the Internet library and message formatting from its message table.
// GetLastError / SetLastError are declared in windows.h and live here too.
#pragma once

#include "platform/win/windows.h"

// Formats from the message table of the module given as the source.
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;

// System error codes this layer sets.
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

// The handle of a loaded module by its file name (letters in any case).
// Only the Internet library, "WININET.DLL", is known; any other name gives 0
// with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// With FORMAT_MESSAGE_FROM_HMODULE and the Internet library's module as the
// source: copies the message for `messageId` (code page 936 text ending with
// CR LF, zero-terminated) into `buffer` of `size` bytes and returns its
// length without the zero. Returns 0 and sets the last error when the module,
// the flags or the code are unknown or the buffer is too small. Inserts are
// not used by any of the messages, so `arguments` is ignored.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                     LPSTR buffer, DWORD size, void* arguments);
