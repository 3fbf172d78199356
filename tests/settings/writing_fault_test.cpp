// Closes that cannot save: the error is shown, the window stays open, the
// files keep what they held, and a close once the fault is gone succeeds.
#include "tests/settings/permissions_enforced.h"
#include "tests/settings/settings_fixture.h"

#include <filesystem>
#include <ostream>

#include <signal.h>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

enum class Fault { ReadOnlyDetails, ReadOnlyDescription };

void PrintTo(Fault fault, std::ostream* out)
{
    switch (fault) {
    case Fault::ReadOnlyDetails: *out << "read-only postinfo.ini"; break;
    case Fault::ReadOnlyDescription: *out << "read-only postmemo.ini"; break;
    }
}

class WriteFaultTest : public SettingsTest, public testing::WithParamInterface<Fault> {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        WriteFile("postinfo.ini", kOldDetails);
        WriteFile("postmemo.ini", kOldDescription);
        Start();
        form->company->SetText("New");
        form->advert->SetText(kNewDescription);
    }

    void SetFault(bool on)
    {
        const std::string path = PathOf(GetParam() == Fault::ReadOnlyDetails ? "postinfo.ini" : "postmemo.ini");
        fs::permissions(path, on ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
    }
};

TEST_P(WriteFaultTest, EveryCloseShowsTheErrorUntilTheFaultIsGone)
{
    const bool descriptionFault = GetParam() == Fault::ReadOnlyDescription;
    const std::string error = descriptionFault ? "Cannot create file " + PathOf("postmemo.ini") + "." : "File access denied.";

    SetFault(true);
    {
        PermissionsEnforced enforced;
        EXPECT_FALSE(CloseWindow());
        EXPECT_FALSE(CloseWindow());
    }
    EXPECT_EQ(TakeErrors(), (Texts{error, error}));
    // The details file is whole before the description is tried.
    EXPECT_EQ(ReadFile("postinfo.ini"), descriptionFault ? kNewDetails : kOldDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);

    SetFault(false);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(ReadFile("postinfo.ini"), kNewDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kNewDescription);
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postmemo.ini"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         testing::Values(Fault::ReadOnlyDetails, Fault::ReadOnlyDescription));

// A full disk as this process meets it: no file may grow past a few bytes.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, savedSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    sighandler_t savedSignal_ = SIG_DFL;
};

TEST_F(SettingsTest, WriteFailingPartWayLeavesTheOldFilesWhole)
{
    WriteFile("postinfo.ini", kOldDetails);
    WriteFile("postmemo.ini", kOldDescription);
    Start();

    form->company->SetText(String(std::string(300, 'x')));
    {
        FullDisk full(64);
        EXPECT_FALSE(CloseWindow());
    }
    const Texts errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("I/O error ", 0), 0u) << errors[0];
    EXPECT_EQ(ReadFile("postinfo.ini"), kOldDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postmemo.ini"}));

    form->company->SetText("New");
    form->advert->SetText(String(std::string(300, 'y')));
    {
        FullDisk full(64);
        EXPECT_FALSE(CloseWindow());
    }
    EXPECT_EQ(TakeErrors(), Texts{"Stream write error."});
    EXPECT_EQ(ReadFile("postinfo.ini"), kNewDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postmemo.ini"}));
}

} // namespace
