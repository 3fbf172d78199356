#include "platform/vcl/careful_save.h"

#include "platform/vcl/exceptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace {

constexpr Integer kPathNotFound = 3;
constexpr Integer kAccessDenied = 5;
// Tries at a free temporary name before giving up on the temporary way.
constexpr int kNameAttempts = 100;
// The part of the target's name kept in the temporary one, so that with the
// added part it stays within the system's limit on a name.
constexpr std::size_t kNameKept = 200;

[[noreturn]] void Fail(int error)
{
    throw EInOutError(SystemErrorCode(error));
}

void Close(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Beside "postinfo.ini", a hidden ".postinfo.ini.k3Jx9QaZ".
std::string TemporaryName(const std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device random;
    std::string temporary = "." + name.substr(0, kNameKept) + ".";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 8; ++i)
        temporary += kLetters[pick(random)];
    return temporary;
}

void WriteAll(int fd, std::string_view bytes, off_t offset, bool positioned)
{
    while (!bytes.empty()) {
        const ssize_t written = positioned ? ::pwrite(fd, bytes.data(), bytes.size(), offset)
                                           : ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

// Reserves the blocks for `size` bytes from the start of the file without
// changing its content or size, so that writing them cannot run out of room.
void ReserveRoom(int fd, off_t size)
{
    if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0)
        return;
    if (errno != EOPNOTSUPP)
        Fail(errno);
    // A file system that cannot reserve without growing the file: grow it
    // to the new size first (the old content stays), and shrink it back
    // when that fails.
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        Fail(errno);
    if (size <= info.st_size)
        return;
    const int error = ::posix_fallocate(fd, info.st_size, size - info.st_size);
    if (error != 0) {
        (void)::ftruncate(fd, info.st_size);
        Fail(error);
    }
}

} // namespace

CarefulSave::CarefulSave(const String& fileName)
{
    const std::string& path = fileName.bytes();
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    name_ = slash == std::string::npos ? path : path.substr(slash + 1);

    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        if (errno == ENOENT)
            throw EInOutError(kPathNotFound);
        Fail(errno);
    }
    try {
        if (name_.empty())
            Fail(EISDIR);
        struct stat target {};
        const bool exists = ::fstatat(folder_, name_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0;
        // What stands in the folder under the name is replaced, a planted
        // link included; a folder or a device is nothing the program saves.
        if (exists && (S_ISDIR(target.st_mode) || S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)))
            throw EInOutError(kAccessDenied);
        if (exists && S_ISREG(target.st_mode) && ::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0
            && errno == EACCES)
            throw EInOutError(kAccessDenied);
        const bool replacesFile = exists && S_ISREG(target.st_mode);
        if (!OpenTemporary(replacesFile ? static_cast<int>(target.st_mode & 0777) : -1))
            OpenInPlace();
    } catch (...) {
        // No destructor runs for an object not made.
        Close(file_);
        Close(folder_);
        throw;
    }
}

CarefulSave::~CarefulSave()
{
    Close(file_);
    if (!temporary_.empty())
        ::unlinkat(folder_, temporary_.c_str(), 0);
    Close(folder_);
}

// Creates the temporary file, never through a link, with the rights of the
// file it replaces (`keptMode`, or -1 for a new file); false when the
// folder takes no new file.
bool CarefulSave::OpenTemporary(int keptMode)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName(name_);
        file_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file_ >= 0) {
            temporary_ = name;
            // The creation mode is cut by the user's mask; a file replaced
            // keeps the rights it had instead.
            if (keptMode >= 0)
                (void)::fchmod(file_, static_cast<mode_t>(keptMode));
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void CarefulSave::OpenInPlace()
{
    // Opening never blocks on what else may bear the name, and never
    // follows a link.
    file_ = ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file_ < 0) {
        // A link, or a FIFO that no one reads.
        if (errno == ELOOP || errno == ENXIO)
            throw EInOutError(kAccessDenied);
        Fail(errno);
    }
    struct stat info {};
    if (::fstat(file_, &info) != 0)
        Fail(errno);
    if (!S_ISREG(info.st_mode))
        throw EInOutError(kAccessDenied);
    inPlace_ = true;
}

void CarefulSave::Write(std::string_view bytes)
{
    if (writeError_ != 0)
        throw EInOutError(writeError_);
    if (inPlace_) {
        pending_ += bytes;
        return;
    }
    try {
        WriteAll(file_, bytes, 0, false);
    } catch (const EInOutError& error) {
        writeError_ = error.ErrorCode();
        throw;
    }
}

void CarefulSave::Finish()
{
    if (writeError_ != 0)
        throw EInOutError(writeError_);
    if (inPlace_)
        FinishInPlace();
    else
        FinishTemporary();
}

void CarefulSave::FinishTemporary()
{
    if (::fsync(file_) != 0)
        Fail(errno);
    const int file = file_;
    file_ = -1;
    if (::close(file) != 0)
        Fail(errno);
    if (::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) != 0)
        Fail(errno);
    temporary_.clear();
    // The new name on disk too; a file system that cannot flush a folder
    // says so with EINVAL.
    if (::fsync(folder_) != 0 && errno != EINVAL)
        Fail(errno);
}

void CarefulSave::FinishInPlace()
{
    const off_t size = static_cast<off_t>(pending_.size());
    ReserveRoom(file_, size);
    WriteAll(file_, pending_, 0, true);
    if (::ftruncate(file_, size) != 0 || ::fsync(file_) != 0)
        Fail(errno);
    const int file = file_;
    file_ = -1;
    if (::close(file) != 0)
        Fail(errno);
}
