#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace testsupport {

namespace {

// Every poll and sleep waits at most one tick, so each loop notices stopping_ within about 20 ms.
constexpr std::chrono::milliseconds kTick{20};
// How long a held connection stays open at most: a client that never gives
// up then sees the end, and its test fails on the time it took instead of
// hanging.
constexpr std::chrono::seconds kHoldLimit{10};

bool SameName(const std::string& a, const std::string& b)
{
    // Header names compare without regard to ASCII case; the cast to unsigned char keeps bytes
    // above 127 valid for tolower.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* ReasonPhrase(int status)
{
    switch (status) {
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any other code gets a placeholder phrase, so the status line stays well formed.
    default: return "Status";
    }
}

bool SendAll(int socket, std::string_view bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE, which would end the test program.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // A partial send continues from where it stopped; zero or an error counts as failure.
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

// ------------------------------------------------------------ RecordedRequest

std::string RecordedRequest::Header(const std::string& name) const
{
    // The first header with the name wins; an absent header and an empty one both give "", so
    // HasHeader tells them apart.
    for (const auto& [key, value] : headers)
        if (SameName(key, name))
            return value;
    return std::string();
}

bool RecordedRequest::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); });
}

// ----------------------------------------------------------------------- Reply

std::string ReplyHead(int status, std::size_t contentLength, const std::vector<std::string>& extraHeaders)
{
    // Content-Type and Content-Length are always written, then the extra headers, then Connection:
    // close and the blank line.
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    head += "Content-Type: text/html\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n";
    for (const std::string& line : extraHeaders)
        head += line + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

Reply Reply::Status(int status, std::string body, std::vector<std::string> extraHeaders)
{
    Reply reply;
    reply.Send(ReplyHead(status, body.size(), extraHeaders) + body);
    return reply;
}

std::string ChunkedBody(const std::vector<std::string>& chunks)
{
    std::string bytes;
    for (const std::string& chunk : chunks) {
        // An empty chunk is skipped, because a zero-size chunk would end the body early.
        if (chunk.empty())
            continue;
        char size[32];
        // Chunk sizes are hexadecimal: a 300-byte chunk starts with "12c\r\n", and its bytes are
        // followed by CRLF.
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        bytes += size + chunk + "\r\n";
    }
    // The zero-size last chunk and an empty trailer end the body.
    return bytes + "0\r\n\r\n";
}

Reply Reply::Chunked(std::vector<std::string> chunks, int status)
{
    return Framed(status, {"Content-Type: text/html", "Transfer-Encoding: chunked", "Connection: close"},
                  ChunkedBody(chunks));
}

Reply Reply::Framed(int status, const std::vector<std::string>& headers, std::string body)
{
    // Framed adds nothing beyond the status line, so the given headers and the body are all the
    // framing the client sees, malformed or not.
    std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) + "\r\n";
    for (const std::string& line : headers)
        bytes += line + "\r\n";
    Reply reply;
    reply.Send(bytes + "\r\n" + body);
    return reply;
}

Reply Reply::HeadOnly(std::size_t contentLength)
{
    Reply reply;
    reply.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(contentLength)
               + "\r\n\r\n");
    // The head promises contentLength bytes but sends none; Hold keeps the connection open, so the
    // client waits for a body that never comes.
    reply.Hold();
    return reply;
}

Reply Reply::BrokenOff(std::string sent, std::size_t declaredLength)
{
    Reply reply;
    // Fewer bytes than the declared length are sent before the connection closes, so the client
    // receives a cut body.
    reply.Send(ReplyHead(200, declaredLength) + sent);
    return reply;
}

Reply Reply::Idle()
{
    Reply reply;
    reply.Hold();
    return reply;
}

Reply Reply::SlowDrip(std::string body, std::size_t pieceBytes, std::chrono::milliseconds interval)
{
    Reply reply;
    reply.Send(ReplyHead(200, body.size()));
    // Every piece is preceded by a pause: a 10-byte body with pieceBytes 4 goes out as 4, 4 and 2
    // bytes after three pauses.
    for (std::size_t at = 0; at < body.size(); at += pieceBytes) {
        reply.Pause(interval);
        reply.Send(body.substr(at, pieceBytes));
    }
    return reply;
}

Reply Reply::Redirect(int status, const std::string& location)
{
    return Status(status, "moved", {"Location: " + location});
}

Reply Reply::Large(std::size_t bodyBytes)
{
    Reply reply;
    reply.Send(ReplyHead(200, bodyBytes));
    // Only a count is stored, so a large body costs no memory in the reply; the bytes come from
    // the shared pattern.
    reply.SendPattern(bodyBytes, false);
    return reply;
}

Reply Reply::Endless()
{
    Reply reply;
    reply.Send("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n\r\n");
    // With kEndless and chunked framing, pattern chunks flow until the client gives up or the
    // server stops, and no last chunk is sent.
    reply.SendPattern(kEndless, true);
    return reply;
}

Reply& Reply::Send(std::string bytes)
{
    // Each builder appends one step and returns the reply, so calls chain and play in the order
    // they were made.
    steps_.push_back({Step::Kind::Send, std::move(bytes), {}});
    return *this;
}

Reply& Reply::Pause(std::chrono::milliseconds time)
{
    steps_.push_back({Step::Kind::Pause, {}, time});
    return *this;
}

Reply& Reply::Hold()
{
    steps_.push_back({Step::Kind::Hold, {}, {}});
    return *this;
}

Reply& Reply::Reset()
{
    steps_.push_back({Step::Kind::Reset, {}, {}});
    return *this;
}

Reply& Reply::SendPattern(std::size_t count, bool chunked)
{
    steps_.push_back({Step::Kind::Pattern, {}, {}, count, chunked});
    return *this;
}

std::string PatternBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    return bytes;
}

// -------------------------------------------------------------- LoopbackServer

LoopbackServer::LoopbackServer() : LoopbackServer(0) {}

// Port 0 lets the system choose a free port; every request is answered "OK" until SetReply changes
// the default.
LoopbackServer::LoopbackServer(int port) : defaultReply_(Reply::Ok("OK"))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw std::runtime_error("loopback server: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    const int reuse = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 64) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is saved first, because close may change it.
        const int error = errno;
        ::close(listener_);
        throw std::system_error(error, std::generic_category(),
                                "loopback server: cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    // The port is read back through getsockname, so ProxyUrl names the port the system actually
    // chose.
    port_ = ntohs(address.sin_port);
    // The accept thread starts last, once listener_ and port_ are set.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    stopping_ = true;
    // The listener is closed only after the accept thread has ended, so that thread never polls a
    // closed descriptor.
    acceptThread_.join();
    ::close(listener_);
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        // The threads are moved out under the lock and joined without it, because each connection
        // thread takes mutex_ as it ends. No new thread can be added now that the accept loop has
        // stopped.
        threads.swap(connectionThreads_);
    }
    for (std::thread& thread : threads)
        thread.join();
}

std::string LoopbackServer::ProxyUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::SetReply(Reply reply)
{
    std::lock_guard lock(mutex_);
    // The new default applies from the next NextReply on; connections already being served keep
    // their reply.
    defaultReply_ = std::move(reply);
}

void LoopbackServer::QueueReply(Reply reply)
{
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(reply));
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t LoopbackServer::RequestCount() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool LoopbackServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The predicate is rechecked on every wake-up; false means the count was not reached within
    // the timeout.
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

std::size_t LoopbackServer::OpenConnections() const
{
    std::lock_guard lock(mutex_);
    return openConnections_;
}

bool LoopbackServer::WaitUntilNoOpenConnections(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return openConnections_ == 0; });
}

void LoopbackServer::AcceptLoop()
{
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        // A bounded poll instead of a blocking accept lets the loop recheck stopping_ every tick.
        if (::poll(&ready, 1, static_cast<int>(kTick.count())) <= 0)
            continue;
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        std::lock_guard lock(mutex_);
        // The count goes up under the same lock as the thread is stored, and Serve lowers it once
        // the socket is closed.
        ++openConnections_;
        connectionThreads_.emplace_back([this, socket] { Serve(socket); });
    }
}

Reply LoopbackServer::NextReply()
{
    std::lock_guard lock(mutex_);
    // Queued replies are used once each, in order; the default is copied, so it answers any number
    // of requests.
    if (queued_.empty())
        return defaultReply_;
    Reply reply = std::move(queued_.front());
    queued_.pop_front();
    return reply;
}

void LoopbackServer::Serve(int socket)
{
    RecordedRequest request;
    bool reset = false;
    // The request is stored and waiters are woken before the reply plays, so a test sees the
    // request even while its reply is held or dripping.
    if (ReadRequest(socket, request)) {
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        changed_.notify_all();
        Play(socket, NextReply(), reset);
    }
    if (reset) {
        // Linger on with a zero timeout makes close send a reset and drop unsent data; otherwise
        // SHUT_WR sends a FIN, so the client sees a clean end of stream.
        linger abort{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else {
        ::shutdown(socket, SHUT_WR);
    }
    ::close(socket);
    {
        std::lock_guard lock(mutex_);
        // The count drops only after close, so WaitUntilNoOpenConnections returns once the socket
        // is really closed.
        --openConnections_;
    }
    changed_.notify_all();
}

bool LoopbackServer::ReadRequest(int socket, RecordedRequest& request)
{
    std::string& raw = request.raw;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    char buffer[16384];
    for (;;) {
        if (headEnd == std::string::npos) {
            // The head end is searched for on each pass until it is found, and the head is then
            // parsed once.
            headEnd = raw.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                headEnd += 4;
                std::size_t lineEnd = raw.find("\r\n");
                request.requestLine = raw.substr(0, lineEnd);
                const std::size_t firstSpace = request.requestLine.find(' ');
                const std::size_t lastSpace = request.requestLine.rfind(' ');
                request.method = request.requestLine.substr(0, firstSpace);
                if (firstSpace != std::string::npos && lastSpace > firstSpace) {
                    request.target = request.requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
                    request.version = request.requestLine.substr(lastSpace + 1);
                }
                // Header lines run from after the request line up to the blank line; a line
                // without a colon becomes a name with an empty value.
                for (std::size_t at = lineEnd + 2; at + 2 < headEnd;) {
                    const std::size_t end = raw.find("\r\n", at);
                    const std::string line = raw.substr(at, end - at);
                    const std::size_t colon = line.find(':');
                    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
                    value.erase(0, value.find_first_not_of(" \t"));
                    request.headers.emplace_back(line.substr(0, colon), value);
                    at = end + 2;
                }
                const std::string length = request.Header("Content-Length");
                // A missing Content-Length means no body is awaited.
                bodyLength = length.empty() ? 0 : std::stoul(length);
                // A client that sent Expect: 100-continue waits for this interim reply before it
                // sends the body.
                if (SameName(request.Header("Expect"), "100-continue"))
                    SendAll(socket, "HTTP/1.1 100 Continue\r\n\r\n");
            }
        }
        // The request is complete once the whole body is there: with headEnd 100 and length 5, 105
        // bytes suffice and the body is bytes 100 to 104; anything beyond is ignored.
        if (headEnd != std::string::npos && raw.size() >= headEnd + bodyLength) {
            request.body = raw.substr(headEnd, bodyLength);
            return true;
        }
        pollfd ready{socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(kTick.count()));
        // stopping_ is checked after every poll, so a silent client cannot keep the thread from
        // ending.
        if (stopping_)
            return false;
        if (polled <= 0)
            continue;
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        // If the peer closes or fails before a whole request arrives, nothing is recorded and no
        // reply is played.
        if (n <= 0)
            return false;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
}

void LoopbackServer::Play(int socket, const Reply& reply, bool& reset)
{
    // A failed send or sleep ends the reply; Hold and Reset end it too, so any steps after them
    // never play.
    for (const Reply::Step& step : reply.Steps()) {
        switch (step.kind) {
        case Reply::Step::Kind::Send:
            if (!SendAll(socket, step.bytes))
                return;
            break;
        case Reply::Step::Kind::Pause:
            if (!SleepFor(step.time))
                return;
            break;
        case Reply::Step::Kind::Hold:
            HoldOpen(socket);
            return;
        case Reply::Step::Kind::Reset:
            reset = true;
            return;
        case Reply::Step::Kind::Pattern:
            if (!SendPattern(socket, step.count, step.chunked))
                return;
            break;
        }
    }
}

bool LoopbackServer::SendPattern(int socket, std::size_t count, bool chunked) const
{
    // The pattern repeats every 64 KiB, so every piece is the same bytes.
    constexpr std::size_t kPeriod = 65536;
    static const std::string period = PatternBytes(kPeriod);
    for (std::size_t sent = 0; sent < count && !stopping_;) {
        // A count of 100000 goes out as pieces of 65536 and 34464; when chunked, each piece is its
        // own chunk, sized "10000" and "86a0".
        const std::size_t piece = std::min(kPeriod, count - sent);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece);
        if ((chunked && !SendAll(socket, size)) || !SendAll(socket, std::string_view(period).substr(0, piece))
            || (chunked && !SendAll(socket, "\r\n")))
            return false;
        sent += piece;
    }
    // Only a finite chunked pattern gets the last chunk; an endless one leaves the loop only when
    // a send fails or the server stops.
    if (chunked && count != Reply::kEndless)
        return SendAll(socket, "0\r\n\r\n");
    return !stopping_;
}

bool LoopbackServer::SleepFor(std::chrono::milliseconds time) const
{
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        if (stopping_)
            return false;
        // The sleep goes in ticks, the last shortened to the time left plus 1 ms, so the loop does
        // not spin on a sub-millisecond remainder.
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(
            kTick, std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                       + std::chrono::milliseconds(1)));
    }
    return true;
}

void LoopbackServer::HoldOpen(int socket) const
{
    char buffer[4096];
    const auto until = std::chrono::steady_clock::now() + kHoldLimit;
    // Incoming bytes are read and dropped until the peer closes, the server stops or kHoldLimit
    // passes; Serve then closes the socket.
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        pollfd ready{socket, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(kTick.count())) <= 0)
            continue;
        if (::recv(socket, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

} // namespace testsupport
