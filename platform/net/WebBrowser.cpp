/*
 * Checks the address, loads the engine module on the first navigation, and makes one view at the
 * first call as a child of the control's widget. Each later navigation reuses that view to start
 * loading its page.
 */
#include "platform/net/WebBrowser.h"

#include "platform/net/browser_engine_loader.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/qt_text.h"

#include <QUrl>
#include <QWidget>

namespace {

QUrl PageAddress(const String& address)
{
    if (address.IsEmpty())
        return QUrl(QStringLiteral("about:blank"));
    const QUrl url(ToQString(address), QUrl::StrictMode);
    // Relative text such as "index.html" is refused along with malformed text.
    if (!url.isValid() || url.isRelative())
        throw Exception("Invalid address: " + address);
    return url;
}

const bool registered = Publish<TWebBrowser>("TWebBrowser", "TWinControl").Done();

}  // namespace

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner, new QWidget) {}

void TWebBrowser::Navigate(const String& URL, const OleVariant& Flags, const OleVariant& /*TargetFrameName*/,
                           const OleVariant& /*PostData*/, const OleVariant& /*Headers*/)
{
    if (Flags.AsInteger() != 0)
        throw Exception("Navigation flags are not supported");
    const QUrl url = PageAddress(URL);
    const BrowserEngineEntries& engine = LoadBrowserEngine();
    // Later navigations reuse the first view, so the host widget gets only one layout.
    if (!view_)
        view_ = engine.createView(Widget());
    engine.loadPage(view_, url);
}
