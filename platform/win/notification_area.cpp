/*
 * Answers whether the desktop has a system tray: the answer tests fix takes precedence, otherwise
 * Qt's QSystemTrayIcon is asked on each call.
 */
#include "platform/win/notification_area.h"

#include <QSystemTrayIcon>

namespace {

std::optional<bool>& FixedAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

} // namespace

bool NotificationAreaAvailable()
{
    if (FixedAnswer())
        return *FixedAnswer();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SetNotificationAreaAvailableForTesting(std::optional<bool> available)
{
    FixedAnswer() = available;
}
