// Which code of the Internet library stands for a libcurl transfer that
// failed: always one that the library's message table has a text for, so a
// failure is never reported without one.
#pragma once

#include "platform/win/windows.h"

#include <curl/curl.h>

// `osErrno`: the system's error of the socket call that failed, if any;
// `headersDone`: whether the reply's status line and headers had all come.
// `bodyTooLarge`: the transfer was stopped because the body outgrew its bound.
DWORD InternetCodeForCurl(CURLcode result, long osErrno, bool headersDone, bool bodyTooLarge);
