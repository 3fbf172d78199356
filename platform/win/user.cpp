/*
 * Carries out the program's ShowWindow on the Qt object behind a handle. The application window
 * only has its taskbar entry switched, where any command but SW_HIDE shows it. Any other widget is
 * hidden, minimized, maximized, restored or shown.
 */
#include "platform/win/user.h"

#include "platform/vcl/application_window.h"
#include "platform/win/window_handles.h"

#include <QWidget>

BOOL ShowWindow(HWND wnd, int showCommand)
{
    QObject* object = WindowObjectOf(wnd);
    if (auto* application = dynamic_cast<ApplicationWindow*>(object)) {
        const bool wasVisible = application->TaskbarEntryVisible();
        application->SetTaskbarEntryVisible(showCommand != SW_HIDE);
        return wasVisible ? TRUE : FALSE;
    }
    auto* widget = dynamic_cast<QWidget*>(object);
    if (!widget)
        return FALSE;
    const bool wasVisible = widget->isVisible();
    switch (showCommand) {
    case SW_HIDE: widget->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: widget->showMinimized(); break;
    case SW_SHOWMAXIMIZED: widget->showMaximized(); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE: widget->showNormal(); break;
    // Any other command, SW_SHOW included, shows the widget in its current state.
    default: widget->show(); break;
    }
    return wasVisible ? TRUE : FALSE;
}
