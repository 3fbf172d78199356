/*
 * Stands in for a few kernel calls. The last error is kept per thread. GetModuleHandleA knows only
 * the Internet library, under a fixed handle value. FormatMessageA accepts just that handle, looks
 * up the message text, converts it from UTF-8 to code page 936 and copies it with its terminating
 * zero.
 */
#include "platform/win/kernel.h"

#include "platform/win/wininet_messages.h"

#include <iconv.h>
#include <strings.h>

#include <cstring>
#include <string>

namespace {

// thread_local, so each thread keeps its own last error.
thread_local DWORD lastError = 0;

// The one module the program asks for by name. Any nonzero value would do;
// this one is easy to spot in a debugger.
constexpr HMODULE wininetModule = 0x77A00000;

// Message texts are kept in UTF-8 and handed out in code page 936.
std::string ToCp936(const char* utf8)
{
    iconv_t cd = iconv_open("CP936", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string();
    // Each character needs at most as many code page 936 bytes as twice its UTF-8 bytes, so this
    // size always suffices; the extra byte leaves room.
    std::string out(std::strlen(utf8) * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8);
    std::size_t inLeft = std::strlen(utf8);
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A character that code page 936 lacks fails the whole conversion, and the empty result is
    // reported as an unknown message.
    if (rc == static_cast<std::size_t>(-1))
        return std::string();
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD code)
{
    lastError = code;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (moduleName && strcasecmp(moduleName, "WININET.DLL") == 0)
        return wininetModule;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/,
                     LPSTR buffer, DWORD size, void* /*arguments*/)
{
    if (flags != FORMAT_MESSAGE_FROM_HMODULE || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (reinterpret_cast<HMODULE>(source) != wininetModule) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const char* text = WinInetMessageText(messageId);
    if (!text) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    const std::string message = ToCp936(text);
    if (message.empty()) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // The buffer must also hold the zero: a 40-byte text needs a size of at least 41.
    if (message.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, message.c_str(), message.size() + 1);
    return static_cast<DWORD>(message.size());
}
