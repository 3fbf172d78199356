// Closes that cannot save: the error is shown, the window stays open, the
// files keep what they held, and a close once the fault is gone succeeds.
#include "tests/settings/permissions_enforced.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/unique_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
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

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Links planted in the program's folder by someone who may write there, at
// the settings files' names and at names a save might take for its
// temporary files, each pointing to a file of the user's.
TEST_F(SettingsTest, CloseReplacesPlantedLinksAndLeavesWhatTheyPointToAlone)
{
    const testsupport::UniqueFolder home("velnort-victims");
    const char* const planted[] = {"postinfo.ini", "postmemo.ini", "postinfo.ini.tmp", "postmemo.ini.tmp"};
    for (const char* name : planted) {
        std::ofstream(home.Path() / name) << "the user's own " << name;
        fs::create_symlink(home.Path() / name, PathOf(name));
    }
    Start();
    TakeErrors();
    form->company->SetText("New");
    form->advert->SetText(kNewDescription);

    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(TakeErrors(), Texts{});
    for (const char* name : planted)
        EXPECT_EQ(Contents(home.Path() / name), std::string("the user's own ") + name) << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf("postinfo.ini"))));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf("postmemo.ini"))));
    EXPECT_EQ(ReadFile("postmemo.ini"), kNewDescription);
    EXPECT_EQ(ReadFile("postinfo.ini").substr(0, 5), "New\r\n");
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postinfo.ini.tmp", "postmemo.ini", "postmemo.ini.tmp"}));
}

// The program's folder on a disk that has filled up: a small tmpfs mounted
// over it (the program's own file stays open below).
class FullFolderTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        disk_ = std::make_unique<testsupport::SmallTmpfs>(PathOf(""), 16 * 4096, 16);
        if (!disk_->Mounted())
            GTEST_SKIP() << disk_->Why();
        WriteFile("postinfo.ini", kOldDetails);
        WriteFile("postmemo.ini", kOldDescription);
        Start();
    }
    void TearDown() override
    {
        SettingsTest::TearDown();
        disk_.reset();
    }

    // The contents of the folder besides the files that fill it.
    Texts SettingsFiles() const
    {
        Texts names;
        for (const std::string& name : FolderContents())
            if (name.rfind("filler", 0) != 0)
                names.push_back(name);
        return names;
    }

    std::unique_ptr<testsupport::SmallTmpfs> disk_;
};

TEST_F(FullFolderTest, CloseOfALongerTitleFailsWithTheDisksErrorAndKeepsTheOldFiles)
{
    for (const bool inodesTaken : {false, true}) {
        SCOPED_TRACE(inodesTaken ? "no block and no inode left" : "no block left");
        if (inodesTaken)
            disk_->FillInodes("filler-inode");
        else
            disk_->FillBlocks("filler");
        form->company->SetText(String(std::string(5000, 'x')));

        EXPECT_FALSE(CloseWindow());
        EXPECT_EQ(TakeErrors(), Texts{"I/O error 112."});
        EXPECT_EQ(ReadFile("postinfo.ini"), kOldDetails);
        EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);
        EXPECT_EQ(SettingsFiles(), (Texts{"postinfo.ini", "postmemo.ini"}));
    }
}

// With no inode left the files are written in place, where the user may
// write them; a read-only one is refused as the platform refuses it, and kept.
TEST_F(FullFolderTest, ReadOnlyDetailsFileIsNeitherDeletedNorRewrittenInPlace)
{
    disk_->FillInodes("filler-inode");
    fs::permissions(PathOf("postinfo.ini"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    form->company->SetText("New");
    {
        PermissionsEnforced enforced;
        EXPECT_FALSE(CloseWindow());
        EXPECT_FALSE(CloseWindow());
    }
    EXPECT_EQ(TakeErrors(), (Texts{"File access denied.", "File access denied."}));
    EXPECT_EQ(ReadFile("postinfo.ini"), kOldDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);

    fs::permissions(PathOf("postinfo.ini"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postinfo.ini"), kNewDetails);
}

} // namespace
