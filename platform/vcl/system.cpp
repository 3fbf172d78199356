#include "platform/vcl/system.h"

#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

String String::SubString(Integer index, Integer count) const
{
    if (index < 1) {
        count += index - 1;
        index = 1;
    }
    if (count <= 0 || index > Length())
        return String();
    return String(bytes_.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count)));
}

Integer String::Pos(const String& what) const
{
    const auto at = bytes_.find(what.bytes_);
    return at == std::string::npos ? 0 : static_cast<Integer>(at) + 1;
}

void String::GrowLong(std::size_t needed)
{
    // A text that grows a block at a time (a reply of many megabytes read
    // into one) is copied into a buffer twice as large each time it is full.
    // Each copied piece of the old buffer is handed back to the system at
    // once, so the text is never held twice and its memory stays near its
    // length, not twice that. The old buffer is only freed afterwards.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::string grown;
    grown.reserve(std::max(needed, bytes_.capacity() * 2));
    const auto start = reinterpret_cast<std::uintptr_t>(bytes_.data());
    std::uintptr_t released = (start + page - 1) / page * page;
    for (std::size_t at = 0; at < bytes_.size(); at += kPiece) {
        const std::size_t length = std::min(kPiece, bytes_.size() - at);
        grown.append(bytes_, at, length);
        const std::uintptr_t copied = (start + at + length) / page * page;
        if (copied > released) {
            madvise(reinterpret_cast<void*>(released), copied - released, MADV_DONTNEED);
            released = copied;
        }
    }
    bytes_.swap(grown);
}

namespace {

// How many bytes of `input` (at least one) make the UTF-8 character, or the
// broken piece of one, that starts it: each is replaced once.
std::size_t Utf8CharLength(const char* input, std::size_t left)
{
    const auto lead = static_cast<unsigned char>(input[0]);
    const std::size_t expected = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
    std::size_t length = 1;
    while (length < expected && length < left && (static_cast<unsigned char>(input[length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

// Converts between two iconv encodings; an invalid or unconvertible input
// sequence becomes `replacement` and the conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view input, std::string_view replacement)
{
    const bool utf8Input = std::string_view(from) == "UTF-8";
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert between these encodings");
    std::string out;
    out.reserve(input.size() * 2);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a sequence cut off at the end): skip it.
            const std::size_t skip = utf8Input ? Utf8CharLength(in, inLeft) : 1;
            out.append(replacement);
            in += skip;
            inLeft -= skip;
        }
    }
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

} // namespace

String Cp936(std::string_view utf8)
{
    return Utf8ToCp936(utf8);
}

std::string Cp936ToUtf8(const String& text)
{
    return Convert("UTF-8", "CP936", text.view(), "\xEF\xBF\xBD");
}

String Utf8ToCp936(std::string_view utf8)
{
    return String(Convert("CP936", "UTF-8", utf8, "?"));
}
