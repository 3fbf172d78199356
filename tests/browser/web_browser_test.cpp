// The browser control: the engine stays out of the process until the first
// page, pages load from a loopback server, an empty address shows a blank
// page, and a request that cannot be made raises an exception.
//
// The test links Qt Widgets only, never Qt WebEngine, so that the engine
// starts here exactly as it does in the program: late, from its module.
#include "platform/net/WebBrowser.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "tests/support/engine_view.h"
#include "tests/support/loopback_server.h"
#include "tests/support/message_loop.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using testsupport::EngineView;
using testsupport::LoopbackServer;
using testsupport::Reply;
using testsupport::WaitUntil;

namespace {

// Passed for every optional Navigate argument; NavigationFlagsAreRefused shows that a nonzero
// flags value raises, so 0 is the value that lets a navigation run.
const OleVariant kNone = 0;

// The path of the first shared object mapped into this process whose path
// holds `name`; empty when none is.
std::string MappedPath(const std::string& name)
{
    // Each line of this file describes one mapping of the process; when a mapping has a path, it
    // starts at the line's first '/'.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // The name is searched for only from that '/', so the address and permission fields cannot
    // match it.
    while (std::getline(maps, line))
        if (const auto at = line.find('/'); at != std::string::npos && line.find(name, at) != std::string::npos)
            return line.substr(at);
    // Also reached when the file cannot be opened, since getline then fails at once.
    return std::string();
}

// The engine counts as loaded once its core library is mapped; it is checked by name because the
// test does not link that library.
bool EngineMapped() { return !MappedPath("libQt6WebEngineCore").empty(); }

QString Title(QWidget* view) { return view->property("title").toString(); }
QUrl Address(QWidget* view) { return view->property("url").toUrl(); }

// The program's end: the engine stops with the application object.
class ProgramEnd : public ::testing::Environment {
public:
    // Runs after every test, so the engine stops at the end of the run as it does when the program
    // ends.
    void TearDown() override { DoneApplication(); }
};

const auto* const programEnd = ::testing::AddGlobalTestEnvironment(new ProgramEnd);

// A shown window holding the control, as the main window holds it.
class BrowserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application->Initialize(); }

    // The form is given as the owner, so the form frees the control and the test never deletes it.
    BrowserTest() : browser(new TWebBrowser(&form))
    {
        browser->SetParent(&form);
        browser->SetAlign(alClient);
        // The form is shown so the control has real geometry; the loopback test compares the
        // page's geometry with the control's rectangle.
        form.Show();
    }

    // Waits for the page that `navigate` starts to finish loading.
    bool LoadFinished(const std::function<void()>& navigate)
    {
        // Navigation comes before the view lookup because the view exists only after the first
        // navigation.
        navigate();
        QWidget* view = EngineView(*browser);
        if (!view)
            return false;
        // The spy counts loadFinished signals from here on, and the function returns WaitUntil's
        // result for the first of them.
        QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
        return WaitUntil([&] { return finished.count() > 0; });
    }

    TForm form{nullptr};
    TWebBrowser* browser;
};

class BrowserForm : public TForm {
public:
    using TForm::TForm;
    TWebBrowser* WebBrowser1 = nullptr;
};

// Registers BrowserForm as the class TBrowserForm with base TForm, so the layout text's object
// line can name it. The result is kept at namespace scope so that registration happens before any
// test runs.
const bool formRegistered = Publish<BrowserForm>("TBrowserForm", "TForm").Done();

TEST(BrowserLayout, TheLayoutPlacesTheControlInItsWindow)
{
    Application->Initialize();
    BrowserForm form(nullptr);
    TPublished published;
    // Ties the name WebBrowser1 to the form's field, where the reader stores the control it
    // creates; the field starts as nullptr, so the first check shows that the reader filled it.
    published.Field("WebBrowser1", form.WebBrowser1);
    TLayoutReader::Read(&form, published,
                        "object Form1: TBrowserForm\n"
                        "  object WebBrowser1: TWebBrowser\n"
                        "    Left = 4\n"
                        "    Top = 8\n"
                        "    Width = 300\n"
                        "    Height = 200\n"
                        "    Align = alClient\n"
                        "  end\n"
                        "end\n");
    ASSERT_NE(form.WebBrowser1, nullptr);
    EXPECT_EQ(form.WebBrowser1->Owner(), &form);
    EXPECT_EQ(form.WebBrowser1->Parent(), &form);
    EXPECT_EQ(form.WebBrowser1->Align(), alClient);
    EXPECT_EQ(form.WebBrowser1->Widget()->parentWidget(), form.Widget());
}

TEST_F(BrowserTest, EngineIsLoadedOnlyByTheFirstPageAndAnEmptyAddressShowsABlankPage)
{
    // Loading by the first page can only be observed when no earlier test in this process has
    // navigated, hence the skip.
    if (EngineMapped())
        GTEST_SKIP() << "an earlier test in this process has opened a page";
    // Pending events are handled first, to show that showing the form and running the loop do not
    // load the engine.
    Application->ProcessMessages();
    EXPECT_FALSE(EngineMapped());
    EXPECT_EQ(EngineView(*browser), nullptr);

    browser->Navigate("", kNone, kNone, kNone, kNone);

    // Checked straight after Navigate returns, with no wait, so the engine is mapped within the
    // call itself.
    EXPECT_TRUE(EngineMapped());
    QWidget* view = EngineView(*browser);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return Address(view) == QUrl("about:blank"); })) << "the blank page did not show";
}

TEST_F(BrowserTest, LoadsAPageFromTheLoopbackServerAndItsTitleComesThrough)
{
    LoopbackServer server;
    server.SetReply(Reply::Ok("<html><head><meta charset=\"utf-8\"><title>手工登陆 Loopback</title></head>"
                              "<body>page</body></html>"));
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/cgi-bin/add_url.cgi";

    browser->Navigate(address.c_str(), kNone, kNone, kNone, kNone);

    QWidget* view = EngineView(*browser);
    ASSERT_NE(view, nullptr);
    // The title is waited for because the engine parses the page asynchronously; the meta charset
    // makes the non-ASCII title decode as UTF-8.
    ASSERT_TRUE(WaitUntil([&] { return Title(view) == QString::fromUtf8("手工登陆 Loopback"); }))
        << "title: " << Title(view).toStdString();
    const testsupport::RecordedRequest request = server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/cgi-bin/add_url.cgi");
    EXPECT_TRUE(request.body.empty());
    // The page fills the control.
    EXPECT_EQ(view->geometry(), browser->Widget()->rect());
}

TEST_F(BrowserTest, TheSameAddressTwiceRequestsThePageTwice)
{
    LoopbackServer server;
    server.SetReply(Reply::Ok("<html><head><title>again</title></head><body></body></html>"));
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    // Only requests for "/" are counted, so requests the engine may make for other paths do not
    // change the total.
    const auto pageRequests = [&] {
        std::size_t count = 0;
        for (const auto& request : server.Requests())
            count += request.target == "/";
        return count;
    };

    ASSERT_TRUE(LoadFinished([&] { browser->Navigate(address.c_str(), kNone, kNone, kNone, kNone); })) << "the page did not finish loading";
    // The same address a second time must reach the server again rather than being skipped as the
    // page already shown.
    ASSERT_TRUE(LoadFinished([&] { browser->Navigate(address.c_str(), kNone, kNone, kNone, kNone); })) << "the page did not finish loading";

    EXPECT_EQ(pageRequests(), 2u);
}

TEST_F(BrowserTest, AnEmptyAddressReplacesTheShownPageWithABlankOne)
{
    LoopbackServer server;
    server.SetReply(Reply::Ok("<html><head><title>shown</title></head><body></body></html>"));
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    ASSERT_TRUE(LoadFinished([&] { browser->Navigate(address.c_str(), kNone, kNone, kNone, kNone); })) << "the page did not finish loading";

    ASSERT_TRUE(LoadFinished([&] { browser->Navigate("", kNone, kNone, kNone, kNone); })) << "the page did not finish loading";

    QWidget* view = EngineView(*browser);
    EXPECT_EQ(Address(view), QUrl("about:blank"));
    // The blank page must not keep the title of the page it replaced.
    EXPECT_NE(Title(view), QString("shown"));
}

TEST_F(BrowserTest, AnAddressThatIsNoAbsoluteUrlRaisesAndOpensNothing)
{
    // The cases are an address with no scheme, a space in the host, an unclosed IPv6 bracket and a
    // relative path. Each must raise with the address in its message.
    for (const char* address : {"www.example.com/", "http://exa mple.com/", "http://[::1/", "/cgi-bin/add.cgi"}) {
        SCOPED_TRACE(address);
        try {
            browser->Navigate(address, kNone, kNone, kNone, kNone);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            // Pos gives 0 when the text is absent, so a nonzero result shows that the message
            // quotes the address.
            EXPECT_NE(error.Message().Pos(address), 0) << error.Message().c_str();
        }
    }
    // The fixture is new for each test, so a null view shows that no rejected address started the
    // engine.
    EXPECT_EQ(EngineView(*browser), nullptr);
}

TEST_F(BrowserTest, NavigationFlagsAreRefused)
{
    EXPECT_THROW(browser->Navigate("about:blank", 2, kNone, kNone, kNone), Exception);
    EXPECT_EQ(EngineView(*browser), nullptr);
}

// The test runs itself again with a copy of the control's library in a
// folder of its own, where no engine module lies beside it.
TEST(BrowserEngineMissing, NavigateRaisesWhenTheEngineCannotBeLoaded)
{
    // The variable marks the child run and carries the folder the child must load the control
    // from.
    const char* const kChildMark = "BROWSER_TEST_WITHOUT_ENGINE";
    if (const char* folder = std::getenv(kChildMark)) {
        // Confirms that the control library came from the copy, so LD_LIBRARY_PATH took effect
        // before the engine is sought.
        ASSERT_EQ(std::filesystem::path(MappedPath("libnet_browser.so")).parent_path(), folder);
        Application->Initialize();
        TWebBrowser browser(nullptr);
        try {
            browser.Navigate("http://127.0.0.1/", kNone, kNone, kNone, kNone);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& error) {
            EXPECT_NE(error.Message().Pos("Cannot load the browser engine"), 0) << error.Message().c_str();
        }
        // A failed engine load must leave the engine's core library unmapped.
        EXPECT_FALSE(EngineMapped());
        return;
    }

    const std::filesystem::path library = MappedPath("libnet_browser.so");
    ASSERT_FALSE(library.empty());
    const testsupport::UniqueFolder scratch("velnort-browser");
    const std::filesystem::path& folder = scratch.Path();
    // Only the control library is copied, so no engine module lies beside it in that folder.
    std::filesystem::copy_file(library, folder / library.filename());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Puts the folder ahead of the loader's usual search, so the child maps the copy.
    environment.insert("LD_LIBRARY_PATH", QString::fromStdString(folder.string()));
    environment.insert(kChildMark, QString::fromStdString(folder.string()));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Reruns this same test binary, and the filter limits the child to this suite, where the
    // variable selects the child branch.
    child.start("/proc/self/exe", {"--gtest_filter=BrowserEngineMissing.*"});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child without the browser engine did not finish";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // The child's merged output is shown when it fails.
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace
