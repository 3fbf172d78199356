#include "platform/win/mutex_place.h"

#include "platform/win/owned_fd.h"

#include <cerrno>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex rootsLock;
std::optional<MutexRoots> rootsForTesting;

// A folder that belongs to this user, with none of the mode bits `othersMayNot`.
bool IsUsersFolder(int fd, mode_t othersMayNot)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & othersMayNot) == 0;
}

// Opens the folder `name` inside `parent` (or the absolute `name`), creating
// it first when `create` is set; -1 with errno set when it is not private.
int OpenPrivateFolder(int parent, const char* name, bool create)
{
    if (create && ::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    OwnedFd folder(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return -1;
    if (!IsUsersFolder(folder.get(), 077)) {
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
    OwnedFd folder(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}

// The state folder when the user owns it and nobody else may write into it.
int OpenStateFolder(const std::string& path)
{
    if (!IsAbsolute(path))
        return -1;
    OwnedFd folder(OpenFolderPath(path));
    if (folder.get() < 0 || !IsUsersFolder(folder.get(), 022))
        return -1;
    return folder.release();
}

// The root folder to make the mutex folder in; -1 with errno set when none
// is usable.
int OpenRootFolder(const MutexRoots& roots)
{
    if (const int state = OpenStateFolder(roots.state); state >= 0)
        return state;
    if (IsAbsolute(roots.runtime)) {
        if (const int runtime = OpenPrivateFolder(AT_FDCWD, roots.runtime.c_str(), false); runtime >= 0)
            return runtime;
    }
    if (!IsAbsolute(roots.tmp)) {
        errno = ENOENT;
        return -1;
    }
    return OpenPrivateFolder(AT_FDCWD, roots.tmp.c_str(), true);
}

// The home of the effective user in the password database; empty without one.
std::string AccountHome()
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (error != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

}  // namespace

MutexRoots UsersMutexRoots()
{
    const std::string uid = std::to_string(::geteuid());
    const std::string home = AccountHome();
    return MutexRoots{
        IsAbsolute(home) ? home + "/.local/state" : "",
        "/run/user/" + uid,
        "/tmp/velnort-" + uid,
    };
}

int OpenMutexFolder(const MutexRoots& roots)
{
    OwnedFd root(OpenRootFolder(roots));
    if (root.get() < 0)
        return -1;
    return OpenPrivateFolder(root.get(), "velnort-mutex", true);
}

MutexRoots MutexRootsInUse()
{
    {
        const std::lock_guard<std::mutex> hold(rootsLock);
        if (rootsForTesting)
            return *rootsForTesting;
    }
    return UsersMutexRoots();
}

std::optional<MutexRoots> SetMutexRootsForTesting(std::optional<MutexRoots> roots)
{
    const std::lock_guard<std::mutex> hold(rootsLock);
    rootsForTesting.swap(roots);
    return roots;
}
