// An HTTP server on the loopback interface, inside the test process, shared
// by all tests that send requests.
//
// It records every request byte for byte and answers with scripted replies.
// Clients reach it either directly (127.0.0.1:Port()) or, for requests to
// real host names such as "www.baidu.com", as a proxy: a ProxyRoute sets
// http_proxy to the server, and the request then arrives with an absolute
// target ("http://www.baidu.com/path") and that host in its Host header.
//
//   LoopbackServer server;
//   ProxyRoute route(server);
//   server.QueueReply(Reply::Status(404, "missing"));
//   ... send a request to http://www.baidu.com/x ...
//   ASSERT_TRUE(server.WaitForRequests(1, 5s));
//   EXPECT_EQ(server.Requests()[0].target, "http://www.baidu.com/x");
//
// Each connection is served on its own thread and carries one request; the
// connection is closed after the reply (every scripted reply says
// "Connection: close" where it has headers).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// One request as it arrived.
struct RecordedRequest {
    std::string raw;          // every byte read: request line, headers, body
    std::string requestLine;  // without its CR LF
    std::string method;
    std::string target;       // as sent: a path, or an absolute URI through the proxy
    std::string version;      // "HTTP/1.0" or "HTTP/1.1"
    std::vector<std::pair<std::string, std::string>> headers;  // in order, as sent
    std::string body;

    // The value of the first header of that name (any case); empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// What the server does on one connection after reading the request: a
// script of steps. The factories cover the usual replies; the step methods
// build any other (they return the reply, so they chain).
class Reply {
public:
    // A complete reply with a Content-Length; `extraHeaders` are whole lines
    // without CR LF, such as "Location: http://x/".
    static Reply Status(int status, std::string body, std::vector<std::string> extraHeaders = {});
    static Reply Ok(std::string body) { return Status(200, std::move(body)); }
    // A chunked reply of the given chunks (empty chunks are skipped), ended
    // properly by the zero chunk.
    static Reply Chunked(std::vector<std::string> chunks, int status = 200);
    // Declares `declaredLength` bytes of body, sends `sent` (shorter), closes.
    // This is both "broken off mid-way" and "Content-Length longer than the body".
    static Reply BrokenOff(std::string sent, std::size_t declaredLength);
    // Reads the request and never answers; holds the connection until the
    // client closes it or the server stops (10 s at most).
    static Reply Idle();
    // Headers at once, then the body in pieces of `pieceBytes`, one every `interval`.
    static Reply SlowDrip(std::string body, std::size_t pieceBytes, std::chrono::milliseconds interval);
    // A redirect (301, 302, ...) to `location`, which may be relative.
    static Reply Redirect(int status, const std::string& location);
    // The status line, exactly the header lines given (nothing added, so
    // they decide the framing) and the bytes of `body` as they are; then
    // the connection is closed. For replies framed wrongly on purpose.
    static Reply Framed(int status, const std::vector<std::string>& headers, std::string body);
    // What a server answers to HEAD: headers announcing a body of
    // `contentLength` bytes, and no body; the connection is kept open, as a
    // server keeps it for the next request.
    static Reply HeadOnly(std::size_t contentLength);
    // PatternBytes(bodyBytes) with a Content-Length, made while it is sent,
    // so the server never holds a large body.
    static Reply Large(std::size_t bodyBytes);
    // A chunked body of pattern bytes that never ends: it goes on until the
    // client closes the connection or the server stops.
    static Reply Endless();

    // Steps.
    Reply& Send(std::string bytes);
    Reply& Pause(std::chrono::milliseconds time);
    // Keeps the connection open until the client closes it or the server
    // stops (10 s at most).
    Reply& Hold();
    // Closes with a reset (RST) instead of an orderly close.
    Reply& Reset();
    // PatternBytes(count) in pieces as they are sent, each piece a chunk of
    // a chunked body when `chunked`; a count of kEndless never ends.
    Reply& SendPattern(std::size_t count, bool chunked);
    static constexpr std::size_t kEndless = static_cast<std::size_t>(-1);

    struct Step {
        enum class Kind { Send, Pause, Hold, Reset, Pattern };
        Kind kind;
        std::string bytes;
        std::chrono::milliseconds time{0};
        std::size_t count = 0;
        bool chunked = false;
    };
    const std::vector<Step>& Steps() const { return steps_; }

private:
    std::vector<Step> steps_;
};

// The status line and headers of a reply with a Content-Length, up to and
// including the empty line.
std::string ReplyHead(int status, std::size_t contentLength, const std::vector<std::string>& extraHeaders = {});

// `chunks` in chunked framing, ended by the zero chunk (empty chunks skipped).
std::string ChunkedBody(const std::vector<std::string>& chunks);

// `count` bytes of a fixed pattern that runs through all byte values, zero
// bytes included. It repeats every 64 KiB.
std::string PatternBytes(std::size_t count);

class LoopbackServer {
public:
    LoopbackServer();  // listens on 127.0.0.1, on a free port
    // Listens on 127.0.0.1:`port`; std::system_error when the port cannot be
    // had (taken, or below 1024 without the right to bind it).
    explicit LoopbackServer(int port);
    ~LoopbackServer(); // stops; connections still held are closed
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:<port>", the value for http_proxy.
    std::string ProxyUrl() const;

    // The reply to every request that finds no queued reply; at first
    // Reply::Ok("OK").
    void SetReply(Reply reply);
    // A reply for one request; queued replies are used in order, before the
    // default.
    void QueueReply(Reply reply);

    // The requests recorded so far, in the order they were completely read.
    std::vector<RecordedRequest> Requests() const;
    std::size_t RequestCount() const;
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

    // Connections accepted and not yet closed by either side.
    std::size_t OpenConnections() const;
    // Waits until every connection has been closed.
    bool WaitUntilNoOpenConnections(std::chrono::milliseconds timeout) const;

private:
    void AcceptLoop();
    void Serve(int socket);
    bool ReadRequest(int socket, RecordedRequest& request);
    void Play(int socket, const Reply& reply, bool& reset);
    // False when the client has gone or the server stops.
    bool SendPattern(int socket, std::size_t count, bool chunked) const;
    // Sleeps, returning early (false) when the server stops.
    bool SleepFor(std::chrono::milliseconds time) const;
    // Waits until the peer closes, the server stops or the hold limit passes.
    void HoldOpen(int socket) const;
    Reply NextReply();

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::thread> connectionThreads_;
    std::vector<RecordedRequest> requests_;
    std::deque<Reply> queued_;
    Reply defaultReply_;
    std::size_t openConnections_ = 0;
};

} // namespace testsupport
