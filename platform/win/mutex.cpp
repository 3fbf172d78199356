#include "platform/win/mutex.h"

#include "platform/win/mutex_place.h"
#include "platform/win/owned_fd.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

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

// How long a creator waits for the one before it; a turn takes microseconds,
// so a longer hold is a stuck process, which must not stall every start.
constexpr auto creatorsWait = std::chrono::seconds(3);

// Open handles and the lock file each one holds.
std::mutex tableLock;
std::map<HANDLE, int> openHandles;
HANDLE lastHandle = 0;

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
    case ENXIO:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_GEN_FAILURE;
    }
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

// Waits for the creators' turn, for creatorsWait at most.
bool TakeTurn(int fd)
{
    const auto end = std::chrono::steady_clock::now() + creatorsWait;
    while (!Lock(fd, LOCK_EX | LOCK_NB)) {
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Opens the regular file `name` in `folder`, creating it when missing. Never
// blocks on what else may bear the name (a FIFO would, until a writer comes),
// and refuses anything but a regular file.
int OpenLockFile(int folder, const char* name)
{
    OwnedFd file(::openat(folder, name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return -1;
    if (!S_ISREG(info.st_mode)) {
        errno = ENXIO;
        return -1;
    }
    return file.release();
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

    OwnedFd folder(OpenMutexFolder(MutexRootsInUse()));
    if (folder.get() < 0)
        return Fail(ErrorFromErrno(errno));

    // Creators take turns: while one tests whether a name is held and then
    // turns its test lock into a shared one, no other may test that name.
    OwnedFd turn(OpenLockFile(folder.get(), "creating.lock"));
    if (turn.get() < 0 || !TakeTurn(turn.get()))
        return Fail(ErrorFromErrno(errno));

    OwnedFd lockFile(OpenLockFile(folder.get(), fileName.c_str()));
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
