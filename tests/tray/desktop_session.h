// A private X display (Xvfb) with a system tray host (trayer), for the test
// that shows the icon on a real desktop and clicks it.
#pragma once

#include <string>
#include <sys/types.h>

class DesktopSession {
public:
    // Whether Xvfb, trayer and xdotool are installed.
    static bool ToolsInstalled();

    // Starts Xvfb on a free display and trayer on it; Display() is empty
    // when either failed to start.
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }

    // Runs a command of the X tools on the display and returns its output.
    std::string Run(const std::string& command) const;

private:
    pid_t xvfb_ = -1;
    pid_t trayer_ = -1;
    std::string display_;
};
