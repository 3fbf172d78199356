// A limit for a call that must not block (opening what may be a FIFO): when
// the call has not returned in time, the test program says what hung and
// ends at once, instead of waiting for the test's time-out.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace testsupport {

class BlockingCallLimit {
public:
    explicit BlockingCallLimit(const std::string& what, unsigned seconds = 10)
    {
        std::snprintf(Message(), kMessageSize, "FAILED: %s did not return within %u s\n", what.c_str(), seconds);
        struct sigaction action {};
        action.sa_handler = [](int) {
            (void)::write(STDERR_FILENO, Message(), std::strlen(Message()));
            ::_exit(1);
        };
        ::sigaction(SIGALRM, &action, &saved_);
        ::alarm(seconds);
    }
    ~BlockingCallLimit()
    {
        ::alarm(0);
        ::sigaction(SIGALRM, &saved_, nullptr);
    }
    BlockingCallLimit(const BlockingCallLimit&) = delete;
    BlockingCallLimit& operator=(const BlockingCallLimit&) = delete;

private:
    static constexpr std::size_t kMessageSize = 256;
    // Written before the alarm is set, read by the signal handler only.
    static char* Message()
    {
        static char message[kMessageSize];
        return message;
    }

    struct sigaction saved_ {};
};

}  // namespace testsupport
