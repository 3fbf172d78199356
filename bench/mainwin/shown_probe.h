// Watches for the first exposed window: prints the monotonic clock in
// nanoseconds to standard output, lets the pending paint finish, and ends
// the process at once.
#pragma once

#include "bench/common/monotonic_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

class ShownProbe : public QObject {
public:
    static void Install() { QCoreApplication::instance()->installEventFilter(new ShownProbe); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                seen_ = true;
                std::printf("%lld\n", MonotonicNs());
                std::fflush(stdout);
                QTimer::singleShot(0, [] { _exit(0); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};
