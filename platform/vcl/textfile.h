// Text files as the program uses them: assign, open, read and write lines,
// close; each operation is checked at once and raises EInOutError with the
// system's code when it fails. Lines are bytes; no code page conversion.
// Using a file that is not open raises code 103, reading one open for writing
// 104, writing one open for reading 105.
#pragma once

#include "platform/vcl/exceptions.h"
#include "platform/vcl/system.h"

#include <cstdio>

class TextFile {
public:
    TextFile() = default;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    ~TextFile();  // closes a file still open, silently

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
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Open(const char* mode, bool writing);
    void RequireOpen(bool writing) const;

    String name_;
    std::FILE* file_ = nullptr;
    bool writing_ = false;
};

// Whole-file helpers (bytes unchanged); errors raise EFOpenError,
// EFCreateError or EWriteError, a failed read after opening EInOutError.
String ReadWholeFile(const String& fileName);
void WriteWholeFile(const String& fileName, const String& bytes);
