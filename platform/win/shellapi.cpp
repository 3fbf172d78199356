#include "platform/win/shellapi.h"

#include "platform/vcl/system.h"

#include <cerrno>
#include <string>
#include <strings.h>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_PNF = 3;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;
constexpr HINSTANCE STARTED = 42;

// "http:", "mailto:" and the like; a scheme has at least two letters.
bool HasScheme(const std::string& text)
{
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

bool CurrentDirectory(std::string& folder)
{
    std::string buffer(256, '\0');
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE)
            return false;
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.c_str();
    return true;
}

// Waits for the opener in the background so that it leaves no zombie.
void Reap(pid_t pid)
{
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR directory, int)
{
    if (verb && *verb && ::strcasecmp(verb, "open") != 0)
        return SE_ERR_NOASSOC;
    if (!file || !*file)
        return SE_ERR_FNF;

    // A file name becomes an absolute path: the opener then cannot take it
    // for an option or a host name, whatever the name looks like.
    std::string target = Cp936ToUtf8(String(file));
    if (!HasScheme(target) && target.front() != '/') {
        std::string folder;
        if (directory && *directory)
            folder = Cp936ToUtf8(String(directory));
        if (folder.empty() || folder.front() != '/') {
            std::string current;
            if (!CurrentDirectory(current))
                return SE_ERR_PNF;
            folder = folder.empty() ? current : current + "/" + folder;
        }
        target = folder + "/" + target;
    }

    // Started directly, never through a shell: the target is one argument.
    char program[] = "xdg-open";
    char* arguments[] = {program, target.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ) != 0)
        return SE_ERR_NOASSOC;
    Reap(pid);
    return STARTED;
}
