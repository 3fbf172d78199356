// The Internet library against the loopback server: what goes on the wire,
// how the body is handed out, and which code each failure leaves.
#include "platform/net/transfer_failure.h"
#include "platform/win/internet_error_code.h"
#include "platform/win/kernel.h"
#include "platform/win/wininet.h"
#include "tests/support/badly_framed_replies.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"
#include "tests/support/transfer_bounds_scope.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// The text is 47 characters, the length every send passes. sizeof kHeader is 48 because it counts
// the terminating zero.
const char kHeader[] = "Content-Type: application/x-www-form-urlencoded";

// One request as the poster makes it, with the reads it makes.
struct Exchange {
    BOOL sent = FALSE;
    // Read right after the send, whether or not the send succeeded; the tests look at it only when
    // `sent` is FALSE.
    DWORD sendError = 0;
    std::vector<DWORD> blocks;  // sizes of the successful reads
    // Set when a read fails; the bytes read before that stay in `blocks` and `body`.
    bool readFailed = false;
    DWORD readError = 0;
    std::string body;
};

// `betweenReads` runs before every read, as the poster runs the message loop there.
Exchange Request(const char* verb, const std::string& server, const std::string& object, const std::string& body,
                 INTERNET_PORT port = 80, DWORD headerLength = 47, const std::function<void()>& betweenReads = {})
{
    Exchange result;
    // None of the three handles is checked here; a null from one open is passed on to the next
    // call, as the poster does.
    HINTERNET internet = InternetOpenA("TWebPost", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(internet, server.c_str(), port, nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 1);
    HINTERNET request = HttpOpenRequestA(connection, verb, object.c_str(), nullptr, nullptr, nullptr, 0, 1);
    // A copy, because HttpSendRequestA takes the body through a non-const pointer.
    std::string data = body;
    result.sent = HttpSendRequestA(request, kHeader, headerLength, data.data(), static_cast<DWORD>(data.size()));
    result.sendError = GetLastError();
    if (result.sent) {
        char buffer[4096];
        DWORD read = 0;
        // Reads go on until a block comes back shorter than the buffer. An 8192-byte body reads as
        // 4096, 4096, 0, and an 8193-byte body as 4096, 4096, 1.
        do {
            if (betweenReads)
                betweenReads();
            if (!InternetReadFile(request, buffer, sizeof buffer, &read)) {
                result.readFailed = true;
                result.readError = GetLastError();
                break;
            }
            result.blocks.push_back(read);
            result.body.append(buffer, read);
        } while (read == sizeof buffer);
    }
    // Closed innermost first, whatever the send or reads did. Each close must succeed, so a handle
    // the library lost would show here.
    EXPECT_TRUE(InternetCloseHandle(request));
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(internet));
    return result;
}

Exchange Post(const std::string& server, const std::string& object, const std::string& body,
              INTERNET_PORT port = 80, DWORD headerLength = 47)
{
    return Request("POST", server, object, body, port, headerLength);
}

// Set without a handle, so it governs every later post until it is set again; the tests that lower
// it set 30000 back at their end.
void SetIdleTimeout(DWORD ms)
{
    ASSERT_TRUE(InternetSetOptionA(nullptr, INTERNET_OPTION_RECEIVE_TIMEOUT, &ms, sizeof ms));
}

// A reply that makes the post time out: before the reply's headers are in
// (the send fails) or while its body is read (the read fails).
struct TimeOutCase {
    const char* name;
    Reply reply;
    // Whether the send succeeds, which decides if the time-out code is expected in readError or in
    // sendError.
    bool sent;
};

// Every post a test makes through the proxy setting reaches `server`. `route` is built from
// `server`, so it must stay declared after it, because members are constructed in declaration
// order.
class WinInetTest : public ::testing::Test {
protected:
    // The post ends with the time-out (its error, no sooner than `atLeast`;
    // the server would let go only after 10 s, with another error), and
    // closing the handles closes the connection.
    void ExpectTimeOut(const TimeOutCase& c, std::chrono::milliseconds atLeast)
    {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const auto start = std::chrono::steady_clock::now();
        const Exchange result = Post("www.baidu.com", "/", "");
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.sent, c.sent ? TRUE : FALSE);
        // The time-out code lives in readError once the headers arrived, and in sendError
        // otherwise.
        EXPECT_EQ(c.sent ? result.readError : result.sendError, ERROR_INTERNET_TIMEOUT);
        // Only a lower bound: a failure that came early would have another cause.
        EXPECT_GE(took, atLeast);
        // Closing the handles must drop the connection on the server side within 5 s.
        EXPECT_TRUE(server.WaitUntilNoOpenConnections(std::chrono::seconds(5))) << "the connection was not closed";
    }

    LoopbackServer server;
    ProxyRoute route{server};
};

TEST_F(WinInetTest, RequestGoesOutAsGiven)
{
    // The body and the caller's header unchanged; the agent as User-Agent.
    const std::string body = "a=1&b=x+y&c=%41&d=\r\n&e=\xC4\xE3\xBA\xC3&=";
    const Exchange result = Post("www.baidu.com", "/cgi-bin/add?x=1", body);
    ASSERT_TRUE(result.sent);
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the request did not reach the server";
    const RecordedRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "http://www.baidu.com/cgi-bin/add?x=1");
    EXPECT_EQ(request.version, "HTTP/1.1");
    EXPECT_EQ(request.Header("Host"), "www.baidu.com");
    EXPECT_EQ(request.Header("User-Agent"), "TWebPost");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(body.size()));
    EXPECT_FALSE(request.HasHeader("Expect"));
    EXPECT_EQ(request.body, body);
    // Exactly one Content-Type, so the library adds none of its own beside the caller's.
    int contentTypes = 0;
    for (const auto& header : request.headers)
        contentTypes += header.first == "Content-Type";
    EXPECT_EQ(contentTypes, 1);
}

TEST_F(WinInetTest, HeaderTextHoldingAZeroByteIsRefused)
{
    // The length takes in the text's terminating zero.
    const Exchange result = Post("www.baidu.com", "/x", "a=1", 80, sizeof kHeader);
    // Nothing reaches the server, so the refusal comes before any connection.
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WinInetTest, ObjectNameGoesOutAsGiven)
{
    // A blank, a GBK byte pair, "#", "%" and a query: nothing escaped or cut,
    // neither to the server nor to a proxy.
    const std::string object = "/cgi-bin/a b\xC4\xE3.cgi?x=1 2&y=%41#top";
    struct Case {
        const char* name;
        bool direct;
        std::string requestLine;
    };
    // Through the proxy the request line carries an absolute URL. Sent directly to the loopback
    // address and port, it carries only the object.
    const Case cases[] = {
        {"through the proxy", false, "POST http://www.baidu.com" + object + " HTTP/1.1"},
        {"directly", true, "POST " + object + " HTTP/1.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The NoProxy scope lasts one iteration, so the proxy case is unaffected by it.
        std::unique_ptr<NoProxy> direct;
        if (c.direct)
            direct = std::make_unique<NoProxy>();
        // The server keeps requests across cases, so only the newest request is checked.
        const std::size_t before = server.RequestCount();
        const Exchange result = c.direct ? Post("127.0.0.1", object, "a=1", static_cast<INTERNET_PORT>(server.Port()))
                                         : Post("www.baidu.com", object, "a=1");
        ASSERT_TRUE(result.sent);
        ASSERT_TRUE(server.WaitForRequests(before + 1, 5s)) << "the request did not reach the server";
        EXPECT_EQ(server.Requests().back().requestLine, c.requestLine);
        EXPECT_EQ(server.Requests().back().body, "a=1");
    }
}

TEST_F(WinInetTest, LineBreakInTheObjectNameIsNotSent)
{
    // It would end the request line and start headers of the caller's making.
    const Exchange result = Post("www.baidu.com", "/a\r\nX-Injected: 1", "");
    EXPECT_FALSE(result.sent);
    // Refused before anything is sent.
    EXPECT_EQ(result.sendError, ERROR_INTERNET_INVALID_URL);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WinInetTest, EmptyBodyHasContentLengthZero)
{
    const Exchange result = Post("www.baidu.com", "/x", "");
    ASSERT_TRUE(result.sent);
    ASSERT_TRUE(server.WaitForRequests(1, 5s)) << "the request did not reach the server";
    EXPECT_EQ(server.Requests()[0].Header("Content-Length"), "0");
    EXPECT_EQ(server.Requests()[0].body, "");
}

TEST_F(WinInetTest, ReadsFillEveryBlockUntilTheEnd)
{
    struct Case {
        std::size_t size;
        bool chunked;
        std::vector<DWORD> blocks;
    };
    // A body that is a multiple of 4096 ends with a 0-byte read, and an empty body gives a single
    // 0-byte read. The chunked case splits 8193 bytes into chunks of 1000, 5000 and 2193.
    const Case cases[] = {
        {0, false, {0}},
        {100, false, {100}},
        {4096, false, {4096, 0}},
        {8192, false, {4096, 4096, 0}},
        {8193, false, {4096, 4096, 1}},
        {8193, true, {4096, 4096, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : ""));
        const std::string body = PatternBytes(c.size);
        if (c.chunked)  // odd chunk sizes, so no read lines up with a chunk
            server.QueueReply(Reply::Chunked({body.substr(0, 1000), body.substr(1000, 5000), body.substr(6000)}));
        else
            server.QueueReply(Reply::Ok(body));
        const Exchange result = Post("www.baidu.com", "/", "q=1");
        ASSERT_TRUE(result.sent);
        EXPECT_FALSE(result.readFailed);
        EXPECT_EQ(result.blocks, c.blocks);
        EXPECT_EQ(result.body, body);
    }
}

TEST_F(WinInetTest, LargeRepliesArriveWhole)
{
    // The transfer pauses between reads and resumes in the next one; no byte
    // may be lost or doubled on the way, chunked or not.
    struct Case {
        const char* name;
        Reply reply;
    };
    // 3000007 bytes make 732 full blocks and a last block of 1735, which is 3000007 % 4096.
    const std::size_t size = 3 * 1000 * 1000 + 7;
    const Case cases[] = {
        {"with a length", Reply::Large(size)},
        {"chunked", Reply().Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n").SendPattern(size, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        ASSERT_TRUE(result.sent);
        EXPECT_FALSE(result.readFailed);
        ASSERT_EQ(result.body.size(), size);
        // EXPECT_TRUE keeps a mismatch from printing two 3 MB strings.
        EXPECT_TRUE(result.body == PatternBytes(size));
        EXPECT_EQ(result.blocks.back(), size % 4096);
    }
}

TEST_F(WinInetTest, ReplyBeyondTheSizeBoundFailsTheRead)
{
    // 65536 bytes with 30 s of total time. Past the bound the read fails, but every byte up to the
    // bound is still handed out.
    constexpr std::size_t kBound = 64 * 1024;
    TransferBoundsScope bounds(kBound, 30s);
    struct Case {
        const char* name;
        Reply reply;
        bool fails;
    };
    const Case cases[] = {
        {"endless chunked body", Reply::Endless(), true},
        {"one byte too many", Reply::Large(kBound + 1), true},
        {"exactly the bound", Reply::Large(kBound), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        ASSERT_TRUE(result.sent);
        EXPECT_EQ(result.readFailed, c.fails);
        if (c.fails) {
            EXPECT_EQ(result.readError, ERROR_INTERNET_CONNECTION_ABORTED);
        }
        // Every byte up to the bound was handed out.
        EXPECT_EQ(result.body, PatternBytes(kBound));
        // After a failure the client must drop the connection rather than keep it open.
        EXPECT_TRUE(server.WaitUntilNoOpenConnections(5s)) << "the client kept the connection open";
    }
}

TEST_F(WinInetTest, TransferEndsAfterItsTotalTime)
{
    // A byte every 50 ms never lets the idle limit run out; the total time does.
    TransferBoundsScope bounds(std::size_t{1} << 20, 1s);
    Reply dripHeaders;
    dripHeaders.Send("HTTP/1.1 200 OK\r\n");
    for (int i = 0; i < 200; ++i)
        dripHeaders.Pause(50ms).Send("X-Wait: " + std::to_string(i) + "\r\n");
    // Dripping headers fail the send; a dripping body fails a read after the headers came.
    const TimeOutCase cases[] = {
        {"dripping headers", dripHeaders, false},
        {"dripping body", Reply::SlowDrip(PatternBytes(200), 1, 50ms), true},
    };
    for (const TimeOutCase& c : cases)
        ExpectTimeOut(c, 900ms);
}

TEST_F(WinInetTest, TotalTimeLeavesOutTheReadersTime)
{
    // The reader takes 1.2 s before its first read; the transfer itself
    // needs far less than its total time of 1 s.
    TransferBoundsScope bounds(std::size_t{4} << 20, 1s);
    const std::size_t size = std::size_t{1} << 20;
    server.QueueReply(Reply::Large(size));
    bool first = true;
    // std::exchange returns true only once, so the reader sleeps 1.2 s before its first read
    // alone. Counted in, that sleep would already overrun the 1 s total and fail the read.
    const Exchange result = Request("POST", "www.baidu.com", "/", "", 80, 47, [&] {
        if (std::exchange(first, false))
            std::this_thread::sleep_for(1200ms);
    });
    ASSERT_TRUE(result.sent);
    EXPECT_FALSE(result.readFailed) << "read failed with " << result.readError;
    EXPECT_TRUE(result.body == PatternBytes(size));
}

TEST_F(WinInetTest, SlowDripStillFillsWholeBlocks)
{
    const std::string body = PatternBytes(5000);
    // Pieces of 1500 bytes every 30 ms. The read still waits to fill 4096 bytes rather than hand
    // out 1500, leaving 904 for the last block.
    server.QueueReply(Reply::SlowDrip(body, 1500, 30ms));
    const Exchange result = Post("www.baidu.com", "/", "");
    ASSERT_TRUE(result.sent);
    EXPECT_EQ(result.blocks, (std::vector<DWORD>{4096, 904}));
    EXPECT_EQ(result.body, body);
}

TEST_F(WinInetTest, ErrorStatusIsAReply)
{
    // A 500 status is still a successful send, and its body is read like any other.
    server.QueueReply(Reply::Status(500, "oops"));
    const Exchange result = Post("www.baidu.com", "/", "");
    EXPECT_TRUE(result.sent);
    EXPECT_EQ(result.body, "oops");
}

TEST_F(WinInetTest, BrokenBodyFailsTheRead)
{
    struct Case {
        const char* name;
        Reply reply;
        std::string delivered;  // what the successful reads handed out first
    };
    const std::string part = PatternBytes(5000);
    // The bytes before the break are handed out only in whole blocks: "abc" short of 100 gives
    // nothing, 5000 of 9000 gives the first 4096, and an unended chunked body gives nothing of
    // "hello".
    const Case cases[] = {
        {"short of its Content-Length", Reply::BrokenOff("abc", 100), ""},
        {"broken after a full block", Reply::BrokenOff(part, 9000), part.substr(0, 4096)},
        {"chunked without its end", Reply().Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        ASSERT_TRUE(result.sent);
        EXPECT_TRUE(result.readFailed);
        EXPECT_EQ(result.readError, ERROR_INTERNET_CONNECTION_ABORTED);
        EXPECT_EQ(result.body, c.delivered);
    }
}

TEST_F(WinInetTest, BadlyFramedReplyFailsTheFirstRead)
{
    // The headers came, so the send succeeds; no byte of such a body is
    // handed out.
    for (const BadlyFramedReply& c : BadlyFramedReplies()) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        ASSERT_TRUE(result.sent) << "send failed with " << result.sendError;
        EXPECT_TRUE(result.readFailed);
        EXPECT_EQ(result.readError, ERROR_HTTP_INVALID_SERVER_RESPONSE);
        EXPECT_EQ(result.body, "");
        EXPECT_TRUE(result.blocks.empty());
    }
}

TEST_F(WinInetTest, SoundlyFramedRepliesArriveAsTheyCame)
{
    // What the checks of the framing let through; a content coding stays.
    struct Case {
        const char* name;
        Reply reply;
        std::string body;
    };
    // A repeated equal Content-Length and capitalised Chunked are accepted. The 102 interim reply
    // is skipped. The gzip body comes out as sent, not decoded.
    const Case cases[] = {
        {"the same Content-Length twice",
         Reply::Framed(200, {"Content-Length: 4", "Content-Length: 4", "Connection: close"}, "abcd"), "abcd"},
        {"Chunked in capitals",
         Reply::Framed(200, {"Transfer-Encoding: Chunked", "Connection: close"}, ChunkedBody({"ab", "cd"})), "abcd"},
        {"an interim reply first",
         Reply().Send("HTTP/1.1 102 Processing\r\n\r\n").Send(ReplyHead(200, 4) + "abcd"), "abcd"},
        {"Content-Encoding gzip",
         Reply::Framed(200, {"Content-Encoding: gzip", "Content-Length: 46", "Connection: close"},
                       kGzipOfTenThousandAs),
         kGzipOfTenThousandAs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        ASSERT_TRUE(result.sent);
        EXPECT_FALSE(result.readFailed) << "read failed with " << result.readError;
        EXPECT_EQ(result.body, c.body);
    }
}

TEST_F(WinInetTest, HeadEndsWithTheReplysHeaders)
{
    // The Content-Length of a reply to HEAD announces a body that never comes.
    SetIdleTimeout(3000);
    server.QueueReply(Reply::HeadOnly(10));
    const Exchange result = Request("HEAD", "www.baidu.com", "/", "");
    SetIdleTimeout(30000);
    ASSERT_TRUE(result.sent);
    EXPECT_FALSE(result.readFailed) << "read failed with " << result.readError;
    // A single 0-byte read ends the body at once.
    EXPECT_EQ(result.blocks, std::vector<DWORD>{0});
    ASSERT_TRUE(server.WaitForRequests(1, 5s));
    EXPECT_EQ(server.Requests()[0].requestLine, "HEAD http://www.baidu.com/ HTTP/1.1");
}

TEST_F(WinInetTest, VerbsOtherThanGetHeadAndPostAreRefused)
{
    // Their replies may be framed by rules this library does not follow.
    HINTERNET internet = InternetOpenA("TWebPost", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET connection = InternetConnectA(internet, "www.baidu.com", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 1);
    // Each of these verbs is refused when the request is opened, so no request reaches the server.
    for (const char* verb : {"CONNECT", "PUT", "OPTIONS"}) {
        SCOPED_TRACE(verb);
        EXPECT_EQ(HttpOpenRequestA(connection, verb, "/", nullptr, nullptr, nullptr, 0, 1), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(InternetCloseHandle(connection));
    EXPECT_TRUE(InternetCloseHandle(internet));
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WinInetTest, SendFailuresLeaveTheLibrarysCodes)
{
    struct Case {
        const char* name;
        Reply reply;
        DWORD code;
    };
    // The library's own codes: an empty close is an abort, a reset is a reset, and a reply that is
    // not HTTP is an invalid server response.
    const Case cases[] = {
        {"closed without a reply", Reply(), ERROR_INTERNET_CONNECTION_ABORTED},
        {"reset without a reply", Reply().Reset(), ERROR_INTERNET_CONNECTION_RESET},
        {"not HTTP", Reply().Send("SSH-2.0-OpenSSH_9.2\r\n"), ERROR_HTTP_INVALID_SERVER_RESPONSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(c.reply);
        const Exchange result = Post("www.baidu.com", "/", "");
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.sendError, c.code);
    }
}

TEST_F(WinInetTest, OversizedHeadersAreAnInvalidServerResponse)
{
    struct Case {
        const char* name;
        std::string head;
    };
    // 400 lines of about 1 KB each, over 400 KB in all.
    std::string manyHeaders = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 400; ++i)
        manyHeaders += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'x') + "\r\n";
    // A single oversized line and many ordinary lines both fail the send.
    const Case cases[] = {
        {"one header line of 200 KB", "HTTP/1.1 200 OK\r\nX-Big: " + std::string(200000, 'x') + "\r\n\r\nbody"},
        {"400 KB of headers", manyHeaders + "\r\nbody"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.QueueReply(Reply().Send(c.head));
        const Exchange result = Post("www.baidu.com", "/", "");
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.sendError, ERROR_HTTP_INVALID_SERVER_RESPONSE);
    }
}

TEST(WinInet, EveryLibcurlFailureHasACodeWithAText)
{
    const HMODULE module = GetModuleHandleA("WININET.DLL");
    char text[1025];
    // Two failures that no CURLcode gives, then one failure for each CURLcode below CURL_LAST,
    // each headersDone value and each of three errno values.
    std::vector<TransferFailure> failures = {TransferFailure::TooLarge, TransferFailure::NoResources};
    for (int result = 0; result < CURL_LAST; ++result)
        for (bool headersDone : {false, true})
            for (long osErrno : {0L, long{ECONNRESET}, long{EPIPE}})
                failures.push_back(FailureOfCurl(static_cast<CURLcode>(result), osErrno, headersDone));
    for (TransferFailure failure : failures) {
        const DWORD code = InternetErrorCode(failure);
        SCOPED_TRACE(std::string(TransferFailureText(failure)) + " -> " + std::to_string(code));
        // FormatMessageA returns 0 when the module's message table has no text for the code, so
        // every mapped code needs one.
        EXPECT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, reinterpret_cast<LPCVOID>(module), code, 0, text,
                                 sizeof text, nullptr), 0u);
    }
}

TEST(WinInet, RefusedConnectionIsCannotConnect)
{
    // The route leads to a port that refuses the connection.
    ProxyRoute route(RefusedPort());
    const Exchange result = Post("www.baidu.com", "/", "");
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INTERNET_CANNOT_CONNECT);
}

TEST(WinInet, UnknownHostIsNameNotResolved)
{
    NoProxy direct;
    const Exchange result = Post(kUnresolvableHost, "/", "");
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
}

TEST(WinInet, HostNameCannotCarryOtherUrlParts)
{
    // "user@host" or "host:81/x" would reach another server if pasted into a URL.
    LoopbackServer server;
    NoProxy direct;
    // A host holding "@" and ":port" is rejected as a name, so the server behind it receives
    // nothing.
    const std::string tricky = "evil@127.0.0.1:" + std::to_string(server.Port());
    const Exchange result = Post(tricky, "/", "", static_cast<INTERNET_PORT>(server.Port()));
    EXPECT_FALSE(result.sent);
    EXPECT_EQ(result.sendError, ERROR_INTERNET_NAME_NOT_RESOLVED);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WinInetTest, SilentServerTimesOut)
{
    // The idle limit drops to 700 ms, so each case must fail after at least 600 ms; 30000 is set
    // back at the end.
    SetIdleTimeout(700);
    const TimeOutCase cases[] = {
        {"no answer at all", Reply::Idle(), false},
        {"headers, then nothing", Reply().Send(ReplyHead(200, 10)).Hold(), true},
    };
    for (const TimeOutCase& c : cases)
        ExpectTimeOut(c, 600ms);
    SetIdleTimeout(30000);
}

TEST(WinInet, HandlesAreCheckedBeforeUse)
{
    char buffer[16];
    DWORD read = 7;
    // A null handle fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(HttpSendRequestA(nullptr, kHeader, 47, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetReadFile(nullptr, buffer, sizeof buffer, &read));
    // The count is set to 0 even though the read fails.
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(InternetCloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    HINTERNET internet = InternetOpenA("TWebPost", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(internet, nullptr);
    // A handle of the wrong kind fails with its own code.
    EXPECT_FALSE(HttpSendRequestA(internet, kHeader, 47, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    EXPECT_TRUE(InternetCloseHandle(internet));
    // A handle closed once cannot be closed again.
    EXPECT_FALSE(InternetCloseHandle(internet));
}

TEST(WinInet, NoExtendedResponseTextForHttp)
{
    DWORD error = 99;
    DWORD length = 0;
    // HTTP leaves no extended text: the call succeeds and reports a length of 0.
    EXPECT_TRUE(InternetGetLastResponseInfoA(&error, nullptr, &length));
    EXPECT_EQ(length, 0u);
}

TEST(WinInet, MessageTableGivesChineseTextsWithLineEnd)
{
    const HMODULE module = GetModuleHandleA("wininet.dll");
    ASSERT_NE(module, 0u);
    char buffer[1025];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, reinterpret_cast<LPCVOID>(module),
                                        ERROR_INTERNET_NAME_NOT_RESOLVED, 0, buffer, sizeof buffer, nullptr);
    ASSERT_GT(length, 2u);
    // The returned length counts no terminating zero, and the text ends in CRLF.
    EXPECT_EQ(std::strlen(buffer), length);
    EXPECT_EQ(std::string(buffer + length - 2), "\r\n");
    // The first byte is outside ASCII.
    EXPECT_GE(static_cast<unsigned char>(buffer[0]), 0x81);

    // Codes outside the table, and other modules, give nothing.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, reinterpret_cast<LPCVOID>(module), 6, 0, buffer,
                             sizeof buffer, nullptr), 0u);
    // Code 6 is outside the library's table.
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // No handle is given for this module.
    EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), 0u);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, reinterpret_cast<LPCVOID>(module),
                             ERROR_INTERNET_TIMEOUT, 0, buffer, 4, nullptr), 0u);
    // A 4-byte buffer is too small for the text, so the call fails and sets
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

} // namespace
