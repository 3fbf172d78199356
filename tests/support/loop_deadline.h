// A limit for the message loops a test enters and waits in (the
// application's, a dialog's): when what ends them has not happened in time,
// the test fails saying what it awaited, and every loop is told to end, so
// the test goes on instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <string>

namespace testsupport {

class LoopDeadline {
public:
    explicit LoopDeadline(std::string awaited, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [awaited = std::move(awaited), limit] {
            ADD_FAILURE() << awaited << ": not within " << limit.count() << " ms";
            QCoreApplication::exit(1);
        });
        timer_.start(limit);
    }
    LoopDeadline(const LoopDeadline&) = delete;
    LoopDeadline& operator=(const LoopDeadline&) = delete;

private:
    QTimer timer_;
};

}  // namespace testsupport
