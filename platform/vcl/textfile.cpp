#include "platform/vcl/textfile.h"

#include "platform/vcl/careful_save.h"
#include "platform/vcl/sysutils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr Integer kFileNotOpen = 103;
constexpr Integer kNotOpenForInput = 104;
constexpr Integer kNotOpenForOutput = 105;
constexpr Integer kPathNotFound = 3;
constexpr Integer kAccessDenied = 5;
constexpr Integer kFileTooLarge = 223;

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
        if (!IsFolder(folder.IsEmpty() ? std::string(".") : folder.bytes()))
            return kPathNotFound;
    }
    return SystemErrorCode(error);
}

// Opens a regular file for reading, or gives the system code why not.
// Opening never waits (a FIFO would, for a writer), and whatever is not a
// regular file (a FIFO, a device, a folder) is refused as the platform
// refuses to open a folder as a file.
std::FILE* OpenForReading(const String& fileName, Integer& code)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        code = OpenErrorCode(errno, fileName);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        code = kAccessDenied;
        return nullptr;
    }
    if (static_cast<std::size_t>(info.st_size) > kMaxReadBytes) {
        ::close(fd);
        code = kFileTooLarge;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        code = SystemErrorCode(errno);
        ::close(fd);
    }
    return file;
}

} // namespace

TextFile::TextFile() = default;

TextFile::~TextFile()
{
    Discard();
}

void TextFile::Discard()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    save_.reset();
}

void TextFile::Assign(const String& fileName)
{
    name_ = fileName;
}

void TextFile::RequireOpen(bool writing) const
{
    if (!IsOpen())
        throw EInOutError(kFileNotOpen);
    if (writing && !save_)
        throw EInOutError(kNotOpenForOutput);
    if (!writing && save_)
        throw EInOutError(kNotOpenForInput);
}

void TextFile::Rewrite()
{
    Discard();
    save_ = std::make_unique<CarefulSave>(name_);
}

void TextFile::Reset()
{
    Discard();
    Integer code = 0;
    file_ = OpenForReading(name_, code);
    if (!file_)
        throw EInOutError(code);
    bytesRead_ = 0;
}

// The next byte of a file open for reading, EOF at its end; a file that
// grows past the bound while read fails as one found too large at the open.
int TextFile::NextByte()
{
    const int c = std::getc(file_);
    if (c == EOF) {
        if (std::ferror(file_))
            throw EInOutError(SystemErrorCode(errno));
        return EOF;
    }
    if (++bytesRead_ > kMaxReadBytes)
        throw EInOutError(kFileTooLarge);
    return c;
}

bool TextFile::Eof()
{
    RequireOpen(false);
    const int c = NextByte();
    if (c == EOF)
        return true;
    --bytesRead_;
    std::ungetc(c, file_);
    return false;
}

String TextFile::ReadLine()
{
    RequireOpen(false);
    std::string line;
    int c;
    while ((c = NextByte()) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
    return String(std::move(line));
}

void TextFile::Write(const String& text)
{
    RequireOpen(true);
    save_->Write(text.view());
}

void TextFile::WriteLine(const String& text)
{
    Write(text + "\r\n");
}

void TextFile::Close()
{
    if (!IsOpen())
        throw EInOutError(kFileNotOpen);
    if (save_) {
        const std::unique_ptr<CarefulSave> save = std::move(save_);
        save->Finish();
        return;
    }
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0)
        throw EInOutError(SystemErrorCode(errno));
}

String ReadWholeFile(const String& fileName)
{
    Integer code = 0;
    std::FILE* file = OpenForReading(fileName, code);
    if (!file)
        throw EFOpenError(fileName);
    std::string bytes;
    char buffer[65536];
    std::size_t count;
    bool tooLarge = false;
    while (!tooLarge && (count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        tooLarge = bytes.size() + count > kMaxReadBytes;
        if (!tooLarge)
            bytes.append(buffer, count);
    }
    const bool failed = std::ferror(file);
    const int readError = errno;
    std::fclose(file);
    if (tooLarge)
        throw EInOutError(kFileTooLarge);
    if (failed)
        throw EInOutError(SystemErrorCode(readError));
    return String(std::move(bytes));
}

void WriteWholeFile(const String& fileName, const String& bytes)
{
    std::unique_ptr<CarefulSave> save;
    try {
        save = std::make_unique<CarefulSave>(fileName);
    } catch (const EInOutError&) {
        throw EFCreateError(fileName);
    }
    try {
        save->Write(bytes.view());
        save->Finish();
    } catch (const EInOutError&) {
        throw EWriteError();
    }
}
