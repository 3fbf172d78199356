// Closes as a user without administrator rights meets them: in a folder the
// user may write, each file is replaced by a new one written whole; in a
// folder the user may not write, settings files the user may write are
// written in place, so the window still closes.
#include "tests/settings/settings_fixture.h"

#include <filesystem>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PlainUserTest : public SettingsTest {
protected:
    void SetUp() override
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "running as root, and the unprivileged user \"nobody\" could not be taken on "
                            "(no such user, or the temporary folder is closed to other users)";
        SettingsTest::SetUp();
    }

    // Starts with both files holding old details, and edits them.
    void StartAndEdit(bool withFiles)
    {
        if (withFiles) {
            WriteFile("postinfo.ini", kOldDetails);
            WriteFile("postmemo.ini", kOldDescription);
        }
        Start();
        form->company->SetText("New");
        form->advert->SetText(kNewDescription);
    }

    ino_t Inode(const std::string& name) const
    {
        struct stat info {};
        EXPECT_EQ(::stat(PathOf(name).c_str(), &info), 0) << name;
        return info.st_ino;
    }

    void SetWritable(const std::string& path, bool writable) const
    {
        const bool folder = fs::is_directory(path);
        const fs::perms read = folder ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_read;
        fs::permissions(path, writable ? read | fs::perms::owner_write : read);
    }
};

TEST_F(PlainUserTest, InAWritableFolderEachFileIsReplacedByANewOne)
{
    StartAndEdit(true);
    const ino_t details = Inode("postinfo.ini");
    const ino_t description = Inode("postmemo.ini");

    EXPECT_TRUE(CloseWindow());
    EXPECT_EQ(TakeErrors(), Texts{});
    EXPECT_EQ(ReadFile("postinfo.ini"), kNewDetails);
    EXPECT_EQ(ReadFile("postmemo.ini"), kNewDescription);
    EXPECT_NE(Inode("postinfo.ini"), details);
    EXPECT_NE(Inode("postmemo.ini"), description);
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postmemo.ini"}));
}

// Folders in the way of the names a save might take for its temporary files
// do not make it rewrite, or delete, a file the user may not write.
TEST_F(PlainUserTest, ReadOnlyDetailsFileIsKeptWhateverBlocksTheTemporaryNames)
{
    StartAndEdit(true);
    fs::create_directory(PathOf("postinfo.ini.tmp"));
    fs::create_directory(PathOf("postmemo.ini.tmp"));
    SetWritable(PathOf("postinfo.ini"), false);
    const ino_t details = Inode("postinfo.ini");

    EXPECT_FALSE(CloseWindow());
    EXPECT_FALSE(CloseWindow());
    EXPECT_EQ(TakeErrors(), (Texts{"File access denied.", "File access denied."}));
    EXPECT_EQ(ReadFile("postinfo.ini"), kOldDetails);
    EXPECT_EQ(Inode("postinfo.ini"), details);
    EXPECT_EQ(ReadFile("postmemo.ini"), kOldDescription);
    EXPECT_EQ(FolderContents(), (Texts{"postinfo.ini", "postinfo.ini.tmp", "postmemo.ini", "postmemo.ini.tmp"}));
}

enum class Outcome { Closes, AccessDenied, CannotCreateDescription };

// A folder the user may not write, with some of the files in it read-only
// or missing.
struct ReadOnlyFolderCase {
    const char* what;
    bool withFiles;
    const char* readOnlyFile;  // or null
    Outcome outcome;           // of every close
    const char* detailsAfter;      // null: no file
    const char* descriptionAfter;  // null: no file
};

void PrintTo(const ReadOnlyFolderCase& c, std::ostream* out)
{
    *out << c.what;
}

class ReadOnlyFolderTest : public PlainUserTest, public testing::WithParamInterface<ReadOnlyFolderCase> {};

TEST_P(ReadOnlyFolderTest, CloseWritesTheFilesInPlaceWhereAllowed)
{
    const ReadOnlyFolderCase& c = GetParam();
    StartAndEdit(c.withFiles);
    if (c.readOnlyFile)
        SetWritable(PathOf(c.readOnlyFile), false);
    SetWritable(PathOf("."), false);

    if (c.outcome == Outcome::Closes) {
        EXPECT_TRUE(CloseWindow());
        EXPECT_EQ(TakeErrors(), Texts{});
    } else {
        const std::string error = c.outcome == Outcome::AccessDenied
                                      ? "File access denied."
                                      : "Cannot create file " + PathOf("postmemo.ini") + ".";
        EXPECT_FALSE(CloseWindow());
        EXPECT_FALSE(CloseWindow());
        EXPECT_EQ(TakeErrors(), (Texts{error, error}));
    }
    for (const auto& [name, expected] : {std::pair{"postinfo.ini", c.detailsAfter}, {"postmemo.ini", c.descriptionAfter}}) {
        if (expected)
            EXPECT_EQ(ReadFile(name), expected) << name;
        else
            EXPECT_FALSE(Exists(name)) << name;
    }

    const Texts files = c.withFiles ? Texts{"postinfo.ini", "postmemo.ini"} : Texts{};
    EXPECT_EQ(FolderContents(), files);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyFolderTest,
    testing::Values(
        ReadOnlyFolderCase{"both files writable", true, nullptr, Outcome::Closes, kNewDetails, kNewDescription},
        ReadOnlyFolderCase{"no files yet", false, nullptr, Outcome::AccessDenied, nullptr, nullptr},
        ReadOnlyFolderCase{"postinfo.ini read-only", true, "postinfo.ini", Outcome::AccessDenied, kOldDetails,
                           kOldDescription},
        ReadOnlyFolderCase{"postmemo.ini read-only", true, "postmemo.ini", Outcome::CannotCreateDescription,
                           kNewDetails, kOldDescription}));

} // namespace
