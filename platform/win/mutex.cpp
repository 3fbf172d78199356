#include "platform/win/mutex.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

// Open handles and the lock file each one holds.
std::mutex tableLock;
std::map<HANDLE, int> openHandles;
HANDLE lastHandle = 0;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
    int release() { const int fd = fd_; fd_ = -1; return fd; }

private:
    int fd_;
};

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EISDIR:  // something other than a mutex bears the name
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// A folder that belongs to this user and that nobody else may enter.
bool IsPrivateFolder(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// Opens the folder `name` inside `parent` (or the absolute `name`), creating
// it first when `create` is set; -1 with errno set when it is not private.
int OpenPrivateFolder(int parent, const char* name, bool create)
{
    if (create && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    Fd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return -1;
    if (!IsPrivateFolder(folder.get())) {
        errno = EACCES;
        return -1;
    }
    return folder.release();
}

// The session's runtime folder when it is the user's own, else a folder of
// the user's in /tmp.
int OpenUserFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const int folder = OpenPrivateFolder(AT_FDCWD, runtime, false);
        if (folder >= 0)
            return folder;
    }
    const std::string fallback = "/tmp/velnort-" + std::to_string(::geteuid());
    return OpenPrivateFolder(AT_FDCWD, fallback.c_str(), true);
}

int OpenMutexFolder()
{
    Fd user(OpenUserFolder());
    if (user.get() < 0)
        return -1;
    return OpenPrivateFolder(user.get(), "velnort-mutex", true);
}

// The name's lock file: letters kept as they are (names are case-sensitive),
// every other byte that could mean something to the file system as %XX.
std::string LockFileName(const std::string& name)
{
    std::string file;
    for (const unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (plain) {
            file += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            file += escaped;
        }
    }
    return file + ".mutex";
}

bool Lock(int fd, int operation)
{
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

HANDLE Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    if (attributes || initialOwner)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!name || !*name)
        return Fail(ERROR_INVALID_NAME);
    const std::string fileName = LockFileName(name);
    if (fileName.size() > NAME_MAX)
        return Fail(ERROR_FILENAME_EXCED_RANGE);

    Fd folder(OpenMutexFolder());
    if (folder.get() < 0)
        return Fail(ErrorFromErrno(errno));

    // Creators take turns: while one tests whether a name is held and then
    // turns its test lock into a shared one, no other may test that name.
    Fd turn(::openat(folder.get(), "creating.lock", O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (turn.get() < 0 || !Lock(turn.get(), LOCK_EX))
        return Fail(ErrorFromErrno(errno));

    Fd lockFile(::openat(folder.get(), fileName.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lockFile.get() < 0)
        return Fail(ErrorFromErrno(errno));

    // The name is held exactly when some handle holds a shared lock on its file.
    bool existed = false;
    if (!Lock(lockFile.get(), LOCK_EX | LOCK_NB)) {
        if (errno != EWOULDBLOCK)
            return Fail(ErrorFromErrno(errno));
        existed = true;
    }
    if (!Lock(lockFile.get(), LOCK_SH | LOCK_NB))
        return Fail(ErrorFromErrno(errno));

    HANDLE handle;
    {
        const std::lock_guard<std::mutex> hold(tableLock);
        handle = ++lastHandle;
        openHandles[handle] = lockFile.release();
    }
    SetLastError(existed ? ERROR_ALREADY_EXISTS : 0);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    int fd;
    {
        const std::lock_guard<std::mutex> hold(tableLock);
        const auto it = openHandles.find(handle);
        if (it == openHandles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        fd = it->second;
        openHandles.erase(it);
    }
    ::close(fd);
    return TRUE;
}
