// The operating-system types the program's calls use, with the sizes the
// program relies on (32-bit code: handles and pointers in records are 4 bytes
// where a record's layout matters, see the shell's notification record).
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;

// Handles are opaque numbers; 0 is "no handle".
using HANDLE = std::uintptr_t;
using HWND = std::uintptr_t;
using HMODULE = std::uintptr_t;
using HINSTANCE = std::uintptr_t;
using HICON = std::uintptr_t;
using HMENU = std::uintptr_t;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Show commands, shared by ShowWindow and ShellExecuteA.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

struct POINT {
    LONG x;
    LONG y;
};

// A window message as a method of an object receives it.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

// The last-error code of the calling thread.
DWORD GetLastError();
void SetLastError(DWORD code);
