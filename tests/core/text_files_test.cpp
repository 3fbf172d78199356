/*
 * Tests the file layer: TextFile with its open, read, write and close calls and its EInOutError
 * codes, whole-file reads and writes with their stream errors, TStringList loading and saving, and
 * FileExists and DeleteFile. It also checks how saves handle symbolic links, permissions, a
 * device, a FIFO, a nearly full disk and files that are not regular. Each test works in its own
 * TempFolder. Save tests run through both writers, TextFile and WriteWholeFile, via the Save
 * helper. SmallTmpfs tests are skipped where the small file system cannot be mounted.
 */
#include "platform/vcl/classes.h"
#include "platform/vcl/sysutils.h"
#include "platform/vcl/textfile.h"
#include "temp_folder.h"
#include "tests/support/blocking_call_limit.h"
#include "tests/support/small_tmpfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Returns the EInOutError code the operation raised, or 0 if it completed. Exceptions of any other
// type pass through.
Integer IoErrorCode(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const EInOutError& e) {
        return e.ErrorCode();
    }
    return 0;
}

TEST(TextFile, WritesLinesWithCrLfAndReadsThemBackByteExact)
{
    TempFolder folder;
    const String name(folder / "postinfo.ini");
    // Built with an explicit length so that the zero byte is kept.
    const String withZero("a\0b", 3);
    const String gbk("\xD6\xD0\xCE\xC4");
    {
        TextFile file;
        file.Assign(name);
        file.Rewrite();
        file.WriteLine(withZero);
        file.WriteLine("");
        file.Write(gbk);
        file.Write("x");
        file.WriteLine("");
        file.Close();
    }
    // WriteLine adds CR LF and Write adds nothing, so the GBK bytes and "x" share the third line.
    // Every byte, the zero included, reaches the file unchanged.
    EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), "a\0b\r\n\r\n\xD6\xD0\xCE\xC4x\r\n"s);

    TextFile file;
    file.Assign(name);
    file.Reset();
    EXPECT_EQ(file.ReadLine(), withZero);
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(file.ReadLine(), gbk + "x");
    EXPECT_TRUE(file.Eof());
    file.Close();
}

TEST(TextFile, ReadsLinesEndedByCrLfOrLfAndGivesEmptyLinesPastTheEnd)
{
    TempFolder folder;
    // LF and CRLF end a line but a lone CR does not, and the text ends without any line end.
    TempFolder::Write(folder / "lines.txt", "one\ntwo\r\nthree\rstill three\n\nlast");
    TextFile file;
    file.Assign(String(folder / "lines.txt"));
    file.Reset();
    EXPECT_EQ(file.ReadLine(), "one");
    EXPECT_EQ(file.ReadLine(), "two");
    EXPECT_EQ(file.ReadLine(), "three\rstill three");
    EXPECT_EQ(file.ReadLine(), "");
    // Data is still left before "last" is read, so Eof is false even though only one line remains.
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "last");
    EXPECT_TRUE(file.Eof());
    // Reading past the end gives empty lines, not an error.
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(file.ReadLine(), "");
    file.Close();
}

TEST(TextFile, RewriteEmptiesAnExistingFile)
{
    TempFolder folder;
    TempFolder::Write(folder / "old.txt", "old content that is long");
    TextFile file;
    file.Assign(String(folder / "old.txt"));
    file.Rewrite();
    file.Write("new");
    file.Close();
    EXPECT_EQ(TempFolder::Read(folder / "old.txt"), "new");
}

TEST(TextFile, ErrorCodesOfFailedOpens)
{
    TempFolder folder;
    TempFolder::Write(folder / "plain", "x");
    std::filesystem::create_directory(folder / "sub");
    struct Case {
        const char* what;
        std::string path;
        bool writing;
        Integer code;
    } cases[] = {
        {"missing file", folder / "absent.ini", false, 2},
        {"missing folder, reading", folder / "nofolder/postinfo.ini", false, 3},
        {"missing folder, writing", folder / "nofolder/postinfo.ini", true, 3},
        {"a file where a folder is expected", folder / "plain/postinfo.ini", true, 3},
        {"a folder where a file is expected, writing", folder / "sub", true, 5},
        {"a folder where a file is expected, reading", folder / "sub", false, 5},
    };
    for (const Case& c : cases) {
        TextFile file;
        file.Assign(String(c.path));
        EXPECT_EQ(IoErrorCode([&] { c.writing ? file.Rewrite() : file.Reset(); }), c.code) << c.what;
        // A failed open leaves the file variable closed.
        EXPECT_FALSE(file.IsOpen()) << c.what;
    }
}

TEST(TextFile, ReadOnlyFileIsAccessDenied)
{
    // The root user is not stopped by the read-only bit, so the expected refusal would not come.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write read-only files";
    TempFolder folder;
    TempFolder::Write(folder / "postinfo.ini", "x");
    std::filesystem::permissions(folder / "postinfo.ini", std::filesystem::perms::owner_read);
    TextFile file;
    file.Assign(String(folder / "postinfo.ini"));
    try {
        file.Rewrite();
        FAIL();
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_EQ(e.Message(), "File access denied");
    }
}

TEST(TextFile, OperationsInTheWrongStateRaise)
{
    TempFolder folder;
    TextFile file;
    file.Assign(String(folder / "f.txt"));
    // With no file open, Close, ReadLine and Write raise 103. Reading a file opened by Rewrite
    // raises 104, and writing one opened by Reset raises 105.
    EXPECT_EQ(IoErrorCode([&] { file.Close(); }), 103);
    EXPECT_EQ(IoErrorCode([&] { file.ReadLine(); }), 103);
    EXPECT_EQ(IoErrorCode([&] { file.Write("x"); }), 103);
    file.Rewrite();
    EXPECT_EQ(IoErrorCode([&] { file.ReadLine(); }), 104);
    file.Close();
    // Reset reopens the same assigned name for reading, and Rewrite had created that file empty.
    file.Reset();
    EXPECT_EQ(IoErrorCode([&] { file.Write("x"); }), 105);
    file.Close();
}

TEST(InOutError, MessagesByCode)
{
    EXPECT_EQ(EInOutError(2).Message(), "File not found");
    EXPECT_EQ(EInOutError(3).Message(), "Invalid filename");
    EXPECT_EQ(EInOutError(4).Message(), "Too many open files");
    EXPECT_EQ(EInOutError(5).Message(), "File access denied");
    // A code without a text of its own is shown as 'I/O error' followed by the number.
    EXPECT_EQ(EInOutError(32).Message(), "I/O error 32");
}

TEST(WholeFile, RoundTripsEveryByteValue)
{
    TempFolder folder;
    std::string bytes;
    // Every byte value from 0 to 255, doubled to 512 bytes.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    bytes += bytes;
    WriteWholeFile(String(folder / "all.bin"), String(bytes));
    EXPECT_EQ(TempFolder::Read(folder / "all.bin"), bytes);
    EXPECT_EQ(ReadWholeFile(String(folder / "all.bin")), String(bytes));
    // An empty String empties the file instead of leaving the old bytes.
    WriteWholeFile(String(folder / "all.bin"), String());
    EXPECT_EQ(TempFolder::Read(folder / "all.bin"), "");
}

TEST(WholeFile, StreamErrorsNameTheFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    const String missing(folder / "postmemo.ini");
    const String sub(folder / "sub");
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the exception
    // type.
    EXPECT_THROW(
        try { ReadWholeFile(missing); } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + missing);
            throw;
        },
        EFOpenError);
    EXPECT_THROW(ReadWholeFile(sub), EFOpenError);
    EXPECT_THROW(
        try { WriteWholeFile(sub, "x"); } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + sub);
            throw;
        },
        EFCreateError);
}

TEST(WholeFile, ErrorsShowTheFileNameInTheCodePage)
{
    TempFolder folder;
    // The folder does not exist, so both calls fail, and their messages carry the name converted
    // to code page 936.
    const std::string missing = folder / "中文/postmemo.ini";
    try {
        ReadWholeFile(String(missing));
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + Cp936(missing));
    }
    try {
        WriteWholeFile(String(missing), "x");
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + Cp936(missing));
    }
}

TEST(StringListFile, AnyLineEndLoadsAndSavesAsCrLf)
{
    TempFolder folder;
    // CR, LF and CRLF each end a line, and a final line without an end still counts. That gives
    // five lines, the fourth empty and the fifth holding a zero byte.
    TempFolder::Write(folder / "memo.ini", "one\rtwo\nthree\r\n\r\nz\0ro"s);
    TStringList lines;
    lines.LoadFromFile(String(folder / "memo.ini"));
    ASSERT_EQ(lines.Count(), 5);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "three");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], String("z\0ro", 4));
    lines.SaveToFile(String(folder / "out.ini"));
    // Saving writes CR LF after every line, the last one included.
    EXPECT_EQ(TempFolder::Read(folder / "out.ini"), "one\r\ntwo\r\nthree\r\n\r\nz\0ro\r\n"s);
}

TEST(StringListFile, EmptyFileGivesNoLines)
{
    TempFolder folder;
    TempFolder::Write(folder / "empty.ini", "");
    TStringList lines;
    // Loading must drop the old entry. An empty file gives zero lines and saves as zero bytes, not
    // as a lone CR LF.
    lines.Add("old");
    lines.LoadFromFile(String(folder / "empty.ini"));
    EXPECT_EQ(lines.Count(), 0);
    lines.SaveToFile(String(folder / "out.ini"));
    EXPECT_EQ(TempFolder::Read(folder / "out.ini"), "");
}

TEST(Files, ExistsAndDelete)
{
    TempFolder folder;
    TempFolder::Write(folder / "here", "");
    std::filesystem::create_directory(folder / "sub");
    EXPECT_TRUE(FileExists(String(folder / "here")));
    // A directory counts as no file: FileExists and DeleteFile both give false for it, as they do
    // for a missing path.
    EXPECT_FALSE(FileExists(String(folder / "sub")));
    EXPECT_FALSE(FileExists(String(folder / "absent")));
    EXPECT_FALSE(DeleteFile(String(folder / "sub")));
    EXPECT_FALSE(DeleteFile(String(folder / "absent")));
    EXPECT_TRUE(DeleteFile(String(folder / "here")));
    EXPECT_FALSE(FileExists(String(folder / "here")));
}

// Names the code page cannot show: the system's bytes reach the disk as
// they are.
TEST(Files, NamesAreTheSystemsBytesWhateverTheCodePageShows)
{
    // Names with non-ASCII letters, an emoji, bytes that are not UTF-8, and CJK characters. Each
    // gets its own folder, holding a file of the same name.
    for (const std::string& name : {"latin-Ærø"s, "\U0001F600"s, "\xff\xfe"s, "百度"s}) {
        TempFolder folder;
        fs::create_directory(folder / name);
        const String file(folder / (name + "/" + name + ".ini"));
        WriteWholeFile(file, "whole");
        EXPECT_EQ(TempFolder::Read(folder / (name + "/" + name + ".ini")), "whole") << name;
        EXPECT_TRUE(FileExists(file)) << name;
        EXPECT_EQ(ReadWholeFile(file), "whole") << name;

        TextFile text;
        text.Assign(file);
        text.Rewrite();
        text.WriteLine("line");
        text.Close();
        text.Reset();
        EXPECT_EQ(text.ReadLine(), "line") << name;
        text.Close();

        EXPECT_TRUE(DeleteFile(file)) << name;
        // After DeleteFile the folder is empty, so neither writer left another file beside the one
        // it wrote.
        EXPECT_TRUE(fs::is_empty(folder / name)) << name;
    }
}

// Sorted entry names, so two listings can be compared whatever order the directory returns.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The class library's two ways of writing a whole file.
enum class Writer { TextFile, WholeFile };

// Gives gtest a readable name for each Writer parameter.
void PrintTo(Writer writer, std::ostream* out)
{
    *out << (writer == Writer::TextFile ? "text file" : "whole file");
}

// Uses TextFile's Write, not WriteLine, so both writers put exactly the given bytes on disk.
void Save(Writer writer, const std::string& path, const std::string& bytes)
{
    if (writer == Writer::WholeFile) {
        WriteWholeFile(String(path), String(bytes));
        return;
    }
    TextFile file;
    file.Assign(String(path));
    file.Rewrite();
    file.Write(String(bytes));
    file.Close();
}

class SaveTest : public testing::TestWithParam<Writer> {};

TEST_P(SaveTest, APlantedLinkIsReplacedAndWhatItPointsToLeftAlone)
{
    TempFolder folder;
    TempFolder::Write(folder / "victim", "the victim's own");
    // postinfo.ini links to an existing file and postmemo.ini to a missing one.
    fs::create_symlink(folder / "victim", folder / "postinfo.ini");
    fs::create_symlink(folder / "nowhere", folder / "postmemo.ini");

    Save(GetParam(), folder / "postinfo.ini", "new");
    Save(GetParam(), folder / "postmemo.ini", "new too");

    // Each save replaces the link itself with a regular file. The linked file keeps its content,
    // the missing target is not created, and only the three names remain.
    EXPECT_EQ(TempFolder::Read(folder / "victim"), "the victim's own");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "postinfo.ini")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "postmemo.ini")));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), "new");
    EXPECT_EQ(TempFolder::Read(folder / "postmemo.ini"), "new too");
    EXPECT_EQ(Entries(folder / ""), (std::vector<std::string>{"postinfo.ini", "postmemo.ini", "victim"}));
}

TEST_P(SaveTest, AReplacedFileKeepsItsRights)
{
    using fs::perms;
    // A private file, and one open to all, which the user's mask would cut.
    const perms everyone = perms::owner_read | perms::owner_write | perms::group_read | perms::group_write
                           | perms::others_read | perms::others_write;
    // Checks mode 0600 and mode 0666. The second shows that the new file takes the old mode, not
    // one reduced by the umask.
    for (const perms rights : {perms::owner_read | perms::owner_write, everyone}) {
        TempFolder folder;
        TempFolder::Write(folder / "postinfo.ini", "old");
        fs::permissions(folder / "postinfo.ini", rights);
        Save(GetParam(), folder / "postinfo.ini", "new");
        EXPECT_EQ(fs::status(folder / "postinfo.ini").permissions(), rights);
        EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), "new");
    }
}

TEST_P(SaveTest, ADeviceIsNotReplaced)
{
    // Inode and file type are compared before and after the save. Either EInOutError with code 5
    // or EFCreateError is accepted, but /dev/null must stay the same character device.
    struct stat before {};
    ASSERT_EQ(::lstat("/dev/null", &before), 0);
    try {
        Save(GetParam(), "/dev/null", "x");
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), 5);
    } catch (const EFCreateError&) {
    }
    struct stat after {};
    ASSERT_EQ(::lstat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
}

INSTANTIATE_TEST_SUITE_P(Writers, SaveTest, testing::Values(Writer::TextFile, Writer::WholeFile));

// A disk with no room for blocks, for new files, or for either.
struct FullDiskCase {
    // Each case gives whether blocks and inodes are used up before the save, the number of bytes
    // written, the expected code, and whether the file keeps its inode.
    const char* what;
    bool blocksTaken;
    bool inodesTaken;
    std::size_t newBytes;
    Integer code;  // 0: the save succeeds
    bool sameInode;  // the file is the old one, rewritten or untouched
};

void PrintTo(const FullDiskCase& c, std::ostream* out)
{
    *out << c.what;
}

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, ASaveIsWholeOrLeavesTheOldFileWhole)
{
    const FullDiskCase& c = GetParam();
    TempFolder folder;
    // A small tmpfs at the folder, sized by 16 * 4096 and 16 so that blocks and inodes can be used
    // up. When it cannot be mounted, the test is skipped with the reason.
    testsupport::SmallTmpfs disk(folder / "", 16 * 4096, 16);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string old = "old details\r\n";
    TempFolder::Write(folder / "postinfo.ini", old);
    struct stat before {};
    // The inode before the save tells whether the file was rewritten in place or replaced by a new
    // one.
    ASSERT_EQ(::stat((folder / "postinfo.ini").c_str(), &before), 0);
    if (c.blocksTaken)
        disk.FillBlocks("filler");
    if (c.inodesTaken)
        disk.FillInodes("inode");
    // The listing after filling, which the save must leave unchanged, so no extra file may stay
    // behind.
    const std::vector<std::string> entries = Entries(folder / "");

    const std::string content(c.newBytes, 'n');
    TextFile file;
    file.Assign(String(folder / "postinfo.ini"));
    EXPECT_EQ(IoErrorCode([&] {
                  file.Rewrite();
                  file.Write(String(content));
                  file.Close();
              }),
              c.code);
    if (c.code != 0) {
        // Neither a Close after the failure nor the end of the file variable
        // puts a part of the content in place.
        const Integer again = file.IsOpen() ? c.code : 103;
        EXPECT_EQ(IoErrorCode([&] { file.Close(); }), again);
        EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), old);
        // WriteWholeFile fails too, with EWriteError, and also leaves the old bytes in place.
        EXPECT_THROW(WriteWholeFile(String(folder / "postinfo.ini"), String(content)), EWriteError);
        EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), old);
    } else {
        EXPECT_EQ(TempFolder::Read(folder / "postinfo.ini"), content);
    }
    struct stat after {};
    ASSERT_EQ(::stat((folder / "postinfo.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameInode);
    EXPECT_EQ(Entries(folder / ""), entries);
}

// With no block left the save fails with 112 and the old file stays. With no inode left, no new
// file can be made, so the content goes into the existing file. A shorter content truncates it
// there: 3 bytes replace the 13 old ones. With room for both, a new file takes the old one's place
// and the inode changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FullDiskTest,
    testing::Values(
        FullDiskCase{"no block left: the new file cannot be written", true, false, 5000, 112, true},
        FullDiskCase{"no block and no inode left: no room is reserved in place", true, true, 5000, 112, true},
        FullDiskCase{"no inode left: written in place", false, true, 5000, 0, true},
        FullDiskCase{"no inode left, a shorter content: written in place and trimmed", false, true, 3, 0, true},
        FullDiskCase{"room for both: the new file takes the old one's place", false, false, 5000, 0, false}));

// Counts this process's open descriptors by listing /proc/self/fd; each call lists it the same
// way, so two counts compare.
std::size_t OpenDescriptors()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Where no new file can be made and a FIFO with a reader bears the name, the
// save is refused, and the descriptor opened on the way does not stay open.
TEST(FullDisk, AFifoInPlaceOfTheFileIsRefusedAndNothingStaysOpen)
{
    TempFolder folder;
    testsupport::SmallTmpfs disk(folder / "", 16 * 4096, 16);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why();
    const std::string fifo = folder / "postinfo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opened for reading without blocking, so the FIFO has a reader and a writer's open on it
    // would not fail for lack of one.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    disk.FillInodes("inode");
    const std::size_t before = OpenDescriptors();

    for (const Writer writer : {Writer::TextFile, Writer::WholeFile}) {
        try {
            Save(writer, fifo, "new");
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode(), 5);
        } catch (const EFCreateError&) {
        }
    }
    // Neither writer's refusal leaves an extra descriptor open.
    EXPECT_EQ(OpenDescriptors(), before);
    ::close(reader);
}

// Something other than a regular file where a text file is read: never
// waited on, never read without end.
struct OddFileCase {
    const char* what;
    std::function<void(const std::string&)> make;
    Integer code;  // of TextFile.Reset; ReadWholeFile cannot open it
};

void PrintTo(const OddFileCase& c, std::ostream* out)
{
    *out << c.what;
}

class OddFileTest : public testing::TestWithParam<OddFileCase> {};

TEST_P(OddFileTest, IsRefusedAtOnce)
{
    const OddFileCase& c = GetParam();
    TempFolder folder;
    c.make(folder / "postmemo.ini");
    const String name(folder / "postmemo.ini");
    // The limit, named after the case, is held through both the Reset and the ReadWholeFile calls.
    testsupport::BlockingCallLimit limit(std::string("reading ") + c.what);

    TextFile file;
    file.Assign(name);
    // Reset refuses with the case's code, and the file variable stays closed.
    EXPECT_EQ(IoErrorCode([&] { file.Reset(); }), c.code);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(ReadWholeFile(name), EFOpenError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddFileTest,
    testing::Values(
        OddFileCase{"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, 5},
        OddFileCase{"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }, 5},
        OddFileCase{"a file larger than any text file read",
                    [](const std::string& path) {
                        TempFolder::Write(path, "");
                        // One byte past kMaxReadBytes, so the size limit refuses it with code 223.
                        fs::resize_file(path, kMaxReadBytes + 1);
                    },
                    223}));

} // namespace
