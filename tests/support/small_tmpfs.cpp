/*
 * Mounts a tmpfs limited in bytes and inodes over a folder and fills it on request, so the code
 * under test meets ENOSPC. A namespace-scope initialiser unshares the mount namespace before main.
 * The constructor mounts only if that succeeded; otherwise it records the reason in why_. The
 * destructor detaches the mount only when one was made.
 */
#include "tests/support/small_tmpfs.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// 0 once this process has mounts of its own, else the system's error.
// Entered before main: the system refuses to give a process with more than
// one thread a mount namespace of its own.
const int privateMounts = [] {
    if (::unshare(CLONE_NEWNS) != 0)
        return errno;
    // Making every mount under / private keeps the new tmpfs from propagating back to the
    // namespace the process came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}();

}  // namespace

SmallTmpfs::SmallTmpfs(const std::string& folder, std::size_t bytes, std::size_t inodes) : folder_(folder)
{
    if (privateMounts != 0) {
        why_ = "this process may not have mounts of its own (" + std::string(std::strerror(privateMounts))
               + "), so no small tmpfs can fill up here; run the tests as root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",nr_inodes=" + std::to_string(inodes) + ",mode=0777";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_ = "cannot mount a tmpfs on " + folder + ": " + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallTmpfs::~SmallTmpfs()
{
    // MNT_DETACH unmounts lazily, so files still open in the tmpfs do not block it.
    if (mounted_)
        ::umount2(folder_.c_str(), MNT_DETACH);
}

void SmallTmpfs::FillBlocks(const std::string& name) const
{
    const int fd = ::open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create " + name + " to fill the tmpfs");
    const std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // errno is saved before close, which could change it; only ENOSPC counts as a full tmpfs.
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC)
        throw std::runtime_error("filling the tmpfs stopped short: " + std::string(std::strerror(error)));
}

void SmallTmpfs::FillInodes(const std::string& prefix) const
{
    // Creates empty files prefix0, prefix1 and so on until open fails; ENOSPC means no inode is
    // left and ends the loop normally.
    for (int i = 0;; ++i) {
        const int fd = ::open((folder_ + "/" + prefix + std::to_string(i)).c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno != ENOSPC)
                throw std::runtime_error("taking the tmpfs's inodes stopped short: " + std::string(std::strerror(errno)));
            return;
        }
        ::close(fd);
    }
}

}  // namespace testsupport
