// Drives a mutex_probe process: start it, let it create its mutex under the
// given roots, read what it found, then let it end or kill it.
#pragma once

#include "platform/win/mutex_place.h"

#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class Probe {
public:
    Probe(const std::string& name, const MutexRoots& roots)
    {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::string program = MUTEX_PROBE;
        std::string argument = name;
        MutexRoots where = roots;
        char* argv[] = {program.data(), argument.data(), where.state.data(), where.runtime.data(), where.tmp.data(), nullptr};
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        toProbe_ = input[1];
        fromProbe_ = output[0];
    }
    ~Probe()
    {
        Finish();
        if (fromProbe_ >= 0)
            ::close(fromProbe_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // Lets the probe create its mutex.
    void Go() const { (void)::write(toProbe_, "g", 1); }

    // "created", "existed" or "failed <last error>"; empty when the probe said nothing
    // within `seconds` (it hangs) or ended without a word.
    std::string Result(int seconds = 20) const
    {
        std::string line;
        char c;
        pollfd ready{fromProbe_, POLLIN, 0};
        while (::poll(&ready, 1, seconds * 1000) == 1 && ::read(fromProbe_, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Ends the probe normally; its handle closes as the process ends.
    void Finish()
    {
        if (toProbe_ >= 0) {
            ::close(toProbe_);
            toProbe_ = -1;
        }
        Wait();
    }

    void Kill()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGKILL);
        Wait();
    }

private:
    void Wait()
    {
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int toProbe_ = -1;
    int fromProbe_ = -1;
};
