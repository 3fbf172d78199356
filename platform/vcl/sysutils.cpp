/*
 * Parses and formats 32-bit integers and splits, tests, deletes and locates file names through
 * direct system calls. StrToInt scans the bytes itself, asking DigitValue about each one and
 * raising EConvertError through NotAnInteger at the first flaw. The path helpers split at the last
 * "/".
 */
#include "platform/vcl/sysutils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

[[noreturn]] void NotAnInteger(const String& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

// Gives -1 for any byte that is not a digit of the base, so letters count only in base 16.
int DigitValue(char c, int base)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value;
}

} // namespace

Integer StrToInt(const String& text)
{
    const std::string& s = text.bytes();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';

    int base = 10;
    // A lone "x" also selects hexadecimal: "x1F" and "$1F" both give 31.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Text with no digits after the sign or prefix, such as "-" or "$", is refused.
    if (i == s.size())
        NotAnInteger(text);

    // The magnitude may reach 2^31 for the most negative value; anything
    // beyond that cannot fit, so stop accumulating there.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        // Trailing blanks are not skipped, so "12 " fails here.
        const int digit = DigitValue(s[i], base);
        if (digit < 0)
            NotAnInteger(text);
        magnitude = magnitude * base + digit;
        // Checking after every digit keeps the 64-bit sum from overflowing on long input.
        if (magnitude > limit)
            NotAnInteger(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // "-2147483648" reaches magnitude 2^31 and becomes INT32_MIN, while "2147483648" fails here.
    if (value > INT32_MAX)
        NotAnInteger(text);
    return static_cast<Integer>(value);
}

String IntToStr(Integer value)
{
    return String(std::to_string(value));
}

String ExtractFileName(const String& path)
{
    const auto slash = path.bytes().rfind('/');
    // "a/b/c.txt" gives "c.txt"; with no "/", the whole path comes back.
    return slash == std::string::npos ? path : String(path.bytes().substr(slash + 1));
}

String ExtractFilePath(const String& path)
{
    const auto slash = path.bytes().rfind('/');
    // "a/b/c.txt" gives "a/b/"; with no "/", the result is empty.
    return slash == std::string::npos ? String() : String(path.bytes().substr(0, slash + 1));
}

bool FileExists(const String& fileName)
{
    struct stat info {};
    return stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeleteFile(const String& fileName)
{
    return unlink(fileName.c_str()) == 0;
}

String ExecutablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return String();
        // readlink neither adds a terminator nor reports truncation, so a result that fills the
        // buffer may be cut; the buffer doubles and the read is retried.
        if (static_cast<std::size_t>(length) < buffer.size())
            return String(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}
