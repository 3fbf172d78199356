// A private X desktop for the tests that need a real window system: Xvfb on
// a free display, trayer as the system tray and, when asked, openbox as the
// window manager.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

class DesktopSession {
public:
    // Whether Xvfb, trayer, openbox and the X tools the tests run are installed.
    static bool ToolsInstalled();

    // Starts Xvfb on a free display, trayer on it and, with
    // `windowManager`, openbox, waiting until it manages windows; Display()
    // is empty when any of them failed to start.
    explicit DesktopSession(bool windowManager = false);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }

    // Points this process's toolkit at the display, with the X tray rather
    // than a tray of a desktop bus; call before the application starts.
    void UseInThisProcess() const;

    // Runs a command of the X tools on the display and returns its output.
    std::string Run(const std::string& command) const;

    // xwininfo's "Name: value" lines of a window, keyed by name ("Absolute
    // upper-left X", "Width", "Map State", "Root window id"...), empty for a
    // window that is gone.
    std::map<std::string, std::string> WindowInfo(unsigned long window) const;
    // An X window is embedded in the tray when the tray, not the root
    // window, is its parent and it is mapped there.
    bool EmbeddedInTray(unsigned long window) const;

private:
    pid_t xvfb_ = -1;
    pid_t trayer_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
};
