// Acting inside a popup menu, whose own message loop holds the test until the
// menu closes: the action runs once the menu is open, and a menu that does
// not open, or is still open when the time is up, fails the test and is
// closed, so the test goes on instead of hanging.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

class PopupMenuWatch {
public:
    explicit PopupMenuWatch(std::function<void(QWidget* menu)> whileOpen,
                            std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this, whileOpen = std::move(whileOpen), limit] {
            QWidget* menu = QApplication::activePopupWidget();
            if (!acted_ && menu) {
                acted_ = true;
                whileOpen(menu);
                return;
            }
            if (acted_ && !menu) {
                timer_.stop();
                return;
            }
            if (clock_.elapsed() < limit.count())
                return;
            timer_.stop();
            failure_ = std::string(acted_ ? "the popup menu was still open" : "no popup menu opened") + " after " +
                       std::to_string(limit.count()) + " ms";
            for (QWidget* window : QApplication::topLevelWidgets())
                if (qobject_cast<QMenu*>(window) && window->isVisible())
                    window->close();
        });
        timer_.start(5);
    }
    ~PopupMenuWatch()
    {
        if (!failure_.empty())
            ADD_FAILURE() << failure_;
    }
    PopupMenuWatch(const PopupMenuWatch&) = delete;
    PopupMenuWatch& operator=(const PopupMenuWatch&) = delete;

private:
    QTimer timer_;
    QElapsedTimer clock_;
    bool acted_ = false;
    std::string failure_;
};

}  // namespace testsupport
