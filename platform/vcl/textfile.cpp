#include "platform/vcl/textfile.h"

#include "platform/vcl/sysutils.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

constexpr Integer kFileNotOpen = 103;
constexpr Integer kNotOpenForInput = 104;
constexpr Integer kNotOpenForOutput = 105;
constexpr Integer kPathNotFound = 3;
constexpr Integer kAccessDenied = 5;

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The system code for a failed open. Linux says ENOENT both for a missing
// file and for a missing folder on the way; the latter is "path not found".
Integer OpenErrorCode(int error, const String& fileName)
{
    if (error == ENOENT) {
        const String folder = ExtractFilePath(fileName);
        if (!IsFolder(folder.IsEmpty() ? std::string(".") : Cp936ToUtf8(folder)))
            return kPathNotFound;
    }
    return SystemErrorCode(error);
}

// Opens for reading and refuses a folder, which Linux would open.
std::FILE* OpenForReading(const String& fileName, int& error)
{
    std::FILE* file = std::fopen(Cp936ToUtf8(fileName).c_str(), "rb");
    if (!file) {
        error = errno;
        return nullptr;
    }
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        error = EISDIR;
        return nullptr;
    }
    return file;
}

} // namespace

TextFile::~TextFile()
{
    if (file_)
        std::fclose(file_);
}

void TextFile::Assign(const String& fileName)
{
    name_ = fileName;
}

void TextFile::Open(const char* mode, bool writing)
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    int error = 0;
    if (writing) {
        file_ = std::fopen(Cp936ToUtf8(name_).c_str(), mode);
        error = errno;
    } else {
        file_ = OpenForReading(name_, error);
    }
    if (!file_)
        throw EInOutError(OpenErrorCode(error, name_));
    writing_ = writing;
}

void TextFile::RequireOpen(bool writing) const
{
    if (!file_)
        throw EInOutError(kFileNotOpen);
    if (writing && !writing_)
        throw EInOutError(kNotOpenForOutput);
    if (!writing && writing_)
        throw EInOutError(kNotOpenForInput);
}

void TextFile::Rewrite()
{
    Open("wb", true);
}

void TextFile::Reset()
{
    Open("rb", false);
}

bool TextFile::Eof()
{
    RequireOpen(false);
    const int c = std::getc(file_);
    if (c == EOF) {
        if (std::ferror(file_))
            throw EInOutError(SystemErrorCode(errno));
        return true;
    }
    std::ungetc(c, file_);
    return false;
}

String TextFile::ReadLine()
{
    RequireOpen(false);
    std::string line;
    int c;
    while ((c = std::getc(file_)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && std::ferror(file_))
        throw EInOutError(SystemErrorCode(errno));
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return String(std::move(line));
}

void TextFile::Write(const String& text)
{
    RequireOpen(true);
    if (text.size() > 0 && std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        throw EInOutError(SystemErrorCode(errno));
}

void TextFile::WriteLine(const String& text)
{
    Write(text + "\r\n");
}

void TextFile::Close()
{
    if (!file_)
        throw EInOutError(kFileNotOpen);
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
        throw EInOutError(SystemErrorCode(errno));
}

String ReadWholeFile(const String& fileName)
{
    int error = 0;
    std::FILE* file = OpenForReading(fileName, error);
    if (!file)
        throw EFOpenError(fileName);
    std::string bytes;
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, count);
    const bool failed = std::ferror(file);
    const int readError = errno;
    std::fclose(file);
    if (failed)
        throw EInOutError(SystemErrorCode(readError));
    return String(std::move(bytes));
}

void WriteWholeFile(const String& fileName, const String& bytes)
{
    std::FILE* file = std::fopen(Cp936ToUtf8(fileName).c_str(), "wb");
    if (!file)
        throw EFCreateError(fileName);
    const bool written = bytes.size() == 0 || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw EWriteError();
}
