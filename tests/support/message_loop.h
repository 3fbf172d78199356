// Waiting in tests for what arrives through the message loop.
#pragma once

#include "platform/vcl/forms.h"

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// Runs the message loop until `done` holds; false when `timeout` passes first.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace testsupport
