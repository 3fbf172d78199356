#include "platform/win/mutex.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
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

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
    int release() { const int fd = fd_; fd_ = -1; return fd; }
    void reset(int fd) { if (fd_ >= 0) ::close(fd_); fd_ = fd; }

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
    case ENXIO:
        return ERROR_INVALID_HANDLE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// A folder that belongs to this user, with none of the mode bits `othersMayNot`.
bool IsUsersFolder(int fd, mode_t othersMayNot)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & othersMayNot) == 0;
}

// A folder that belongs to this user and that nobody else may enter.
bool IsPrivateFolder(int fd)
{
    return IsUsersFolder(fd, 077);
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

// Opens the absolute folder `path` one step at a time. A missing folder is
// made (0700) only inside a folder of the user's own, so nothing is left in
// another user's home.
int OpenFolderPath(const std::string& path)
{
    Fd folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::istringstream steps(path);
    std::string step;
    while (folder.get() >= 0 && std::getline(steps, step, '/')) {
        if (step.empty())
            continue;
        int next = ::openat(folder.get(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && IsUsersFolder(folder.get(), 0)) {
            if (::mkdirat(folder.get(), step.c_str(), 0700) != 0 && errno != EEXIST)
                return -1;
            next = ::openat(folder.get(), step.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        folder.reset(next);
    }
    return folder.release();
}

// The user's state folder ($XDG_STATE_HOME, else ~/.local/state) when it is
// the user's own and nobody else may write into it; -1 without such a home.
int OpenStateFolder()
{
    std::string path;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state && state[0] == '/')
        path = state;
    else if (home && home[0] == '/')
        path = std::string(home) + "/.local/state";
    else
        return -1;
    Fd folder(OpenFolderPath(path));
    if (folder.get() < 0 || !IsUsersFolder(folder.get(), 022))
        return -1;
    return folder.release();
}

// Where the mutex folder goes, somewhere no other user can create it first:
// the session's runtime folder when it is the user's own, else the user's
// state folder; only without a usable home, a folder of the user's in /tmp.
int OpenUserFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        const int folder = OpenPrivateFolder(AT_FDCWD, runtime, false);
        if (folder >= 0)
            return folder;
    }
    const int state = OpenStateFolder();
    if (state >= 0)
        return state;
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
    Fd file(::openat(folder, name, O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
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

    Fd folder(OpenMutexFolder());
    if (folder.get() < 0)
        return Fail(ErrorFromErrno(errno));

    // Creators take turns: while one tests whether a name is held and then
    // turns its test lock into a shared one, no other may test that name.
    Fd turn(OpenLockFile(folder.get(), "creating.lock"));
    if (turn.get() < 0 || !TakeTurn(turn.get()))
        return Fail(ErrorFromErrno(errno));

    Fd lockFile(OpenLockFile(folder.get(), fileName.c_str()));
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
