// The application's own window, the one whose handle is Application->Handle:
// it takes the posted quit request and carries the taskbar entry of the main
// form. Internal to the layer.
#pragma once

#include <QEvent>
#include <QObject>

class TApplication;

class ApplicationWindow : public QObject {
public:
    explicit ApplicationWindow(TApplication* application) : application_(application) {}

    // Queues the quit request; taken when an event loop runs.
    void PostQuit();

    // Shows or hides the main form's taskbar entry (the form itself keeps
    // its own visibility).
    void SetTaskbarEntryVisible(bool visible);
    bool TaskbarEntryVisible() const { return taskbarEntryVisible_; }
    // Applies the taskbar state to a main form that is about to show.
    void ApplyTaskbarEntry();

protected:
    void customEvent(QEvent* event) override;

private:
    static QEvent::Type QuitEventType();

    TApplication* application_;
    bool taskbarEntryVisible_ = true;
};
