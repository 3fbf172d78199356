// What a post puts on the wire: the request line, the headers the poster and
// the library add, and the form body built from the fields.
#include "post_fixture.h"

#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

struct BodyCase {
    const char* name;
    std::vector<std::pair<String, String>> fields;
    std::string body;
};

class WireTest : public PostTest {};

TEST_F(WireTest, FormBodyEncodesOnlyTheSpacesOfValues)
{
    const String chinese = Cp936("网站 名称");
    const BodyCase cases[] = {
        {"empty list", {}, ""},
        {"one empty field", {{"", ""}}, "="},
        {"two spaces in a row", {{"t", "a  b"}}, "t=a++b"},
        {"leading and trailing spaces", {{"t", " x "}}, "t=+x+"},
        {"space in a name", {{"my name", "v"}}, "my name=v"},
        {"reserved characters", {{"a&b", "c&d=e+f%20"}}, "a&b=c&d=e+f%20"},
        {"line breaks", {{"m", "one\r\ntwo"}}, "m=one\r\ntwo"},
        {"GBK bytes", {{"n", chinese}}, "n=" + std::string("\xCD\xF8\xD5\xBE+\xC3\xFB\xB3\xC6")},
        {"several fields", {{"a", "1"}, {"", ""}, {"c", ""}}, "a=1&=&c="},
        {"control bytes", {{"z", String(std::string("\x01\x00\x7F", 3))}}, std::string("z=\x01\x00\x7F", 5)},
    };
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        post->Items()->Clear();
        for (const auto& [name, value] : c.fields)
            AddField(name, value);
        const std::size_t before = server.RequestCount();
        EXPECT_TRUE(post->Post());
        ASSERT_TRUE(server.WaitForRequests(before + 1, 5s)) << "the post did not reach the server";
        const testsupport::RecordedRequest request = server.Requests().back();
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.Header("Content-Length"), std::to_string(c.body.size()));
        // The fields themselves keep their spaces.
        for (Integer i = 0; i < post->Items()->Count(); ++i)
            EXPECT_EQ(post->Items()->GetItem(i)->Value(), c.fields[static_cast<std::size_t>(i)].second);
    }
}

TEST_F(WireTest, RequestLineAndHeaders)
{
    post->SetServer("submit.example.com");
    post->SetAction("/cgi-bin/addurl.cgi?lang=gb");
    AddField("url", "http://a.cn");
    ASSERT_TRUE(post->Post());
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the post did not reach the server";
    const testsupport::RecordedRequest request = server.Requests()[0];
    // Through the proxy the target is absolute; the Host is Server unchanged
    // (port 80 is not written).
    EXPECT_EQ(request.requestLine, "POST http://submit.example.com/cgi-bin/addurl.cgi?lang=gb HTTP/1.1");
    EXPECT_EQ(request.Header("Host"), "submit.example.com");
    EXPECT_EQ(request.Header("User-Agent"), "TWebPost");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "url=http://a.cn");
}

TEST_F(WireTest, ContentTypeLineGoesOutOnceAndExactly)
{
    AddField("url", "http://a.cn");
    ASSERT_TRUE(post->Post());
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the post did not reach the server";
    const std::vector<std::string> expected = {"Content-Type: application/x-www-form-urlencoded"};
    EXPECT_EQ(ContentTypeLines(server.Requests()[0]), expected) << server.Requests()[0].raw;
}

TEST_F(WireTest, ActionGoesOutAsGiven)
{
    // Not escaped: a blank and a GBK byte pair reach the server as they are.
    post->SetAction(String("/cgi-bin/add url\xC4\xE3.cgi"));
    AddField("a", "1");
    ASSERT_TRUE(post->Post());
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the request did not reach the server";
    EXPECT_EQ(server.Requests()[0].requestLine, "POST http://www.baidu.com/cgi-bin/add url\xC4\xE3.cgi HTTP/1.1");
    EXPECT_EQ(server.Requests()[0].body, "a=1");
}

TEST_F(WireTest, ChangesMadeWhileTheReplyIsReadReachOnlyTheNextPost)
{
    // The message loop runs before each read; a handler that runs there and
    // changes the poster must not change the post under way.
    AddField("a", "1");
    bool handlerRan = false;
    QTimer::singleShot(0, [&] {
        handlerRan = true;
        post->SetAction("/second");
        post->Items()->GetItem(0)->SetValue("2");
    });
    ASSERT_TRUE(post->Post());
    EXPECT_TRUE(handlerRan);
    ASSERT_TRUE(post->Post());
    ASSERT_TRUE(server.WaitForRequests(2, 5s)) << "the two posts did not reach the server";
    EXPECT_EQ(server.Requests()[0].target, "http://www.baidu.com/cgi-bin/post");
    EXPECT_EQ(server.Requests()[0].body, "a=1");
    EXPECT_EQ(server.Requests()[1].target, "http://www.baidu.com/second");
    EXPECT_EQ(server.Requests()[1].body, "a=2");
}

} // namespace
