// A fake xdg-open, put first on PATH for the object's life, that records the
// arguments the shell opener gives it, so a test sees what would have been
// opened without starting a browser or a mail program.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

namespace testsupport {

class FakeOpener {
public:
    // The script and its record live in `folder`, made if missing.
    explicit FakeOpener(const std::filesystem::path& folder)
        : script_(folder / "xdg-open"), record_(folder / "opened")
    {
        std::filesystem::create_directories(folder);
        // Written aside and renamed, so a reader never sees half a record.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "printf '%s\\0' \"$@\" > \"" << record_.string() << ".part\"\n"
                                  "mv \"" << record_.string() << ".part\" \"" << record_.string() << "\"\n";
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (folder.string() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", oldPath_.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    const std::filesystem::path& Script() const { return script_; }
    // PATH as it was before the fake went first on it.
    const std::string& OriginalPath() const { return oldPath_; }

    // The arguments of the opener's last run, taken; empty when it did not
    // run within 5 s.
    std::vector<std::string> Arguments()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(record_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record_, std::ios::binary);
        std::vector<std::string> arguments;
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        std::filesystem::remove(record_);
        return arguments;
    }

    // The same, each argument followed by a line break.
    std::string Opened()
    {
        std::string lines;
        for (const std::string& argument : Arguments())
            lines += argument + "\n";
        return lines;
    }

    // Whether the opener ran and left a record not yet taken.
    bool Ran() const { return std::filesystem::exists(record_); }

private:
    std::filesystem::path script_;
    std::filesystem::path record_;
    std::string oldPath_;
};

}  // namespace testsupport
