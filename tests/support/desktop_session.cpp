/*
 * Starts and stops the helper processes of a private X desktop and queries windows on it through
 * the X command-line tools. The constructor spawns Xvfb, reads the display number it reports
 * through a pipe, then starts trayer and, when asked, openbox on that display. Whenever a step
 * fails it returns with display_ empty, so Display() reports the failure. Each child is made to
 * receive SIGTERM when the test process dies, and the destructor stops the children in the reverse
 * order of their start. Run executes a tool with DISPLAY set under a 10 s timeout, and WindowInfo
 * and EmbeddedInTray parse xwininfo output obtained through it.
 */
#include "tests/support/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace {

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    // PATH is split on ':' and empty entries are skipped; the search succeeds at the first folder
    // holding an executable of that name.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Starts `argv` with DISPLAY set (when given), its output discarded, its
// descriptor `keepFd` left open; it dies with the test.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // This runs only in the child: the kernel sends it SIGTERM when the parent dies, so a crashed
    // test leaves no Xvfb or tray behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    // Descriptors 3 to 255 are closed, except keepFd, so the child does not hold the test's
    // sockets or the pipe's read end open; Xvfb needs the write end to report its display.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // This is reached only when execvp failed; _exit leaves the copied exit handlers and stdio
    // buffers of the test process untouched.
    _exit(127);
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Waiting reaps the child, so no zombie stays behind.
    waitpid(pid, nullptr, 0);
}

}  // namespace

bool DesktopSession::ToolsInstalled()
{
    for (const char* tool : {"Xvfb", "trayer", "openbox", "xdotool", "xwininfo", "xprop"})
        if (!OnPath(tool))
            return false;
    return true;
}

DesktopSession::DesktopSession(bool windowManager)
{
    // Xvfb picks a free display and writes its number to the pipe.
    int fds[2];
    // Without a pipe, every pid stays -1 and display_ stays empty.
    if (pipe(fds) != 0)
        return;
    xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  "", fds[1]);
    // The parent closes its copy of the write end, so that read returns 0 once Xvfb closes its end
    // or exits instead of waiting for ever.
    close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    char c = 0;
    // Bytes are read one at a time up to the newline, each wait bounded at 15 s; for example
    // "99\n" from Xvfb gives the display ":99".
    while (poll(&reader, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    display_ = ":" + number;
    trayer_ = Spawn({"trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32"}, display_);
    if (!windowManager)
        return;
    windowManager_ = Spawn({"openbox", "--sm-disable"}, display_);
    // The window manager announces itself on the root window once it runs.
    for (int i = 0; i < 150; ++i) {
        if (Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // openbox did not announce itself in time; clearing display_ reports failure, and the
    // destructor still stops all three processes.
    display_.clear();
}

DesktopSession::~DesktopSession()
{
    Stop(windowManager_);
    Stop(trayer_);
    Stop(xvfb_);
}

void DesktopSession::UseInThisProcess() const
{
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Without a session bus address the toolkit cannot reach a bus tray and uses the X tray on
    // this display.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

std::string DesktopSession::Run(const std::string& command) const
{
    std::string output;
    // A tool that hangs on the display is ended rather than holding the test.
    if (FILE* pipe = popen(("DISPLAY=" + display_ + " timeout 10 " + command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

std::map<std::string, std::string> DesktopSession::WindowInfo(unsigned long window) const
{
    std::map<std::string, std::string> info;
    std::istringstream lines(Run("xwininfo -id " + std::to_string(window)));
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(": ");
        const auto start = line.find_first_not_of(' ');
        // A line such as "  Width: 300" gives start 2 and colon 7, so the key is "Width" and the
        // value "300"; a line without ": ", or with it before any non-space character, is skipped.
        if (colon == std::string::npos || start >= colon)
            continue;
        std::string value = line.substr(colon + 2);
        value.erase(0, value.find_first_not_of(' '));
        info[line.substr(start, colon - start)] = value;
    }
    return info;
}

bool DesktopSession::EmbeddedInTray(unsigned long window) const
{
    std::map<std::string, std::string> info = WindowInfo(window);
    const std::string tree = Run("xwininfo -children -id " + std::to_string(window));
    const auto root = tree.find("Root window id: ");
    const auto parent = tree.find("Parent window id: ");
    if (root == std::string::npos || parent == std::string::npos)
        return false;
    // 16 and 18 are the lengths of "Root window id: " and "Parent window id: "; each id is taken
    // up to the next space.
    const std::string rootId = tree.substr(root + 16, tree.find(' ', root + 16) - root - 16);
    const std::string parentId = tree.substr(parent + 18, tree.find(' ', parent + 18) - parent - 18);
    // Both conditions are needed: the parent must differ from the root, and the window must be
    // viewable there.
    return rootId != parentId && info["Map State"] == "IsViewable";
}
