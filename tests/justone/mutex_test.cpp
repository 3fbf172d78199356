/*
 * Checks the CreateMutexA and CloseHandle layer. A name counts as new when the last error is 0,
 * and as existing (ERROR_ALREADY_EXISTS) while any handle to it is open, in this process or
 * another. Each test works under the folder its markers field gives, where the layer keeps a
 * velnort-mutex folder of regular files, one per name. Probe processes started with
 * markers.Roots() create the same names from outside. They show existence across processes,
 * release on normal exit or kill, no handle inheritance, and a single creator among copies that
 * start together.
 */
#include "platform/win/mutex.h"
#include "tests/justone/marker_places.h"
#include "tests/justone/probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

class MutexTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each test gets its own MarkerPlace; Folder,
    // LockFile and Roots point the tests and the probes at the places it names.
    MarkerPlace markers;

    // Creates the mutex and tells whether it existed; the handle stays open.
    DWORD Create(const std::string& name, HANDLE* handle = nullptr)
    {
        // A nonzero seed means a returned 0 proves the call itself cleared the error rather than
        // leaving an earlier 0 in place.
        SetLastError(12345);
        const HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
        const DWORD error = GetLastError();
        // A null handle fails the test but does not stop it, so the caller still gets the error
        // code to check.
        EXPECT_NE(h, 0u) << name;
        if (handle)
            *handle = h;
        return error;
    }
};

TEST_F(MutexTest, NewNameIsCreatedAndASecondCreateFindsIt)
{
    SetLastError(ERROR_ALREADY_EXISTS);  // a stale code must not leak through
    const HANDLE first = CreateMutexA(nullptr, FALSE, "velnort");
    ASSERT_NE(first, 0u);
    // The result must be 0, not the seeded ERROR_ALREADY_EXISTS: a call that creates the mutex has
    // to clear the last error.
    EXPECT_EQ(GetLastError(), 0u);

    const HANDLE second = CreateMutexA(nullptr, FALSE, "velnort");
    ASSERT_NE(second, 0u);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Two opens of one name give distinct handles, so each can be closed on its own.
    EXPECT_NE(first, second);
}

TEST_F(MutexTest, ExistsUntilTheLastHandleCloses)
{
    HANDLE a, b, c;
    EXPECT_EQ(Create("app", &a), 0u);
    EXPECT_EQ(Create("app", &b), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_EQ(Create("app", &c), ERROR_ALREADY_EXISTS);  // b still holds it
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_TRUE(CloseHandle(c));
    // Only once a, b and c are all closed does the name count as new again.
    EXPECT_EQ(Create("app"), 0u);
}

TEST_F(MutexTest, NamesAreCaseSensitive)
{
    EXPECT_EQ(Create("Velnort.exe"), 0u);
    EXPECT_EQ(Create("velnort.exe"), 0u);
    EXPECT_EQ(Create("VELNORT.EXE"), 0u);
    // The three spellings are three separate names; this fourth call repeats the second one
    // exactly.
    EXPECT_EQ(Create("velnort.exe"), ERROR_ALREADY_EXISTS);
}

TEST_F(MutexTest, EveryNameStaysInsideTheMutexFolderAndKeepsItsIdentity)
{
    // Path separators, dot names, percent signs, a backslash, a blank, a leading dash, a wildcard,
    // a newline and non-UTF-8 bytes must each map to an object of its own.
    const std::vector<std::string> names = {
        "../escape", "..", ".", "a/b", "/", "%2F", "%", "back\\slash", "with space",
        "\xC3\xFB\xD7\xD6.exe",  // a CP936 name
        "Global\\velnort", "-rf", "*", "line\nbreak",
    };
    for (const std::string& name : names)
        EXPECT_EQ(Create(name), 0u) << name;
    // Each name is its own object: all exist now, none aliased another.
    for (const std::string& name : names)
        EXPECT_EQ(Create(name), ERROR_ALREADY_EXISTS) << name;

    namespace fs = std::filesystem;
    std::vector<std::string> top;
    for (const auto& entry : fs::directory_iterator(markers.Folder()))
        top.push_back(entry.path().filename().string());
    // Exactly one entry may sit at the top of the folder, so no name such as ../escape wrote a
    // file beside velnort-mutex.
    EXPECT_EQ(top, std::vector<std::string>{"velnort-mutex"});
    // Every entry below must be a regular file, so no name such as a/b or .. turned into a
    // subfolder.
    for (const auto& entry : fs::recursive_directory_iterator(markers.Folder() + "/velnort-mutex"))
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
}

TEST_F(MutexTest, MutexFolderIsPrivate)
{
    EXPECT_EQ(Create("app"), 0u);
    struct stat info {};
    ASSERT_EQ(::stat((markers.Folder() + "/velnort-mutex").c_str(), &info), 0);
    // 077 masks the read, write and execute bits of group and others; all six must be clear.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(MutexTest, UnusableNamesGiveNoHandle)
{
    struct Case {
        const char* what;
        std::string name;
    };
    // 300 characters is longer than the 255-byte file name limit of common Linux file systems.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"too long for a file name", std::string(300, 'x')},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateMutexA(nullptr, FALSE, c.name.c_str()), 0u) << c.what;
        EXPECT_NE(GetLastError(), 0u) << c.what;
        // A failure must carry a real error code, and not the one that reports success on an
        // existing name.
        EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS) << c.what;
    }
    SetLastError(0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, nullptr), 0u);
    EXPECT_NE(GetLastError(), 0u);
}

TEST_F(MutexTest, NameBorneByAnotherKindOfObjectGivesNoHandle)
{
    EXPECT_EQ(Create("warmup"), 0u);  // makes the mutex folder
    // A folder standing where the lock file of "taken" would go makes that name unusable as a
    // mutex.
    std::filesystem::create_directory(markers.LockFile("taken"));
    SetLastError(0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "taken"), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(MutexTest, CloseHandleRefusesUnknownAndClosedHandles)
{
    HANDLE h;
    Create("app", &h);
    EXPECT_TRUE(CloseHandle(h));
    SetLastError(0);
    // A second close of the same handle fails with ERROR_INVALID_HANDLE, and handle 0 is refused
    // as well.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(0));
}

TEST_F(MutexTest, AnotherProcessSeesTheMutexWhileAHandleIsOpen)
{
    HANDLE h;
    Create("shared", &h);
    {
        // The block scope runs Probe's destructor, which ends the process, before this process
        // closes h.
        Probe probe("shared", markers.Roots());
        probe.Go();
        EXPECT_EQ(probe.Result(), "existed");
    }
    CloseHandle(h);

    // With no handle left open anywhere, the probe creates the mutex anew; because holder stays
    // alive to the end of the test, this process then sees the name as existing.
    Probe holder("shared", markers.Roots());
    holder.Go();
    EXPECT_EQ(holder.Result(), "created");
    EXPECT_EQ(Create("shared"), ERROR_ALREADY_EXISTS);
}

TEST_F(MutexTest, EndedOrKilledHolderLeavesNoName)
{
    // One round ends the holder by closing its input and the other by SIGKILL; in both, the name
    // must be free once the process has been reaped.
    for (const bool kill : {false, true}) {
        Probe holder("holder", markers.Roots());
        holder.Go();
        ASSERT_EQ(holder.Result(), "created");
        kill ? holder.Kill() : holder.Finish();
        HANDLE h;
        EXPECT_EQ(Create("holder", &h), 0u) << (kill ? "killed" : "ended");
        CloseHandle(h);
    }
}

TEST_F(MutexTest, StartedProgramsDoNotInheritTheHandle)
{
    HANDLE h;
    Create("parent", &h);
    // Had the child inherited h, the name would stay held after the CloseHandle below, and the
    // create on the next lines would report existence.
    Probe child("unrelated", markers.Roots());  // started while the handle is open
    child.Go();
    ASSERT_EQ(child.Result(), "created");  // it runs: its start is complete
    CloseHandle(h);
    EXPECT_EQ(Create("parent"), 0u);
    child.Finish();
}

TEST_F(MutexTest, OfCopiesStartingTogetherExactlyOneCreates)
{
    constexpr int copies = 8;
    // Five rounds, each with a fresh name, so a race that passes once by chance is less likely to
    // hide a failure.
    for (int round = 0; round < 5; ++round) {
        const std::string name = "race" + std::to_string(round);
        std::vector<std::unique_ptr<Probe>> probes;
        for (int i = 0; i < copies; ++i)
            probes.push_back(std::make_unique<Probe>(name, markers.Roots()));
        // All eight processes are spawned first and only then released with Go, so their creates
        // run as close together as the pipes allow.
        for (const auto& probe : probes)
            probe->Go();
        int created = 0, existed = 0;
        for (const auto& probe : probes) {
            const std::string result = probe->Result();
            created += result == "created";
            existed += result == "existed";
        }
        // Exactly one creator and seven that found the mutex existing; an empty or failed result
        // counts as neither.
        EXPECT_EQ(created, 1) << "round " << round;
        EXPECT_EQ(existed, copies - 1) << "round " << round;
    }
}

}  // namespace
