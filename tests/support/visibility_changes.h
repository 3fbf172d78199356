// Counts the times a widget is shown and hidden while it lives: a window
// that must not flicker is neither.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace testsupport {

class VisibilityChanges : public QObject {
public:
    explicit VisibilityChanges(QWidget* widget) { widget->installEventFilter(this); }
    int shows = 0;
    int hides = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

}  // namespace testsupport
