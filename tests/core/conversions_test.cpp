/*
 * Checks the string helpers of the platform layer: StrToInt against a table of accepted and
 * rejected texts with the exact EConvertError message, IntToStr, splitting file names at the last
 * slash, and the path of the running program. It also covers conversions between UTF-8 and code
 * page 936 with their replacement rules, and the 1-based SubString and Pos of String, including
 * the growth of a long text. No test shares state with another.
 */
#include "platform/vcl/sysutils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One row of the table: value holds the expected result, or stays empty when StrToInt must throw
// instead.
struct StrToIntCase {
    std::string text;
    std::optional<Integer> value;  // empty: a conversion error
};

class StrToIntTable : public testing::TestWithParam<StrToIntCase> {};

TEST_P(StrToIntTable, ConvertsOrRaisesTheConversionError)
{
    const StrToIntCase& c = GetParam();
    const String text(c.text);
    if (c.value) {
        EXPECT_EQ(StrToInt(text), *c.value);
        return;
    }
    // A rejected text must throw EConvertError. Reaching FAIL means StrToInt returned normally,
    // and an exception of any other type escapes the catch and fails the test.
    try {
        StrToInt(text);
        FAIL() << "no error for '" << c.text << "'";
    } catch (const EConvertError& e) {
        // The message quotes the text as given, so "abc" must give 'abc' is not a valid integer
        // value.
        EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
}

// Accepted forms are leading spaces but not tabs, and an optional sign before a '$', '0x' or 'x'
// hex prefix in either case. Leading zeros are accepted, and so is the full signed 32-bit range.
// '$80000000' fails although '-$80000000' gives INT32_MIN. Trailing spaces, a trailing zero byte,
// exponents and bare signs or prefixes all fail.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntTable, testing::Values(
    StrToIntCase{"7", 7},
    StrToIntCase{" 7", 7},
    StrToIntCase{"   -12", -12},
    StrToIntCase{"$A", 10},
    StrToIntCase{"$a", 10},
    StrToIntCase{"0x1f", 31},
    StrToIntCase{"0X1F", 31},
    StrToIntCase{"x10", 16},
    StrToIntCase{"X10", 16},
    StrToIntCase{"-$A", -10},
    StrToIntCase{"-1", -1},
    StrToIntCase{"+5", 5},
    StrToIntCase{"007", 7},
    StrToIntCase{"0000000000000000000012", 12},
    StrToIntCase{"2147483647", 2147483647},
    StrToIntCase{"-2147483648", INT32_MIN},
    StrToIntCase{"$7FFFFFFF", 2147483647},
    StrToIntCase{"-$80000000", INT32_MIN},
    StrToIntCase{"2147483648", std::nullopt},
    StrToIntCase{"-2147483649", std::nullopt},
    StrToIntCase{"$80000000", std::nullopt},
    StrToIntCase{"99999999999999999999", std::nullopt},
    StrToIntCase{"7 ", std::nullopt},
    StrToIntCase{"abc", std::nullopt},
    StrToIntCase{"", std::nullopt},
    StrToIntCase{" ", std::nullopt},
    StrToIntCase{"-", std::nullopt},
    StrToIntCase{"- 5", std::nullopt},
    StrToIntCase{"\t7", std::nullopt},
    StrToIntCase{"$", std::nullopt},
    StrToIntCase{"0x", std::nullopt},
    StrToIntCase{"1e3", std::nullopt},
    StrToIntCase{"$G", std::nullopt},
    StrToIntCase{"12a", std::nullopt},
    StrToIntCase{std::string("7\0", 2), std::nullopt}));

TEST(IntToStr, WritesPlainDecimal)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(24), "24");
    EXPECT_EQ(IntToStr(-1), "-1");
    // INT32_MIN has no positive counterpart in 32 bits, so it checks the edge of writing the sign
    // and digits.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

// ExtractFilePath keeps the trailing slash and ExtractFileName takes the rest. A text without a
// slash is all name, and a text ending in a slash has an empty name.
TEST(FileNames, SplitAtTheLastSlash)
{
    EXPECT_EQ(ExtractFileName("/opt/velnort/velnort"), "velnort");
    EXPECT_EQ(ExtractFilePath("/opt/velnort/velnort"), "/opt/velnort/");
    EXPECT_EQ(ExtractFileName("plain.ini"), "plain.ini");
    EXPECT_EQ(ExtractFilePath("plain.ini"), "");
    EXPECT_EQ(ExtractFileName("/opt/"), "");
    EXPECT_EQ(ExtractFilePath("/"), "/");
}

TEST(ExecutablePath, IsTheRunningTestProgram)
{
    const String path = ExecutablePath();
    ASSERT_EQ(path[1], '/');
    EXPECT_EQ(ExtractFileName(path), "test_core");
    EXPECT_TRUE(FileExists(path));
}

// Cp936 takes UTF-8 source text and gives the GBK bytes; Cp936ToUtf8 converts those bytes back.
TEST(Cp936, TurnsSourceTextsIntoGbkBytes)
{
    EXPECT_EQ(Cp936("中文"), String("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(Cp936("正在登陆: "), String("\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBD: "));
    EXPECT_EQ(Cp936ToUtf8(String("\xD6\xD0\xCE\xC4")), "中文");
}

TEST(Cp936, KeepsZeroBytes)
{
    // Five bytes: 'a', a zero byte and a three-byte character. The explicit length keeps the zero,
    // where a C string would end.
    const std::string utf8("a\0中", 5);
    const String gbk = Utf8ToCp936(utf8);
    // The zero byte passes through unchanged and the character becomes two GBK bytes, four bytes
    // in all.
    EXPECT_EQ(gbk, String("a\0\xD6\xD0", 4));
    EXPECT_EQ(Cp936ToUtf8(gbk), utf8);
}

TEST(Cp936, ReplacesInvalidGbkBytes)
{
    // A byte that starts no character, and a lead byte cut off at the end.
    EXPECT_EQ(Cp936ToUtf8(String("a\xFF" "b")), "a\uFFFDb");
    EXPECT_EQ(Cp936ToUtf8(String("a\x81")), "a\uFFFD");
    // A lead byte followed by a byte that cannot trail it: the second byte
    // is read again on its own.
    EXPECT_EQ(Cp936ToUtf8(String("\x81\x0A" "c")), "\uFFFD\nc");
}

TEST(Cp936, ReplacesInvalidOrUnmappableUtf8OncePerCharacter)
{
    // Each broken or unmappable character becomes a single '?', not one per byte. This holds for a
    // lone lead byte, a stray continuation byte, a four-byte emoji and a three-byte sequence cut
    // after two bytes.
    EXPECT_EQ(Utf8ToCp936("a\xC3"), String("a?"));
    EXPECT_EQ(Utf8ToCp936("a\x80" "b"), String("a?b"));
    EXPECT_EQ(Utf8ToCp936("a😀b"), String("a?b"));  // no GBK form
    EXPECT_EQ(Utf8ToCp936("\xE4\xB8" "a"), String("?a"));  // a character cut short
}

TEST(String, SubStringAndPosStayInRange)
{
    const String s("abcdef");
    // Positions count from 1 and the range is clamped to the text. Start 0 with count 2 covers
    // positions 0 and 1, of which only position 1 exists, giving "a". A start past the end or a
    // negative count gives an empty text, and Pos returns 0 when nothing is found.
    EXPECT_EQ(s.SubString(2, 3), "bcd");
    EXPECT_EQ(s.SubString(5, 100), "ef");
    EXPECT_EQ(s.SubString(0, 2), "a");
    EXPECT_EQ(s.SubString(7, 1), "");
    EXPECT_EQ(s.SubString(2, -1), "");
    EXPECT_EQ(s.Pos("cd"), 3);
    EXPECT_EQ(s.Pos("x"), 0);
}

TEST(String, LongTextKeepsEveryByteAsItGrows)
{
    // Past a megabyte, growing copies the text piece by piece and hands the
    // old pieces back to the system; no byte may change on the way.
    std::string expected;
    String text;
    // 1500 blocks of 4096 bytes come to 6,144,000 bytes. Each byte follows (block * 31 + i * 7) %
    // 251, so the blocks differ from one another and a misplaced piece would show.
    for (int block = 0; block < 1500; ++block) {
        std::string piece(4096, '\0');
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<char>((block * 31 + i * 7) % 251);
        expected += piece;
        text += String(piece);
    }
    ASSERT_EQ(text.bytes(), expected);
    // Appended to itself, with the growth it takes.
    text += text;
    EXPECT_EQ(text.bytes(), expected + expected);
}

} // namespace
