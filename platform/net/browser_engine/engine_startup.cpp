#include "platform/net/browser_engine/engine_startup.h"

#include <QByteArray>
#include <QNetworkProxyFactory>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QWebEngineProfile>

#include <unistd.h>

// Qt's own setter of the context that GL users share; exported by Qt GUI but
// declared only in its private headers.
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {

// The engine reads its switches from the environment when it starts. They
// are set only for that moment and then put back, so that programs this one
// starts later never inherit them.
class ScopedEngineSwitches {
public:
    explicit ScopedEngineSwitches(const QByteArray& switches)
        : hadValue_(qEnvironmentVariableIsSet(kName)), oldValue_(qgetenv(kName))
    {
        qputenv(kName, hadValue_ ? oldValue_ + ' ' + switches : switches);
    }
    ~ScopedEngineSwitches()
    {
        if (hadValue_)
            qputenv(kName, oldValue_);
        else
            qunsetenv(kName);
    }
    ScopedEngineSwitches(const ScopedEngineSwitches&) = delete;
    ScopedEngineSwitches& operator=(const ScopedEngineSwitches&) = delete;

private:
    static constexpr const char* kName = "QTWEBENGINE_CHROMIUM_FLAGS";
    bool hadValue_;
    QByteArray oldValue_;
};

QByteArray EngineSwitches()
{
    // The engine must not reach out to the network on its own; only the
    // pages the user opens are fetched.
    QByteArray switches = "--disable-background-networking";
    // The engine's sandbox refuses to run as root; everyone else keeps it.
    if (geteuid() == 0)
        switches += " --no-sandbox";
    return switches;
}

}  // namespace

void StartBrowserEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;

    // The engine expects the shared GL context that it normally makes before
    // the application object exists. Making a real one at start-up would
    // load the GL stack into every run of the program, so the engine gets an
    // empty context instead, which makes it composite pages in software, and
    // its views draw through Qt Quick's software renderer. The context stays
    // for the life of the process, as the engine may look at it until exit.
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // Pages go through the proxy of the system's settings, as the rest of the
    // program's HTTP does. The engine reads those settings itself only when
    // Qt is told to follow the system, which otherwise depends on how Qt was
    // built; without it the engine would connect directly.
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    const ScopedEngineSwitches switches(EngineSwitches());
    QWebEngineProfile::defaultProfile();
}
