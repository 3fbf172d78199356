// Whether the desktop offers a notification area (a system tray) for icons.
// A main form sent to the tray on a desktop without one would have no way
// back, so the layer keeps it in the taskbar there (forms and the
// application window ask this).
#pragma once

#include <optional>

bool NotificationAreaAvailable();

// Fixes the answer for tests (the offscreen platform has no tray); nullopt
// asks the desktop again.
void SetNotificationAreaAvailableForTesting(std::optional<bool> available);
