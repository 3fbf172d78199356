// The message table of the Internet library: its texts for its own error codes.
#pragma once

#include "platform/win/windows.h"

// The UTF-8 text for `code`, ending with CR LF as message tables do, or
// nullptr when the table has no message for it.
const char* WinInetMessageText(DWORD code);
