// Text files as the program uses them: assign, open, read and write lines,
// close; each operation is checked at once and raises EInOutError with the
// system's code when it fails. Lines are bytes; no code page conversion.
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
    String ReadLine();                    // up to CR LF, lone LF or lone CR; the end is not included
    void Write(const String& text);
    void WriteLine(const String& text);   // the text, then CR LF
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    String name_;
    std::FILE* file_ = nullptr;
};

// Whole-file helpers (bytes unchanged); errors raise EFOpenError,
// EFCreateError or EWriteError.
String ReadWholeFile(const String& fileName);
void WriteWholeFile(const String& fileName, const String& bytes);
