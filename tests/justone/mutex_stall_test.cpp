// Nothing in the mutex folder makes a create wait without end: not a file of
// another kind under a name, not a creator that keeps its turn. Each create
// runs in a probe process, so a create that hangs fails the test in time.
#include "tests/justone/marker_places.h"
#include "tests/justone/probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each probe result is awaited at most this long, so a create that hangs fails the test instead of
// blocking it.
constexpr int probeSeconds = 15;  // well beyond the longest wait a create may take

void MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy writes at most sun_path minus one bytes, leaving the zeroed last byte as terminator; a
    // longer path is cut short.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // The socket file stays after close, which is all the case needs under the lock file's name.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

TEST(MutexStall, SomethingOtherThanAFileUnderTheLockFilesNameIsRefusedAtOnce)
{
    struct Case {
        const char* what;
        const char* file;  // in the mutex folder
        bool needsRoot;
        std::function<void(const std::string& path)> make;
    };
    const std::vector<Case> cases = {
        {"a FIFO at the name's lock file", "app.mutex", false, [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
        {"a FIFO at the creators' lock", "creating.lock", false, [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }},
        {"a socket at the name's lock file", "app.mutex", false, MakeSocket},
        {"a device at the name's lock file", "app.mutex", true,
         [](const std::string& path) { ::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        // A fresh MarkerPlace per case gives the probe the same roots as this process, so nothing
        // left by one case reaches the next.
        const MarkerPlace markers;
        markers.MakeMutexFolder();
        c.make(markers.MutexFolder() + "/" + c.file);
        Probe probe("app", markers.Roots());
        probe.Go();
        EXPECT_EQ(probe.Result(probeSeconds), "failed 6") << "what the create of the probe gave within " << probeSeconds << " s";
        // The probe otherwise keeps its handle until its input ends.
        probe.Kill();
    }
}

TEST(MutexStall, ACreatorThatKeepsItsTurnStopsTheCreateWithinSeconds)
{
    const MarkerPlace markers;
    markers.MakeMutexFolder();
    HeldCreatorsTurn turn(markers.MutexFolder());
    ASSERT_TRUE(turn.Held());

    Probe probe("app", markers.Roots());
    // The clock starts before Go, so waited covers the whole create of the probe.
    const auto start = std::chrono::steady_clock::now();
    probe.Go();
    const std::string result = probe.Result(probeSeconds);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.rfind("failed ", 0), 0u) << "what the create of the probe gave within " << probeSeconds << " s: " << result;
    // At least a second shows that the create waited for the held turn before giving up, rather
    // than failing at once.
    EXPECT_GE(waited, 1s) << "it gave up without waiting for the creator";
    probe.Kill();
}

TEST(MutexStall, ACreatorsShortTurnIsWaitedFor)
{
    const MarkerPlace markers;
    markers.MakeMutexFolder();
    HeldCreatorsTurn turn(markers.MutexFolder());
    ASSERT_TRUE(turn.Held());

    Probe probe("app", markers.Roots());
    probe.Go();
    // The turn is held for 300 ms and then released; the create must wait that out and succeed.
    std::this_thread::sleep_for(300ms);
    turn.Release();
    EXPECT_EQ(probe.Result(probeSeconds), "created");
}

}  // namespace
