// A scripted stand-in for the Internet library, linked instead of the real
// one where a test needs failures the network cannot produce on demand (a
// code of 0, 12003 with or without a server text) or must watch the calls.
#pragma once

#include "platform/win/wininet.h"

#include <string>
#include <vector>

struct FakeInternet {
    // Every call, with the arguments that matter, in order.
    std::vector<std::string> calls;

    // What the calls return.
    HINTERNET internet = reinterpret_cast<HINTERNET>(0x100);
    HINTERNET connection = reinterpret_cast<HINTERNET>(0x200);
    HINTERNET request = reinterpret_cast<HINTERNET>(0x300);
    bool sendSucceeds = true;
    DWORD sendError = 0;                 // the last error a failed send leaves
    std::string responseText;            // InternetGetLastResponseInfoA's text
    std::vector<std::string> replyBlocks{""};  // one per read; a read past the last fails
};

// The script and the record; reset before each test.
FakeInternet& Fake();
