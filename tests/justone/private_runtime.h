// Gives a test its own runtime folder, so that its mutex names meet no other
// test's and no running copy of the program.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

class PrivateRuntime {
public:
    PrivateRuntime()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnort-test-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            previous_ = old, hadPrevious_ = true;
        ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    }
    ~PrivateRuntime()
    {
        if (hadPrevious_)
            ::setenv("XDG_RUNTIME_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateRuntime(const PrivateRuntime&) = delete;
    PrivateRuntime& operator=(const PrivateRuntime&) = delete;

    const std::string& Folder() const { return folder_; }
    // Where the layer keeps the lock file of a name made of plain letters.
    std::string LockFile(const std::string& plainName) const { return folder_ + "/velnort-mutex/" + plainName + ".mutex"; }

private:
    std::string folder_;
    std::string previous_;
    bool hadPrevious_ = false;
};
