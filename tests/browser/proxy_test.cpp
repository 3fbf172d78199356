// The browser control follows the system's proxy settings as the rest of the
// program's HTTP does: a page on an engine's host goes to the proxy that
// http_proxy names (here the loopback server), and a host that no_proxy
// lists is opened directly, never through the proxy.
//
// Qt decides when it is built whether its proxy follows the system's
// settings by default. The default is turned off here, before the engine
// starts, so that only the control itself can make the engine follow them.
#include "platform/net/WebBrowser.h"
#include "platform/vcl/forms.h"
#include "tests/support/engine_view.h"
#include "tests/support/loopback_server.h"
#include "tests/support/message_loop.h"
#include "tests/support/proxied_page_server.h"

#include <gtest/gtest.h>

#include <QNetworkProxyFactory>
#include <QSignalSpy>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

using testsupport::EngineView;
using testsupport::LoopbackServer;
using testsupport::ProxiedPageServer;
using testsupport::Reply;
using testsupport::WaitUntil;

namespace {

const OleVariant kNone = 0;
const char* const kTitle = "网易搜索 登录页";
// The list a user would write: a name that nothing here opens, then a
// domain, which also covers every host under it.
const std::string kNoProxy = "example.org,invalid";

// A host under that domain which, opened directly, fails at once: a name
// longer than 255 bytes, which the resolver refuses without asking any name
// server, though each of its labels is valid.
std::string DirectHost()
{
    const std::string label(63, 'a');
    return label + "." + label + "." + label + "." + label + ".invalid";
}

// Qt's default is turned off and no_proxy set before the engine starts,
// which reads the proxy settings once.
class ProxiedPages : public ProxiedPageServer {
public:
    ProxiedPages() : ProxiedPageServer(kTitle) {}
    void SetUp() override
    {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        ProxiedPageServer::SetUp();
        ::setenv("no_proxy", kNoProxy.c_str(), 1);
    }
};

const auto* const proxiedPages = ::testing::AddGlobalTestEnvironment(new ProxiedPages);

// A shown window holding the control, as the main window holds it.
class ProxiedBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application->Initialize(); }

    ProxiedBrowser() : browser(new TWebBrowser(&form))
    {
        browser->SetParent(&form);
        browser->SetAlign(alClient);
        form.Show();
    }

    // Whether a request for `host` reached the proxy.
    static bool Proxied(const std::string& host)
    {
        for (const auto& request : ProxiedPageServer::server->Requests())
            if (request.Header("Host") == host)
                return true;
        return false;
    }

    TForm form{nullptr};
    TWebBrowser* browser;
};

TEST_F(ProxiedBrowser, APageOnAnEngineHostComesThroughTheProxyWithItsTitle)
{
    const std::string page = "http://search.163.com/cgi-bin/search/add_url.cgi";

    browser->Navigate(page.c_str(), kNone, kNone, kNone, kNone);

    QWidget* view = EngineView(*browser);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return view->property("title").toString() == QString::fromUtf8(kTitle); }))
        << "the page did not show through the proxy; title: " << view->property("title").toString().toStdString()
        << ", requests at the proxy: " << ProxiedPageServer::server->RequestCount();
    const testsupport::RecordedRequest request = ProxiedPageServer::server->Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, page);
    EXPECT_EQ(request.Header("Host"), "search.163.com");
}

TEST_F(ProxiedBrowser, AHostThatNoProxyListsIsNotSentThroughTheProxy)
{
    const std::string host = DirectHost();
    browser->Navigate(("http://" + host + "/cgi-bin/add.cgi").c_str(), kNone, kNone, kNone, kNone);

    QWidget* view = EngineView(*browser);
    ASSERT_NE(view, nullptr);
    QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() > 0 || Proxied(host); })) << "the page did not finish loading";

    EXPECT_FALSE(Proxied(host)) << "the request went to the proxy";
    EXPECT_FALSE(finished.isEmpty() || finished.first().at(0).toBool()) << "the page loaded";
}

}  // namespace
