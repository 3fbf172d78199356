// Text files as the program uses them: assign, open, read and write lines,
// close; each operation is checked at once and raises EInOutError with the
// system's code when it fails. Lines are bytes; no code page conversion.
// File names are the system's bytes for the path.
// Using a file that is not open raises code 103, reading one open for writing
// 104, writing one open for reading 105.
//
// Only regular files are read (anything else cannot be opened, code 5), and
// never more than kMaxReadBytes of one (code 223, the file is too large).
// A file written takes its new content whole at Close, or keeps its old
// content (CarefulSave).
#pragma once

#include "platform/vcl/exceptions.h"
#include "platform/vcl/system.h"

#include <cstddef>
#include <cstdio>
#include <memory>

class CarefulSave;

// Far more than any settings file holds (a description is a few hundred
// bytes), and still read into memory without trouble.
inline constexpr std::size_t kMaxReadBytes = std::size_t{64} << 20;

class TextFile {
public:
    TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Closes a file still open, silently; one open for writing keeps its
    // old content.
    ~TextFile();

    void Assign(const String& fileName);
    void Rewrite();                       // create or empty, for writing
    void Reset();                         // open an existing file for reading
    bool Eof();
    // The bytes up to the next CR LF or LF (a lone CR stays in the line), or
    // to the end of the file; the line end is skipped. At the end of the file
    // it gives an empty text, no error.
    String ReadLine();
    void Write(const String& text);
    void WriteLine(const String& text);   // the text, then CR LF
    void Close();
    bool IsOpen() const { return file_ != nullptr || save_ != nullptr; }

private:
    void Discard();
    void RequireOpen(bool writing) const;
    int NextByte();

    String name_;
    std::FILE* file_ = nullptr;  // open for reading
    std::size_t bytesRead_ = 0;
    std::unique_ptr<CarefulSave> save_;  // open for writing
};

// Whole-file helpers (bytes unchanged); errors raise EFOpenError (also for
// what is not a regular file, or is larger than kMaxReadBytes),
// EFCreateError or EWriteError, a failed read after opening EInOutError.
String ReadWholeFile(const String& fileName);
void WriteWholeFile(const String& fileName, const String& bytes);
