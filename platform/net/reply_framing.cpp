/*
 * Checks an HTTP reply head, one header at a time, for sound body framing. Start clears all state
 * and records the status. Header is then called for each line, and only Content-Length and
 * Transfer-Encoding lines update the stored length, the chunked count and the fault flag. Sound
 * gives the verdict once the head is complete.
 */
#include "platform/net/reply_framing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// Compares ASCII without regard to case; the casts keep bytes from 0x80 up out of tolower's
// negative range.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips blanks and tabs at both ends, so " 12 " gives "12" and all-blank text gives an empty
// view.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(" \t") + 1 - start);
}

// Calls `element` with each element of a comma-separated list, trimmed.
template <class Element>
void ForEachElement(std::string_view list, Element element)
{
    for (;;) {
        // An empty list still yields one empty element, and "5,,5" yields "5", "" and "5".
        const std::size_t comma = list.find(',');
        element(Trimmed(list.substr(0, comma)));
        if (comma == std::string_view::npos)
            return;
        list.remove_prefix(comma + 1);
    }
}

// libcurl holds a length in a signed 64-bit number.
constexpr unsigned long long kMaxLength = std::numeric_limits<std::int64_t>::max();

} // namespace

// Assigning a fresh object drops whatever an earlier head, such as an interim one, left behind.
void ReplyFraming::Start(long status)
{
    *this = ReplyFraming();
    status_ = status;
}

void ReplyFraming::Header(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 1);
    // Header names match in any case, and other headers leave the state unchanged.
    if (SameText(name, "Content-Length")) {
        ForEachElement(value, [this](std::string_view element) {
            unsigned long long length = 0;
            const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), length);
            // Each element must be digits alone, no more than kMaxLength, and equal to any earlier
            // value: "5, 5" passes, while "5, 6", "+5" and "" are faults.
            if (element.empty() || error != std::errc() || end != element.data() + element.size()
                || length > kMaxLength || (length_ && *length_ != length))
                fault_ = true;
            length_ = length;
        });
    } else if (SameText(name, "Transfer-Encoding")) {
        transferEncoding_ = true;
        ForEachElement(value, [this](std::string_view element) {
            if (SameText(element, "chunked"))
                ++chunked_;
            else if (!element.empty())  // empty list elements count for nothing
                fault_ = true;
        });
    }
}

bool ReplyFraming::Sound() const
{
    return !fault_ && status_ != 101 && (!transferEncoding_ || chunked_ == 1);
}
