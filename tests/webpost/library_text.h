// The Internet library's own message text for an error code, as the poster
// is expected to pass it on.
#pragma once

#include "platform/win/kernel.h"

#include <string>

inline std::string LibraryText(DWORD code)
{
    char text[1025];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE,
                                        reinterpret_cast<LPCVOID>(GetModuleHandleA("WININET.DLL")), code, 0, text,
                                        sizeof text, nullptr);
    return std::string(text, length);
}
