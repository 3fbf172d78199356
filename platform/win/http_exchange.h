// One HTTP request and its reply over libcurl, driven step by step by the
// Internet library's calls: Send waits for the reply's headers, Read hands
// out the body in blocks. Results are WinInet error codes (0 for success).
// Internal to the Internet library.
//
// The body goes straight into the reader's block: the transfer runs only
// while a read needs bytes, and is paused in between, so memory stays small
// whatever the size of the reply.
#pragma once

#include "platform/net/transfer_bounds.h"
#include "platform/win/windows.h"

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class HttpExchange {
public:
    struct Request {
        std::string agent;
        std::string host;
        WORD port = 80;
        std::string verb;     // "GET", "POST" or another method
        std::string target;   // path and query, sent as given
        bool http10 = false;  // HTTP/1.0 instead of HTTP/1.1
    };
    struct Timeouts {
        long connectMs;
        long idleMs;  // without a byte sent or received, once connected
    };

    HttpExchange(Request request, Timeouts timeouts);
    ~HttpExchange();
    HttpExchange(const HttpExchange&) = delete;
    HttpExchange& operator=(const HttpExchange&) = delete;

    // Sends the request with the extra header lines and the body, and waits
    // for the final reply's status line and headers. A request goes out once.
    DWORD Send(const std::vector<std::string>& headers, std::string body);
    // Copies up to `size` body bytes, fewer only at the end of the body.
    DWORD Read(char* buffer, std::size_t size, std::size_t& got);

private:
    using Clock = std::chrono::steady_clock;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnConnected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

    // Runs the transfer until `ready` holds or it has ended.
    template <class Ready>
    void RunUntil(Ready ready);
    // Waits for the sockets, or ends the transfer when it has made no
    // progress for too long.
    void Wait();
    void Finish(CURLcode result);
    DWORD ErrorCode() const;

    Request request_;
    std::string body_;
    Timeouts timeouts_;
    TransferBounds bounds_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    CURLU* url_ = nullptr;
    curl_slist* headerList_ = nullptr;

    DWORD setupError_ = 0;
    bool sent_ = false;
    bool headersDone_ = false;
    long blockStatus_ = 0;  // status of the header block being received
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

    Clock::time_point lastProgress_;
    curl_off_t lastUploaded_ = 0;
    bool connected_ = false;
};
