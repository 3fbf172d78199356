// A post straight to the server, with no proxy between: the request exactly
// as the server receives it. The poster always connects to port 80, so the
// server listens there, which takes the right to bind a port below 1024.
#include "post_fixture.h"

#include <chrono>
#include <system_error>

using namespace std::chrono_literals;

namespace {

class DirectTest : public PostTest {};

TEST_F(DirectTest, RequestReachesTheServerAsTheLibraryFormsIt)
{
    std::unique_ptr<testsupport::LoopbackServer> port80;
    try {
        port80 = std::make_unique<testsupport::LoopbackServer>(80);
    } catch (const std::system_error& e) {
        GTEST_SKIP() << "cannot listen on 127.0.0.1:80 (" << e.what()
                     << "); run as root or with CAP_NET_BIND_SERVICE to test a post without a proxy";
    }
    testsupport::NoProxy direct;
    post->SetServer("127.0.0.1");
    post->SetAction(String("/cgi-bin/add url\xC4\xE3.cgi"));
    AddField("title", "my site");
    AddField("url", "http://a.cn/");
    BindOnError();
    port80->QueueReply(testsupport::Reply::Ok("thanks"));
    ASSERT_TRUE(post->Post());
    ASSERT_TRUE(port80->WaitForRequests(1, 5s)) << "the request did not reach the server";
    EXPECT_EQ(server.RequestCount(), 0u);  // the proxy was not asked

    const testsupport::RecordedRequest request = port80->Requests()[0];
    const std::string body = "title=my+site&url=http://a.cn/";
    EXPECT_EQ(request.requestLine, "POST /cgi-bin/add url\xC4\xE3.cgi HTTP/1.1");
    EXPECT_EQ(request.Header("Host"), "127.0.0.1");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(body.size()));
    // The content type once, exactly as the poster hands it over.
    const std::vector<std::string> contentType = {"Content-Type: application/x-www-form-urlencoded"};
    EXPECT_EQ(ContentTypeLines(request), contentType);
    const std::size_t headEnd = request.raw.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    // The body, and nothing after it.
    EXPECT_EQ(request.raw.substr(headEnd + 4), body);
    EXPECT_EQ(SavedResponse(), "thanks");
    EXPECT_TRUE(recorder.errors.empty());
}

} // namespace
