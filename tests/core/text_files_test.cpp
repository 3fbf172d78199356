#include "platform/vcl/classes.h"
#include "platform/vcl/sysutils.h"
#include "platform/vcl/textfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace {

using namespace std::string_literals;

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
    TempFolder::Write(folder / "lines.txt", "one\ntwo\r\nthree\rstill three\n\nlast");
    TextFile file;
    file.Assign(String(folder / "lines.txt"));
    file.Reset();
    EXPECT_EQ(file.ReadLine(), "one");
    EXPECT_EQ(file.ReadLine(), "two");
    EXPECT_EQ(file.ReadLine(), "three\rstill three");
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_FALSE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "last");
    EXPECT_TRUE(file.Eof());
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
        EXPECT_FALSE(file.IsOpen()) << c.what;
    }
}

TEST(TextFile, ReadOnlyFileIsAccessDenied)
{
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

TEST(TextFile, FullDiskFailsAtTheLatestOnClose)
{
    TextFile file;
    file.Assign("/dev/full");
    file.Rewrite();
    Integer code = IoErrorCode([&] {
        file.WriteLine("some text");
        file.Close();
    });
    EXPECT_EQ(code, 112);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(EInOutError(112).Message(), "I/O error 112");
}

TEST(TextFile, OperationsInTheWrongStateRaise)
{
    TempFolder folder;
    TextFile file;
    file.Assign(String(folder / "f.txt"));
    EXPECT_EQ(IoErrorCode([&] { file.Close(); }), 103);
    EXPECT_EQ(IoErrorCode([&] { file.ReadLine(); }), 103);
    EXPECT_EQ(IoErrorCode([&] { file.Write("x"); }), 103);
    file.Rewrite();
    EXPECT_EQ(IoErrorCode([&] { file.ReadLine(); }), 104);
    file.Close();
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
    EXPECT_EQ(EInOutError(32).Message(), "I/O error 32");
}

TEST(WholeFile, RoundTripsEveryByteValue)
{
    TempFolder folder;
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    bytes += bytes;
    WriteWholeFile(String(folder / "all.bin"), String(bytes));
    EXPECT_EQ(TempFolder::Read(folder / "all.bin"), bytes);
    EXPECT_EQ(ReadWholeFile(String(folder / "all.bin")), String(bytes));
    WriteWholeFile(String(folder / "all.bin"), String());
    EXPECT_EQ(TempFolder::Read(folder / "all.bin"), "");
}

TEST(WholeFile, StreamErrorsNameTheFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    const String missing(folder / "postmemo.ini");
    const String sub(folder / "sub");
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
    EXPECT_THROW(
        try { WriteWholeFile("/dev/full", "x"); } catch (const EWriteError& e) {
            EXPECT_EQ(e.Message(), "Stream write error");
            throw;
        },
        EWriteError);
}

TEST(StringListFile, AnyLineEndLoadsAndSavesAsCrLf)
{
    TempFolder folder;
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
    EXPECT_EQ(TempFolder::Read(folder / "out.ini"), "one\r\ntwo\r\nthree\r\n\r\nz\0ro\r\n"s);
}

TEST(StringListFile, EmptyFileGivesNoLines)
{
    TempFolder folder;
    TempFolder::Write(folder / "empty.ini", "");
    TStringList lines;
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
    EXPECT_FALSE(FileExists(String(folder / "sub")));
    EXPECT_FALSE(FileExists(String(folder / "absent")));
    EXPECT_FALSE(DeleteFile(String(folder / "sub")));
    EXPECT_FALSE(DeleteFile(String(folder / "absent")));
    EXPECT_TRUE(DeleteFile(String(folder / "here")));
    EXPECT_FALSE(FileExists(String(folder / "here")));
}

TEST(Files, GbkNamesReachTheDiskAsUtf8)
{
    TempFolder folder;
    const String name = String(folder / "") + Cp936("百度.htm");
    WriteWholeFile(name, "reply");
    EXPECT_EQ(TempFolder::Read(folder / "百度.htm"), "reply");
    EXPECT_TRUE(FileExists(name));
}

} // namespace
