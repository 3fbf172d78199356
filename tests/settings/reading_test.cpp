// Start-up with settings files that are odd, broken or unreadable.
#include "tests/settings/permissions_enforced.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/blocking_call_limit.h"

#include <filesystem>
#include <ostream>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The first four details lines, each ended by CR LF. Tests append the fifth line, the category.
const char* const kFourLines = "Title\r\nhttp://a.cn/\r\na@a.cn\r\nLi\r\n";

// One category case: the fifth line, the row expected, that row's text and the error box text.
struct FifthLine {
    const char* line;
    int itemIndex;
    const char* shown;  // UTF-8
    const char* error;  // none when the line converts
};

// Names each case in test output by its fifth line alone.
void PrintTo(const FifthLine& c, std::ostream* out)
{
    *out << "fifth line '" << c.line << "'";
}

class FifthLineTest : public SettingsTest, public testing::WithParamInterface<FifthLine> {};

TEST_P(FifthLineTest, ChoosesTheCategoryOrReportsTheConversion)
{
    const FifthLine& c = GetParam();
    WriteFile("postinfo.ini", std::string(kFourLines) + c.line + "\r\n");
    WriteFile("postmemo.ini", "kept");
    Start();

    // A null error means no box may show.
    EXPECT_EQ(TakeErrors(), c.error ? Texts{c.error} : Texts{});
    EXPECT_EQ(form->company->Text().bytes(), "Title");
    EXPECT_EQ(form->website->Text().bytes(), "http://a.cn/");
    EXPECT_EQ(form->email->Text().bytes(), "a@a.cn");
    EXPECT_EQ(form->name->Text().bytes(), "Li");
    EXPECT_EQ(form->kind->ItemIndex(), c.itemIndex);
    // Gbk turns the expected UTF-8 into code page 936 to match the box's bytes. No row leaves the
    // box empty.
    EXPECT_EQ(form->kind->Text().bytes(), Gbk(c.shown));
    EXPECT_EQ(form->advert->Text().bytes(), "kept");
}

// Traces: " 7" reads as 7, but "7 " is refused. "$A" is hexadecimal for row 10. "99" lies beyond
// the rows and, like "-1", leaves none chosen. A refused line shows its error and selects row 0,
// while the four lines above are still restored.
INSTANTIATE_TEST_SUITE_P(
    Lines, FifthLineTest,
    testing::Values(FifthLine{"7", 7, "邮政电信", nullptr}, FifthLine{" 7", 7, "邮政电信", nullptr},
                    FifthLine{"$A", 10, "电子及电气", nullptr}, FifthLine{"24", 24, "交通及运输", nullptr},
                    FifthLine{"-1", -1, "", nullptr}, FifthLine{"99", -1, "", nullptr},
                    FifthLine{"7 ", 0, "广告传播", "'7 ' is not a valid integer value."},
                    FifthLine{"abc", 0, "广告传播", "'abc' is not a valid integer value."},
                    FifthLine{"", 0, "广告传播", "'' is not a valid integer value."}));

// Without a fifth line the conversion of '' fails. Earlier boxes are emptied, and the description
// file is still read.
TEST_F(SettingsTest, EmptyDetailsFileEmptiesTheBoxesAndReportsTheMissingCategory)
{
    WriteFile("postinfo.ini", "");
    WriteFile("postmemo.ini", "kept");
    Start();

    EXPECT_EQ(TakeErrors(), Texts{"'' is not a valid integer value."});
    EXPECT_EQ(form->company->Text().bytes(), "");
    EXPECT_EQ(form->website->Text().bytes(), "");
    EXPECT_EQ(form->email->Text().bytes(), "");
    EXPECT_EQ(form->name->Text().bytes(), "");
    EXPECT_EQ(form->kind->ItemIndex(), 0);
    EXPECT_EQ(form->advert->Text().bytes(), "kept");
}

// Left empty, the description would be saved empty over the file at the
// next close and lost.
TEST_F(SettingsTest, DescriptionSurvivesABadFifthLineAndTheNextClose)
{
    // The description holds CR LF and code page 936 bytes, so the file round trip is exact.
    const std::string description = Gbk("网站描述") + "\r\nsecond line";
    WriteFile("postinfo.ini", std::string(kFourLines) + "abc\r\n");
    WriteFile("postmemo.ini", description);
    Start();
    EXPECT_EQ(TakeErrors(), Texts{"'abc' is not a valid integer value."});
    EXPECT_EQ(form->advert->Text().bytes(), description);

    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(ReadFile("postmemo.ini"), description);
    // The refused fifth line is saved as 0, the row shown after the error.
    EXPECT_EQ(ReadFile("postinfo.ini"), std::string(kFourLines) + "0\r\n");
}

// Which of the two files is stripped of all permissions.
struct Unreadable {
    bool details;
    bool description;
};

void PrintTo(const Unreadable& c, std::ostream* out)
{
    *out << (c.details ? "details unreadable" : "details readable") << ", "
         << (c.description ? "description unreadable" : "description readable");
}

class UnreadableTest : public SettingsTest, public testing::WithParamInterface<Unreadable> {};

// The first error is the one shown; whatever can be read is restored.
TEST_P(UnreadableTest, ReportsTheFirstErrorAndRestoresTheRest)
{
    WriteFile("postinfo.ini", std::string(kFourLines) + "5\r\n");
    WriteFile("postmemo.ini", "kept");
    if (GetParam().details)
        fs::permissions(PathOf("postinfo.ini"), fs::perms::none);
    if (GetParam().description)
        fs::permissions(PathOf("postmemo.ini"), fs::perms::none);
    {
        // Without this, a root test run would read the files despite perms::none.
        PermissionsEnforced enforced;
        Start();
    }

    const std::string error = GetParam().details ? "File access denied." : "Cannot open file " + PathOf("postmemo.ini") + ".";
    EXPECT_EQ(TakeErrors(), Texts{error});
    EXPECT_EQ(form->company->Text().bytes(), GetParam().details ? "" : "Title");
    EXPECT_EQ(form->website->Text().bytes(), GetParam().details ? "http://" : "http://a.cn/");
    EXPECT_EQ(form->kind->ItemIndex(), GetParam().details ? 0 : 5);
    // The description is restored whether the details file reads or not.
    EXPECT_EQ(form->advert->Text().bytes(), GetParam().description ? "" : "kept");
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableTest,
                         testing::Values(Unreadable{true, false}, Unreadable{false, true}, Unreadable{true, true}));

// Something other than a file in place of a settings file: a FIFO, which
// would hold the start until someone writes into it, or a link to a device
// that never ends.
enum class Odd { Fifo, EndlessDevice };

// Which settings file is replaced, and by what.
struct OddSettingsFile {
    const char* name;
    Odd odd;
};

void PrintTo(const OddSettingsFile& c, std::ostream* out)
{
    *out << c.name << (c.odd == Odd::Fifo ? " a FIFO" : " a link to /dev/zero");
}

class OddFileTest : public SettingsTest, public testing::WithParamInterface<OddSettingsFile> {};

TEST_P(OddFileTest, CannotBeOpenedAndIsReplacedAtTheNextClose)
{
    const OddSettingsFile& c = GetParam();
    const bool details = std::string(c.name) == "postinfo.ini";
    WriteFile("postinfo.ini", std::string(kFourLines) + "5\r\n");
    WriteFile("postmemo.ini", "kept");
    // The written file is removed so the FIFO or link can take its name. mkfifo fails on an
    // existing name.
    fs::remove(PathOf(c.name));
    if (c.odd == Odd::Fifo)
        ASSERT_EQ(::mkfifo(PathOf(c.name).c_str(), 0644), 0);
    else
        fs::create_symlink("/dev/zero", PathOf(c.name));
    {
        testsupport::BlockingCallLimit limit("the start with " + testing::PrintToString(c));
        Start();
    }

    const std::string error = details ? "File access denied." : "Cannot open file " + PathOf("postmemo.ini") + ".";
    EXPECT_EQ(TakeErrors(), Texts{error});
    EXPECT_EQ(form->company->Text().bytes(), details ? "" : "Title");
    EXPECT_EQ(form->kind->ItemIndex(), details ? 0 : 5);
    // An odd details file still lets the description be read, while an odd description file leaves
    // its box empty.
    EXPECT_EQ(form->advert->Text().bytes(), details ? "kept" : "");

    ASSERT_TRUE(CloseWindow());
    EXPECT_EQ(TakeErrors(), Texts{});
    // symlink_status does not follow links, so this checks that the close put a regular file in
    // place of the FIFO or link.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf(c.name))));
    // Odd details save the defaults. The other file is saved back with what was read.
    EXPECT_EQ(ReadFile("postinfo.ini"), details ? "\r\nhttp://\r\n\r\n\r\n0\r\n" : std::string(kFourLines) + "5\r\n");
    EXPECT_EQ(ReadFile("postmemo.ini"), details ? "kept" : "");
}

INSTANTIATE_TEST_SUITE_P(Files, OddFileTest,
                         testing::Values(OddSettingsFile{"postinfo.ini", Odd::Fifo},
                                         OddSettingsFile{"postmemo.ini", Odd::Fifo},
                                         OddSettingsFile{"postinfo.ini", Odd::EndlessDevice},
                                         OddSettingsFile{"postmemo.ini", Odd::EndlessDevice}));

} // namespace
