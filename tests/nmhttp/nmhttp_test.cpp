// The HTTP client component: one GET through the loopback server, its reply
// body in the Body file whatever the status, every failure an exception.
#include "platform/net/NMHTTP.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "tests/support/badly_framed_replies.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/transfer_bounds_scope.h"
#include "tests/support/unique_folder.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::PatternBytes;
using testsupport::Reply;

namespace {

class NMHTTPTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application->Initialize(); }

    void SetUp() override
    {
        // The body file lives in this test's scratch folder. Tests that move it reassign bodyFile
        // and call SetBody again, because SetBody is handed the path only at this point.
        bodyFile = (folder / "google.txt").string();
        http->SetTimeOut(60000);
        http->SetBody(String(bodyFile));
        http->SetHeader("Head.txt");
        http->SetInputFileMode(true);
    }

    // Reads the body file back whole in binary mode, so zero bytes in a large reply compare
    // exactly. A missing file yields an empty string, because the stream fails to open and the
    // iterator range is empty.
    std::string BodyFile() const
    {
        std::ifstream in(bodyFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared first because members are built in declaration order and route is constructed from
    // server. GETs for remote hosts therefore arrive here as proxy requests with absolute targets.
    testsupport::LoopbackServer server;
    testsupport::ProxyRoute route{server};
    std::unique_ptr<TNMHTTP> http = std::make_unique<TNMHTTP>(nullptr);
    testsupport::UniqueFolder scratch{"velnort-nmhttp"};
    // Initialised from scratch, which is why scratch is declared just above it.
    const std::filesystem::path folder = scratch.Path();
    std::string bodyFile;
};

// Through the proxy route, the request line carries the whole absolute address and HTTP/1.0, while
// Host holds only the host part.
TEST_F(NMHTTPTest, GetSendsHttp10ToTheUrlsHost)
{
    http->Get("http://www.google.com/addurl?q=http://www.site.cn&dq=&submit=Add+URL");
    // Waits up to 5 s for the server to record the request before indexing Requests()[0], and
    // stops the test if none arrives.
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the GET did not reach the server";
    const testsupport::RecordedRequest request = server.Requests()[0];
    EXPECT_EQ(request.requestLine,
              "GET http://www.google.com/addurl?q=http://www.site.cn&dq=&submit=Add+URL HTTP/1.0");
    EXPECT_EQ(request.Header("Host"), "www.google.com");
    EXPECT_EQ(request.body, "");
    // The reply headers go nowhere.
    EXPECT_FALSE(std::filesystem::exists("Head.txt"));
}

// The same raw tail goes out by three routes. Through the proxy, the absolute address is the
// target. Direct, only the path goes out, with host:port in Host. With a refused proxy set, the
// loopback range in no_proxy must still send the GET direct, or it would fail.
TEST_F(NMHTTPTest, AddressBytesGoOutAsGiven)
{
    // A blank, "#" and GBK bytes in the path and query: nothing is cut,
    // escaped or refused, whichever way the request goes.
    const std::string tail = "/addurl?q=http%3A%2F%2Fx.cn/a b#top\xC4\xE3&dq=&submit=%B5%C7%C2%BC";
    // The server's own address, used as the host of direct GETs so they reach it without any
    // proxy.
    const std::string local = "127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        const char* name;
        std::string address;
        std::function<void()> route;  // set up while the GET runs
        std::string requestLine;
        std::string host;
    };
    const Case cases[] = {
        {"through the proxy", "http://www.google.com" + tail, [] {}, "GET http://www.google.com" + tail + " HTTP/1.0",
         "www.google.com"},
        {"without a proxy", "http://" + local + tail, [] { ::unsetenv("http_proxy"); }, "GET " + tail + " HTTP/1.0",
         local},
        {"host listed in no_proxy", "http://" + local + tail,
         [] {
             ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(testsupport::RefusedPort())).c_str(), 1);
             ::setenv("no_proxy", "localhost, .example.cn,127.0.0.0/8", 1);
         },
         "GET " + tail + " HTTP/1.0", local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ProxyRoute restored(server);  // puts the variables back afterwards
        c.route();
        // Counts recorded requests before this case's GET, so the wait below needs one new request
        // rather than assuming the server started empty.
        const std::size_t before = server.RequestCount();
        // Queued before the GET so the reply is ready when the request arrives.
        server.QueueReply(Reply::Ok("ok"));
        EXPECT_NO_THROW(http->Get(String(c.address)));
        ASSERT_TRUE(server.WaitForRequests(before + 1, 5s)) << "the request did not reach the server";
        EXPECT_EQ(server.Requests().back().requestLine, c.requestLine);
        EXPECT_EQ(server.Requests().back().Header("Host"), c.host);
        EXPECT_EQ(BodyFile(), "ok");
    }
}

TEST_F(NMHTTPTest, ReplyWithoutEndOrThatDripsRaises)
{
    // The bounds scaled down from 256 MiB and 5 minutes; the time without
    // progress alone would never end these.
    testsupport::TransferBoundsScope bounds(64 * 1024, 1s);
    const Reply cases[] = {Reply::Endless(), Reply::SlowDrip(PatternBytes(5000), 1, 20ms)};
    for (const Reply& reply : cases) {
        // Writes a marker first, so the check after the failure shows the earlier file survived
        // unchanged rather than being truncated or replaced.
        std::ofstream(bodyFile) << "earlier";
        server.QueueReply(reply);
        EXPECT_THROW(http->Get("http://www.google.com/addurl?q=x"), Exception);
        EXPECT_EQ(BodyFile(), "earlier");
        // Checked after each case, so a connection left open by one failure cannot carry into the
        // next.
        EXPECT_TRUE(server.WaitUntilNoOpenConnections(5s)) << "the client kept the connection open";
    }
}

TEST_F(NMHTTPTest, ReplyBodyGoesToTheFileWhateverTheStatus)
{
    struct Case {
        const char* name;
        Reply reply;
        std::string body;
    };
    const std::string big = PatternBytes(100000);
    const Case cases[] = {
        {"200", Reply::Ok("<html>thanks</html>"), "<html>thanks</html>"},
        {"empty", Reply::Ok(""), ""},
        {"large, zero bytes inside", Reply::Ok(big), big},
        {"chunked", Reply::Chunked({"ab", "cd"}), "abcd"},
        {"404", Reply::Status(404, "not here"), "not here"},
        {"500", Reply::Status(500, "broken server"), "broken server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content is longer than every new body, so a body written over it without
        // truncation would leave a tail and fail the comparison. The empty case also shows the
        // file ends up empty, not untouched.
        std::ofstream(bodyFile) << "older reply, longer than the new ones";
        server.QueueReply(c.reply);
        // Statuses 404 and 500 must not throw; their bodies are kept just like a 200's.
        EXPECT_NO_THROW(http->Get("http://www.google.com/addurl?q=x"));
        EXPECT_EQ(BodyFile(), c.body);
    }
}

TEST_F(NMHTTPTest, RedirectsAreFollowed)
{
    // Both replies are queued before the GET. The first request takes the 302, and the follow-up
    // request to the absolute location takes the page.
    server.QueueReply(Reply::Redirect(302, "http://www.google.cn/final?x=1"));
    server.QueueReply(Reply::Ok("final page"));
    http->Get("http://www.google.com/addurl?q=x");
    // ASSERT stops the test before Requests()[1] is indexed if the redirect was not followed.
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].target, "http://www.google.cn/final?x=1");
    EXPECT_EQ(BodyFile(), "final page");
}

TEST_F(NMHTTPTest, RelativeRedirectResolvesAgainstThePathAsSent)
{
    // Escapes, "+" and "," of the path stay as they went out.
    const std::string local = "127.0.0.1:" + std::to_string(server.Port());
    struct Case {
        const char* name;
        std::string address;
        std::string location;
        std::string requestLine;  // of the second request
        bool direct;
    };
    // The location is resolved against the path without its query. Given
    // /a%20b/c+d,e/start.html?x=1, next.html gives /a%20b/c+d,e/next.html, and ../up.html drops
    // c+d,e/ to give /a%20b/up.html?y=%2F.
    const Case cases[] = {
        {"through the proxy", "http://www.google.com/a%20b/c+d,e/start.html?x=1", "next.html",
         "GET http://www.google.com/a%20b/c+d,e/next.html HTTP/1.0", false},
        {"directly", "http://" + local + "/a%20b/c+d,e/start.html?x=1", "next.html",
         "GET /a%20b/c+d,e/next.html HTTP/1.0", true},
        {"one folder up, with a query", "http://www.google.com/a%20b/c+d,e/start.html?x=1", "../up.html?y=%2F",
         "GET http://www.google.com/a%20b/up.html?y=%2F HTTP/1.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by unique_ptr so the direct route lasts the whole iteration and is undone when the
        // pointer goes out of scope at its end.
        std::unique_ptr<testsupport::NoProxy> direct;
        if (c.direct)
            direct = std::make_unique<testsupport::NoProxy>();
        const std::size_t before = server.RequestCount();
        server.QueueReply(Reply::Redirect(302, c.location));
        server.QueueReply(Reply::Ok("final page"));
        EXPECT_NO_THROW(http->Get(String(c.address)));
        ASSERT_EQ(server.RequestCount(), before + 2);
        EXPECT_EQ(server.Requests().back().requestLine, c.requestLine);
        EXPECT_EQ(BodyFile(), "final page");
    }
}

TEST_F(NMHTTPTest, NoProxyEntriesMatchAsLibcurlMatchesThem)
{
    // A numeric host matches an entry "address/bits" within those bits;
    // 0 bits, none after the "/", or more than 32 match that address alone.
    const testsupport::LoopbackServer target;
    // Points at the second server, target: a GET that bypasses the proxy lands there, while one
    // through the proxy lands on server.
    const std::string address = "http://127.0.0.1:" + std::to_string(target.Port()) + "/x";
    struct Case {
        const char* noProxy;
        bool direct;
    };
    const Case cases[] = {
        {"10.0.0.0/0", false}, {"0.0.0.0/0", false},   {"127.0.0.0/0", false}, {"10.0.0.1/", false},
        {"127.0.0.1/", true},  {"127.0.0.1/0", true},  {"127.0.0.0/8", true},  {"127.0.0.1/33", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noProxy);
        testsupport::ProxyRoute restored(server);
        ::setenv("no_proxy", c.noProxy, 1);
        // Both counts are taken before the GET, so exactly one of the two servers must gain a
        // request, showing which route the no_proxy entry chose.
        const std::size_t viaProxy = server.RequestCount();
        const std::size_t direct = target.RequestCount();
        EXPECT_NO_THROW(http->Get(String(address)));
        EXPECT_EQ(target.RequestCount(), direct + (c.direct ? 1 : 0));
        EXPECT_EQ(server.RequestCount(), viaProxy + (c.direct ? 0 : 1));
    }
}

TEST_F(NMHTTPTest, NoProxyEntriesMatchAnIpv6HostAsAnAddress)
{
    // An IPv6 host is compared with an entry as an address, within the
    // entry's bits. Nothing listens on [::1] at the proxy's port, so a GET
    // that goes direct fails, and one through the proxy arrives there.
    const std::string address = "http://[::1]:" + std::to_string(server.Port()) + "/x";
    struct Case {
        const char* noProxy;
        bool direct;
    };
    const Case cases[] = {
        {"::1", true},   {"0:0::1", true},    {"::1/128", true},  {"::/64", true},    {"::/127", true},
        {"::1/0", true}, {"::/0", false},     {"fe80::/64", false}, {"::1/129", false}, {"::2/127", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noProxy);
        testsupport::ProxyRoute restored(server);
        ::setenv("no_proxy", c.noProxy, 1);
        const std::size_t viaProxy = server.RequestCount();
        // A direct GET to [::1] finds no listener and throws, so raised records that the entry
        // sent the host direct.
        bool raised = false;
        try {
            http->Get(String(address));
        } catch (const Exception&) {
            raised = true;
        }
        // For example, ::/127 covers ::0 and ::1, so ::1 goes direct and the GET raises. ::2/127
        // covers only ::2 and ::3, so the GET goes through the proxy without raising.
        EXPECT_EQ(raised, c.direct);
        EXPECT_EQ(server.RequestCount(), viaProxy + (c.direct ? 0 : 1));
    }
}

TEST_F(NMHTTPTest, EveryHopChoosesItsProxyTheSameWay)
{
    // Each address of a redirect chain goes where the system's settings
    // send it, the first one included.
    const testsupport::LoopbackServer target;
    const std::string local = "127.0.0.1:" + std::to_string(target.Port());
    struct Case {
        const char* name;
        const char* noProxy;
        std::string address;
        std::string location;
        std::vector<std::string> proxyTargets;  // requests that reach the proxy
        std::vector<std::string> directTargets; // and the server itself
    };
    const Case cases[] = {
        {"both through the proxy", "10.0.0.0/0", "http://" + local + "/start", "http://" + local + "/next",
         {"http://" + local + "/start", "http://" + local + "/next"}, {}},
        {"first through the proxy, then direct", "localhost", "http://www.google.com/start",
         "http://localhost:" + std::to_string(target.Port()) + "/next", {"http://www.google.com/start"}, {"/next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ProxyRoute restored(server);
        ::setenv("no_proxy", c.noProxy, 1);
        const std::size_t viaProxy = server.RequestCount();
        const std::size_t direct = target.RequestCount();
        server.QueueReply(Reply::Redirect(302, c.location));
        EXPECT_NO_THROW(http->Get(String(c.address)));
        // Only requests recorded after the counts taken before this case are collected, so earlier
        // cases' traffic is left out. In the second case, the first hop goes to the proxy as an
        // absolute target. The localhost redirect matches no_proxy, so target sees the bare path
        // /next.
        std::vector<std::string> proxyTargets;
        for (std::size_t i = viaProxy; i < server.RequestCount(); ++i)
            proxyTargets.push_back(server.Requests()[i].target);
        std::vector<std::string> directTargets;
        for (std::size_t i = direct; i < target.RequestCount(); ++i)
            directTargets.push_back(target.Requests()[i].target);
        EXPECT_EQ(proxyTargets, c.proxyTargets);
        EXPECT_EQ(directTargets, c.directTargets);
    }
}

TEST_F(NMHTTPTest, BadlyFramedReplyRaisesAndLeavesTheFileAlone)
{
    // Each listed reply has a name for the trace and must throw while leaving the earlier file as
    // it was.
    for (const testsupport::BadlyFramedReply& c : testsupport::BadlyFramedReplies()) {
        SCOPED_TRACE(c.name);
        std::ofstream(bodyFile) << "earlier";
        server.QueueReply(c.reply);
        EXPECT_THROW(http->Get("http://www.google.com/addurl?q=x"), Exception);
        EXPECT_EQ(BodyFile(), "earlier");
    }
}

TEST_F(NMHTTPTest, FailuresRaiseAndLeaveTheFileAlone)
{
    struct Case {
        const char* name;
        std::function<void()> get;
    };
    const Case cases[] = {
        {"refused connection",
         [this] {
             // Scoped to the lambda, this route points the proxy at a port that refuses
             // connections, so the GET cannot connect at all.
             testsupport::ProxyRoute refused(testsupport::RefusedPort());
             http->Get("http://www.google.com/addurl?q=x");
         }},
        {"unresolvable host",
         [this] {
             // Forces a direct GET, so the host's own name resolution fails instead of a proxy
             // accepting the request.
             testsupport::NoProxy direct;
             http->Get(String(std::string("http://") + testsupport::kUnresolvableHost + "/addurl"));
         }},
        {"body shorter than its length",
         [this] {
             server.QueueReply(Reply::BrokenOff("part", 100));
             http->Get("http://www.google.com/addurl?q=x");
         }},
        {"closed without a reply",
         [this] {
             // A default-constructed Reply is the case named closed without a reply.
             server.QueueReply(Reply());
             http->Get("http://www.google.com/addurl?q=x");
         }},
        {"not an HTTP address", [this] { http->Get("file:///etc/passwd"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(bodyFile) << "earlier";
        // Each lambda runs inside EXPECT_THROW, so any route it sets up is undone before the file
        // is checked.
        EXPECT_THROW(c.get(), Exception);
        EXPECT_EQ(BodyFile(), "earlier");
    }
}

TEST_F(NMHTTPTest, TimeOutCountsOnlyTimeWithoutProgress)
{
    // A 600 ms time-out, against the 60000 set in SetUp.
    http->SetTimeOut(600);
    // A drip every 150 ms for about 1.5 s keeps going.
    server.QueueReply(Reply::SlowDrip(PatternBytes(10), 1, 150ms));
    // The drips together last well past 600 ms, but no gap between them reaches it, so the GET
    // must succeed and keep all 10 bytes.
    EXPECT_NO_THROW(http->Get("http://www.google.com/slow"));
    EXPECT_EQ(BodyFile(), PatternBytes(10));

    // Silence ends it.
    for (Reply reply : {Reply::Idle(), Reply().Send(testsupport::ReplyHead(200, 10)).Hold()}) {
        // One reply stays silent. The other sends a head promising 10 bytes and then holds. The
        // 550 ms floor shows neither ended before the time-out; the 8 s ceiling shows the time-out
        // ended them.
        server.QueueReply(reply);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(http->Get("http://www.google.com/silent"), Exception);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took, 550ms);
        EXPECT_LT(took, 8s) << "not ended by the 600 ms time-out but by the server letting go after 10 s";
    }
}

TEST_F(NMHTTPTest, MessageLoopRunsWhileWaiting)
{
    bool ran = false;
    // The timer fires after 50 ms while the server pauses 300 ms, so ran becomes true only if Get
    // processes events while it waits.
    QTimer::singleShot(50, [&] { ran = true; });
    // The head announces 2 bytes, matching the "ok" that follows it.
    server.QueueReply(Reply().Pause(300ms).Send(testsupport::ReplyHead(200, 2) + "ok"));
    http->Get("http://www.google.com/wait");
    EXPECT_TRUE(ran);
    EXPECT_EQ(BodyFile(), "ok");
}

TEST_F(NMHTTPTest, BodyFileThatCannotBeCreatedRaises)
{
    // The body path is the scratch folder itself, a directory, so no file can be created under
    // that name.
    http->SetBody(String(folder.string()));
    EXPECT_THROW(http->Get("http://www.google.com/addurl?q=x"), Exception);
}

TEST_F(NMHTTPTest, BodyFileOnAFullDiskRaisesAndKeepsTheEarlierFile)
{
    const std::filesystem::path disk = folder / "disk";
    std::filesystem::create_directory(disk);
    testsupport::SmallTmpfs tmpfs(disk.string(), 256 * 4096, 16);
    // Skips rather than fails when the small filesystem cannot be mounted, reporting why.
    if (!tmpfs.Mounted())
        GTEST_SKIP() << tmpfs.Why();
    bodyFile = (disk / "google.txt").string();
    http->SetBody(String(bodyFile));
    std::ofstream(bodyFile) << "earlier";

    // Room for a third of the reply.
    server.QueueReply(Reply::Ok(PatternBytes(3 << 20)));
    // The reply is 3 << 20 = 3145728 bytes, three times the 256 * 4096 = 1048576 bytes given to
    // the disk.
    EXPECT_THROW(http->Get("http://www.google.com/addurl?q=x"), Exception);
    EXPECT_EQ(BodyFile(), "earlier");
    // Only google.txt may remain. Any further entry is a file the failed GET left on the full
    // disk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk), {}), 1) << "a temporary file left behind";
}

TEST_F(NMHTTPTest, BodyFileThatIsAPlantedLinkIsReplacedAndItsTargetLeftAlone)
{
    const std::filesystem::path victim = folder / "victim";
    std::ofstream(victim) << "the victim's own";
    // The body file name is made a symbolic link to victim before the GET runs.
    std::filesystem::create_symlink(victim, bodyFile);
    server.QueueReply(Reply::Ok("reply"));
    http->Get("http://www.google.com/addurl?q=x");
    EXPECT_EQ(BodyFile(), "reply");
    // symlink_status examines the link itself, not its target, so a regular file here means the
    // link was replaced rather than written through.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(bodyFile)));
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the victim's own");
}

TEST_F(NMHTTPTest, WithoutInputFileModeTheBodyIsKeptInBody)
{
    http->SetInputFileMode(false);
    server.QueueReply(Reply::Ok("reply text"));
    http->Get("http://www.google.com/addurl?q=x");
    EXPECT_EQ(http->Body(), String("reply text"));
    // With input file mode off, the body file must not even be created.
    EXPECT_FALSE(std::filesystem::exists(bodyFile));
}

// A component with one pointer field, NMHTTP1, which the layout reader fills with the TNMHTTP it
// creates.
class LayoutHolder : public TComponent {
public:
    using TComponent::TComponent;
    TNMHTTP* NMHTTP1 = nullptr;
};

// Initialising this namespace-scope constant registers the class under the name the layout text
// uses, with TComponent as its parent name.
const bool holderRegistered = Publish<LayoutHolder>("TNMHTTPLayoutHolder", "TComponent").Done();

TEST(NMHTTPLayout, LayoutSetsTheProperties)
{
    LayoutHolder form(nullptr);
    TPublished published;
    // Binds the name NMHTTP1 to the form's field, so the reader can store the created component
    // there.
    published.Field("NMHTTP1", form.NMHTTP1);
    TLayoutReader::Read(&form, published,
                        "object Form1: TNMHTTPLayoutHolder\n"
                        "  object NMHTTP1: TNMHTTP\n"
                        "    Port = 0\n"
                        "    ReportLevel = 0\n"
                        "    TimeOut = 60000\n"
                        "    Body = 'google.txt'\n"
                        "    Header = 'Head.txt'\n"
                        "    InputFileMode = True\n"
                        "    OutputFileMode = False\n"
                        "    ProxyPort = 0\n"
                        "  end\n"
                        "end\n");
    // ASSERT stops the test before a null field is dereferenced by the checks that follow.
    ASSERT_NE(form.NMHTTP1, nullptr);
    EXPECT_EQ(form.NMHTTP1->TimeOut(), 60000);
    EXPECT_EQ(form.NMHTTP1->Body(), String("google.txt"));
    EXPECT_EQ(form.NMHTTP1->Header(), String("Head.txt"));
    EXPECT_TRUE(form.NMHTTP1->InputFileMode());
    EXPECT_FALSE(form.NMHTTP1->OutputFileMode());
}

} // namespace
