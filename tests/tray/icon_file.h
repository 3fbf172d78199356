// The program's own icon file, read from the source tree.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

inline std::string ProgramIconBytes()
{
    std::ifstream file(VELNORT_SOURCE_DIR "/resources/velnort.ico", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
