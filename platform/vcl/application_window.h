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

    // Whether the main form keeps its taskbar entry when it is hidden. On
    // X11 an entry stands exactly while its window is mapped, so hiding the
    // form takes the entry away; the window is never re-created or mapped
    // again for it, which would move it and lose its state. The program
    // hides the entry only to hide the form to the tray at once; where the
    // desktop has no tray the form then stays minimised in the taskbar.
    void SetTaskbarEntryVisible(bool visible);
    bool TaskbarEntryVisible() const { return taskbarEntryVisible_; }

protected:
    void customEvent(QEvent* event) override;

private:
    static QEvent::Type QuitEventType();

    TApplication* application_;
    bool taskbarEntryVisible_ = true;
};
