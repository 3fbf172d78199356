// A small tmpfs mounted on a folder, to meet a full disk as a user does: no
// room left for blocks, or for new files either.
//
// Mounting needs the administrator's rights. The mount is made in a mount
// namespace of the test process's own, entered when the process starts
// (while it has one thread, as the system requires), so nothing mounted
// outlives the test or is seen by any other process. Where that is not
// permitted, Mounted() is false and Why() says why, for the test to skip.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

class SmallTmpfs {
public:
    // Mounts a tmpfs of `bytes` (a whole number of pages) and `inodes` (the
    // root folder counts as one) on the existing `folder`, hiding what the
    // folder held until the tmpfs goes.
    SmallTmpfs(const std::string& folder, std::size_t bytes, std::size_t inodes);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }

    // Takes every block left, with one file named `name`.
    void FillBlocks(const std::string& name) const;
    // Takes every inode left, with empty files named after `prefix`.
    void FillInodes(const std::string& prefix) const;

private:
    std::string folder_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace testsupport
