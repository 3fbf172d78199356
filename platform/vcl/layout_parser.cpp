/*
 * Parses layout text into a tree of TLayoutObject, TLayoutProperty and TLayoutValue records with a
 * recursive-descent Parser that walks one string by position and counts lines for its error
 * messages. Document reads a single root object block. Object reads the header "object Name:
 * Class", then the properties, then nested objects, up to "end". Property reads a dotted name, '='
 * and a Value, which picks a string, integer, set, list, collection, identifier or file reference
 * by its first character. Every syntax error throws ELayoutError carrying a line.
 */
#include "platform/vcl/layout_parser.h"

#include <cstddef>
#include <string>

namespace {

bool IsNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Encodes one code point as one to four UTF-8 bytes, chosen by size; for example 233 (0xE9) is
// below 0x800, so it gives 0xC0|3 = 0xC3 and 0x80|41 = 0xA9. StringPiece keeps the code at or
// below 0x10FFFF, so the four-byte branch covers the rest.
void AppendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    TLayoutObject Document()
    {
        SkipBlank();
        if (PeekWord() != "object")
            Fail("expected 'object'");
        TLayoutObject root = Object();
        SkipBlank();
        if (!AtEnd())
            Fail("text after the end of the root object");
        return root;
    }

private:
    // Reports line_ as it stands when the error is found, so the line that has just been read is
    // the one reported.
    [[noreturn]] void Fail(const std::string& message) const { throw ELayoutError(line_, message); }

    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
    char PeekNext() const { return pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0'; }
    // Get is the only step that crosses a '\n', so it is the only one that counts lines;
    // SkipSpaces and Word move pos_ directly because they never pass a line end. Callers must
    // check that the text has not ended, since there is no bounds check here.
    char Get()
    {
        const char c = text_[pos_++];
        if (c == '\n')
            ++line_;
        return c;
    }

    std::string Unexpected() const
    {
        if (AtEnd())
            return "unexpected end of the layout";
        return std::string("unexpected '") + Peek() + "'";
    }

    // Blanks and comments on the current line.
    void SkipSpaces()
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r') {
                ++pos_;
            } else if (c == '/' && PeekNext() == '/') {
                while (!AtEnd() && Peek() != '\n')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // Blanks, comments and line ends.
    void SkipBlank()
    {
        // Alternates between skipping spaces on one line and consuming a '\n' through Get, so
        // line_ stays in step with every line ending that is skipped.
        for (SkipSpaces(); Peek() == '\n'; SkipSpaces())
            Get();
    }

    // The end of the text counts as a line end, so the final "end" needs no trailing newline. The
    // '\n' is left in place for the next SkipBlank to consume.
    void ExpectLineEnd()
    {
        SkipSpaces();
        if (!AtEnd() && Peek() != '\n')
            Fail(Unexpected());
    }

    // Skips spaces on both sides of the character, so "Name : Class" and "Name:Class" both parse.
    void Expect(char c)
    {
        SkipSpaces();
        if (Peek() != c)
            Fail(std::string("expected '") + c + "', " + Unexpected());
        Get();
        SkipSpaces();
    }

    // Looks ahead without consuming anything and without checking the first character, so a
    // non-name character gives "" and "endx" never matches "end". This is how the keywords
    // "object", "end" and "item" are recognised.
    std::string PeekWord() const
    {
        std::size_t end = pos_;
        while (end < text_.size() && IsNameChar(text_[end]))
            ++end;
        return text_.substr(pos_, end - pos_);
    }

    // The first character must be a letter or '_'; after that, digits are allowed as well.
    std::string Word()
    {
        if (!IsNameStart(Peek()))
            Fail("expected a name, " + Unexpected());
        std::string word = PeekWord();
        pos_ += word.size();
        return word;
    }

    // A property name, dotted for properties of sub-objects.
    std::string DottedWord()
    {
        // "Font.Size" becomes "Font.Size". No blanks are allowed around a dot, because Peek checks
        // the character right after each part.
        std::string name = Word();
        while (Peek() == '.') {
            Get();
            name += '.' + Word();
        }
        return name;
    }

    // Entered with pos_ on the keyword "object", which the caller has already matched. The header
    // must end its line. After the header, properties may appear until the first nested object;
    // any property after that is an error.
    TLayoutObject Object()
    {
        TLayoutObject object;
        object.line = line_;
        Word();  // "object"
        SkipSpaces();
        object.name = Word();
        Expect(':');
        object.className = Word();
        ExpectLineEnd();
        for (;;) {
            SkipBlank();
            // Names the object's own first line, which points at the block that has no "end", not
            // at the end of the text.
            if (AtEnd())
                throw ELayoutError(object.line, "object '" + object.name + "' has no 'end'");
            // A line that starts with neither "end" nor "object" goes to Property, so a line
            // starting with a stray character fails inside Word with its Unexpected message.
            const std::string word = PeekWord();
            if (word == "end") {
                Word();
                ExpectLineEnd();
                return object;
            }
            if (word == "object")
                object.children.push_back(Object());
            else if (!object.children.empty())
                Fail("properties must come before the objects inside '" + object.name + "'");
            else
                object.properties.push_back(Property());
        }
    }

    TLayoutProperty Property()
    {
        TLayoutProperty property;
        property.line = line_;
        property.name = DottedWord();
        Expect('=');
        property.value = Value();
        ExpectLineEnd();
        return property;
    }

    // Chooses the kind from the first character alone. A bare name is an Identifier unless it is
    // "file" followed, after spaces, by a quote: "file 'x.png'" becomes a File value whose text is
    // the string, while "file" on its own stays an Identifier.
    TLayoutValue Value()
    {
        TLayoutValue value;
        value.line = line_;
        const char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = TLayoutValue::Kind::String;
            value.text = StringExpression();
        } else if (c == '-' || IsDigit(c)) {
            value.kind = TLayoutValue::Kind::Integer;
            value.integer = Number();
        } else if (c == '[') {
            value.kind = TLayoutValue::Kind::Set;
            value.elements = SetElements();
        } else if (c == '(') {
            value.kind = TLayoutValue::Kind::List;
            value.elements = ListElements();
        } else if (c == '<') {
            value.kind = TLayoutValue::Kind::Collection;
            value.items = CollectionItems();
        } else if (IsNameStart(c)) {
            value.kind = TLayoutValue::Kind::Identifier;
            value.text = Word();
            SkipSpaces();
            if (value.text == "file" && Peek() == '\'') {
                value.kind = TLayoutValue::Kind::File;
                value.text = StringExpression();
            }
        } else {
            Fail("expected a value, " + Unexpected());
        }
        return value;
    }

    // The '-' must be followed directly by a digit, so "- 5" fails. The check runs before each
    // further digit is added: a magnitude that has passed fifteen nines takes no more digits. At
    // most sixteen significant digits are accepted (up to 9,999,999,999,999,999), which still fits
    // in long long.
    long long Number()
    {
        const bool negative = Peek() == '-';
        if (negative)
            Get();
        if (!IsDigit(Peek()))
            Fail("expected digits, " + Unexpected());
        long long magnitude = 0;
        while (IsDigit(Peek())) {
            if (magnitude > 999'999'999'999'999LL)
                Fail("number too large");
            magnitude = magnitude * 10 + (Get() - '0');
        }
        // Rejects digits that run into name characters, such as "12px".
        if (IsNameChar(Peek()))
            Fail("malformed number, " + Unexpected());
        return negative ? -magnitude : magnitude;
    }

    // Pieces written next to each other, or joined by "+" across blanks and
    // lines, form one text.
    std::string StringExpression()
    {
        const int line = line_;
        std::string text;
        for (;;) {
            StringPiece(text);
            if (Peek() == '\'' || Peek() == '#')
                continue;
            // When no '+' follows, pos_ and line_ are both rewound, so the blanks and line end
            // after the string are left for ExpectLineEnd. Without resetting line_, the skipped
            // lines would be counted a second time.
            const std::size_t pos = pos_;
            const int pieceLine = line_;
            SkipBlank();
            if (Peek() != '+') {
                pos_ = pos;
                line_ = pieceLine;
                break;
            }
            Get();
            SkipBlank();
            if (Peek() != '\'' && Peek() != '#')
                Fail("expected a string after '+', " + Unexpected());
        }
        // The text must come through a conversion to code page 936 and back unchanged. The error
        // names the line where the string began.
        if (Cp936ToUtf8(Utf8ToCp936(text)) != text)
            throw ELayoutError(line, "text is not valid UTF-8 or has no code page 936 form");
        return text;
    }

    // Callers guarantee that the next character is '#' or a quote. "#65" appends 'A'; the limit is
    // checked after every digit, so the code cannot overflow. Inside quotes, a doubled quote
    // stands for one: "'it''s'" gives it's. A string cannot cross a line end.
    void StringPiece(std::string& text)
    {
        if (Get() == '#') {
            if (!IsDigit(Peek()))
                Fail("expected a character code after '#'");
            unsigned long code = 0;
            while (IsDigit(Peek())) {
                code = code * 10 + static_cast<unsigned long>(Get() - '0');
                if (code > 0x10FFFF)
                    Fail("character code too large");
            }
            AppendUtf8(text, code);
            return;
        }
        for (;;) {
            if (AtEnd() || Peek() == '\n')
                Fail("unterminated string");
            const char c = Get();
            if (c == '\'') {
                if (Peek() != '\'')
                    return;
                Get();
            }
            text += c;
        }
    }

    // Accepts "[]" and comma-separated names such as "[a, b]", which may span lines. A trailing
    // comma, as in "[a,]", fails in Word.
    std::vector<std::string> SetElements()
    {
        std::vector<std::string> elements;
        Get();  // '['
        SkipBlank();
        if (Peek() == ']') {
            Get();
            return elements;
        }
        for (;;) {
            SkipBlank();
            elements.push_back(Word());
            SkipBlank();
            // Guards the end of the text, since Get does not.
            const char c = AtEnd() ? '\0' : Get();
            if (c == ']')
                return elements;
            if (c != ',')
                Fail("expected ',' or ']' in a set");
        }
    }

    // Holds strings separated by blanks or line ends, with no commas; pieces written touching each
    // other form one element.
    std::vector<std::string> ListElements()
    {
        std::vector<std::string> elements;
        Get();  // '('
        for (;;) {
            SkipBlank();
            if (Peek() == ')') {
                Get();
                return elements;
            }
            if (Peek() != '\'' && Peek() != '#')
                Fail("expected a string or ')', " + Unexpected());
            elements.push_back(StringExpression());
        }
    }

    // Reads "<", then any number of "item" blocks that hold properties only, each closed by "end",
    // then ">". The ">" may follow the last "end" on the same line, or appear on a later line.
    std::vector<TLayoutItem> CollectionItems()
    {
        std::vector<TLayoutItem> items;
        Get();  // '<'
        for (;;) {
            SkipBlank();
            if (Peek() == '>') {
                Get();
                return items;
            }
            if (PeekWord() != "item")
                Fail("expected 'item' or '>', " + Unexpected());
            TLayoutItem item;
            item.line = line_;
            Word();
            ExpectLineEnd();
            for (;;) {
                SkipBlank();
                if (AtEnd())
                    throw ELayoutError(item.line, "item has no 'end'");
                if (PeekWord() == "end")
                    break;
                item.properties.push_back(Property());
            }
            Word();  // "end"
            items.push_back(std::move(item));
            SkipSpaces();
            if (Peek() == '>') {
                Get();
                return items;
            }
            ExpectLineEnd();
        }
    }

    // Only a reference is kept, so the text must outlive the Parser, as it does within the single
    // expression in ParseLayout.
    const std::string& text_;
    std::size_t pos_ = 0;
    // Lines are numbered from 1.
    int line_ = 1;
};

} // namespace

TLayoutObject ParseLayout(const std::string& text)
{
    return Parser(text).Document();
}
