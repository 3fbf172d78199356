// The module's entry points: a web view inside the control's placeholder.
#include "platform/net/browser_engine/BrowserEngine.h"
#include "platform/net/browser_engine/engine_startup.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) QWidget* velnort_create_browser_view(QWidget* host)
{
    StartBrowserEngine();
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(host);
    layout->addWidget(view);
    return view;
}

extern "C" __attribute__((visibility("default"))) void velnort_load_browser_page(QWidget* view, const QUrl& url)
{
    static_cast<QWebEngineView*>(view)->load(url);
}

// The control calls these through the types of the boundary header.
static_assert(std::is_same_v<decltype(&velnort_create_browser_view), CreateBrowserViewFunction>);
static_assert(std::is_same_v<decltype(&velnort_load_browser_page), LoadBrowserPageFunction>);
