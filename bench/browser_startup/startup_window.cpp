// One start of a window: a form with the browser control filling it (built
// with WITH_BROWSER), or the same form without the control. When the window
// is first shown it prints the monotonic clock in nanoseconds; after the
// message loop has idled for a while it prints its resident memory in KiB
// and ends. With the argument "page" (WITH_BROWSER only) it opens a blank
// page as soon as the window shows, to see what the first page costs.
#include "bench/common/monotonic_clock.h"
#include "platform/vcl/forms.h"
#ifdef WITH_BROWSER
#include "platform/net/WebBrowser.h"
#endif

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

constexpr int kIdleMs = 1000;
constexpr int kIdleAfterPageMs = 4000;

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Calls `shown` once, when a window is first exposed.
class ShownWatcher : public QObject {
public:
    explicit ShownWatcher(std::function<void()> shown) : shown_(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (shown_ && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                auto shown = std::move(shown_);
                shown_ = nullptr;
                shown();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> shown_;
};

}  // namespace

int main(int argc, char** argv)
{
    Application->Initialize();
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(0, 0, 800, 600);
#ifdef WITH_BROWSER
    auto* browser = new TWebBrowser(form);
    browser->SetParent(form);
    browser->SetAlign(alClient);
    const bool openPage = argc > 1 && std::strcmp(argv[1], "page") == 0;
#else
    (void)argc;
    (void)argv;
#endif

    QCoreApplication::instance()->installEventFilter(new ShownWatcher([&] {
        std::printf("%lld\n", MonotonicNs());
        int idleMs = kIdleMs;
#ifdef WITH_BROWSER
        if (openPage) {
            browser->Navigate("", 0, 0, 0, 0);
            idleMs = kIdleAfterPageMs;
        }
#endif
        QTimer::singleShot(idleMs, [] {
            std::printf("%ld\n", ResidentKb());
            std::fflush(stdout);
            _exit(0);
        });
    }));
    Application->Run();
    return 1;  // the window never showed
}
