// One HTTP request and its reply over libcurl: the driver below both HTTP
// clients of the layer (the Internet library and the HTTP client
// component), so that both send the same way, choose the proxy the same
// way, keep the same bounds and fail the same way.
//
// Send waits for the final reply's status line and headers; Read hands out
// the body in blocks, straight into the reader's buffer. The transfer runs
// only while one of them waits and is paused in between, so memory stays
// small whatever the reply's size, and the time a caller spends between
// its calls is neither time without progress nor part of the total time.
//
// Every request is sent as its address gives it (request_target.h), with
// the proxy of the system's settings. Bounds: the connect time-out and the
// time without progress of the request; the transfer bounds
// (transfer_bounds.h) on the body's size and on the transfer's own time.
// A reply whose head frames its body unsoundly (reply_framing.h) counts as
// received, but none of its body is handed out: the first read fails with
// InvalidReply. The body is handed out as it came: chunked framing taken
// off, no other coding undone.
#pragma once

#include "platform/net/http_address.h"
#include "platform/net/reply_framing.h"
#include "platform/net/transfer_bounds.h"
#include "platform/net/transfer_failure.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CurlTransfer {
public:
    struct Request {
        HttpAddress address;
        std::string method = "GET";        // "GET", "HEAD" or "POST"
        std::vector<std::string> headers;  // extra header lines, without line ends
        std::string body;                  // sent unless the method is HEAD
        std::string agent;                 // User-Agent; empty: none
        bool http10 = false;               // HTTP/1.0 instead of HTTP/1.1
        long connectTimeoutMs = 0;         // 0: libcurl's own
        long idleTimeoutMs = 0;            // once connected, without a byte either way; 0: none
        TransferBounds bounds = CurrentTransferBounds();
    };
    // Runs between two waits for the network (a GUI's message loop).
    using Waiting = std::function<void()>;

    explicit CurlTransfer(Request request);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Sends the request and waits for the final reply's status line and
    // headers. Called once.
    TransferFailure Send(const Waiting& waiting = {});
    // After a successful Send: copies up to `size` body bytes, fewer only at
    // the end of the body.
    TransferFailure Read(char* buffer, std::size_t size, std::size_t& got, const Waiting& waiting = {});

    // Of the final reply, once Send succeeded.
    long Status() const { return framing_.Status(); }
    // The first Location header of the final reply; empty when none.
    const std::string& Location() const { return location_; }
    // The time the transfer has run so far, without the callers' time.
    std::chrono::milliseconds OwnTime() const;

private:
    using Clock = std::chrono::steady_clock;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnConnected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

    // Runs the transfer until `ready` holds or it has ended.
    template <class Ready>
    void RunUntil(Ready ready, const Waiting& waiting);
    // Waits for the sockets up to `pollMs`, or ends the transfer when it has
    // been without progress or has run for too long.
    void Wait(long pollMs);
    void Finish(CURLcode result);
    TransferFailure Failure() const;

    Request request_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    CURLU* server_ = nullptr;
    curl_slist* headerList_ = nullptr;

    TransferFailure setupFailure_ = TransferFailure::None;
    bool headersDone_ = false;
    bool atHeadStart_ = true;
    ReplyFraming framing_;
    bool framingFault_ = false;
    std::string location_;
    bool finished_ = false;
    CURLcode result_ = CURLE_OK;
    long osErrno_ = 0;

    // Where the body goes while a read waits for it: the rest of the
    // reader's block, then `overflow_` for what one delivery brings beyond
    // it (at most one receive buffer), handed out first by the next read.
    char* block_ = nullptr;
    std::size_t blockLeft_ = 0;
    std::string overflow_;
    std::size_t overflowStart_ = 0;
    bool paused_ = false;
    std::size_t bodyBytes_ = 0;
    bool bodyTooLarge_ = false;

    Clock::duration ownTime_{};
    Clock::time_point lastProgress_;
    curl_off_t lastUploaded_ = 0;
    bool connected_ = false;
};
