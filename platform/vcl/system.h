// The basic types of the class library: the 8-bit String (code page 936
// bytes, zero bytes allowed) and the fixed-size integer names the program uses.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using Word = std::uint16_t;
using Byte = std::uint8_t;
using Boolean = bool;

// Byte-exact text in the system code page (936). Indexes are 1-based, as the
// program's own code counts them.
class String {
public:
    String() = default;
    String(const char* text) : bytes_(text ? text : "") {}
    String(const char* data, std::size_t length) : bytes_(data, length) {}
    explicit String(std::string bytes) : bytes_(std::move(bytes)) {}
    explicit String(std::string_view bytes) : bytes_(bytes) {}

    Integer Length() const { return static_cast<Integer>(bytes_.size()); }
    bool IsEmpty() const { return bytes_.empty(); }
    const char* c_str() const { return bytes_.c_str(); }
    const char* data() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    const std::string& bytes() const { return bytes_; }
    std::string_view view() const { return bytes_; }

    // 1-based byte access.
    char operator[](Integer index) const { return bytes_.at(static_cast<std::size_t>(index - 1)); }
    char& operator[](Integer index) { return bytes_.at(static_cast<std::size_t>(index - 1)); }

    // Bytes from the 1-based `index`, at most `count` of them; out-of-range
    // parts are simply absent, never an error.
    String SubString(Integer index, Integer count) const;
    // 1-based position of `what`, 0 when absent.
    Integer Pos(const String& what) const;
    void SetLength(Integer length) { bytes_.resize(static_cast<std::size_t>(length < 0 ? 0 : length)); }

    String& operator+=(const String& other)
    {
        if (bytes_.size() + other.bytes_.size() > bytes_.capacity() && bytes_.size() >= kLongText)
            GrowLong(bytes_.size() + other.bytes_.size());
        bytes_ += other.bytes_;
        return *this;
    }
    String& operator+=(char c) { bytes_ += c; return *this; }
    friend String operator+(String left, const String& right) { left += right; return left; }
    friend String operator+(const char* left, const String& right) { return String(left) + right; }

    friend bool operator==(const String& a, const String& b) { return a.bytes_ == b.bytes_; }
    friend auto operator<=>(const String& a, const String& b) { return a.bytes_ <=> b.bytes_; }

private:
    // From this length on, growing the text hands the copied pages of the
    // old buffer back to the system as it goes (GrowLong).
    static constexpr std::size_t kLongText = std::size_t{1} << 20;
    void GrowLong(std::size_t needed);

    std::string bytes_;
};

// Turns one of the program's own UTF-8 source texts into its code page 936
// bytes. Only fixed texts of the program pass through here.
String Cp936(std::string_view utf8);

// Conversions at the edges of the layer (Qt, file names put in messages;
// file names themselves are the system's bytes and are not converted).
// Bytes that do not convert are replaced, never a crash.
std::string Cp936ToUtf8(const String& text);
String Utf8ToCp936(std::string_view utf8);
