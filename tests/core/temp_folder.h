// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include "tests/support/unique_folder.h"

#include <fstream>
#include <iterator>
#include <string>

class TempFolder {
public:
    // A path inside the folder, as the layer takes file names.
    std::string operator/(const std::string& name) const { return (folder_.Path() / name).string(); }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& file, const std::string& bytes)
    {
        std::ofstream(file, std::ios::binary) << bytes;
    }

private:
    testsupport::UniqueFolder folder_{"velnort-core"};
};
