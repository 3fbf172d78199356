#include "platform/win/http_exchange.h"

#include "platform/win/kernel.h"
#include "platform/win/wininet.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

HttpExchange::HttpExchange(Request request, Timeouts timeouts)
    : request_(std::move(request)), timeouts_(timeouts)
{
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    url_ = curl_url();
    if (!easy_ || !multi_ || !url_) {
        setupError_ = ERROR_NOT_ENOUGH_MEMORY;
        return;
    }
    // The parts are set one by one, so a host name can never turn into a
    // user name, a port or a path.
    const std::string target = request_.target.empty() ? "/" : request_.target;
    curl_url_set(url_, CURLUPART_SCHEME, "http", 0);
    if (curl_url_set(url_, CURLUPART_HOST, request_.host.c_str(), 0) != CURLUE_OK) {
        setupError_ = ERROR_INTERNET_NAME_NOT_RESOLVED;
        return;
    }
    if (curl_url_set(url_, CURLUPART_PORT, std::to_string(request_.port).c_str(), 0) != CURLUE_OK
        || curl_url_set(url_, CURLUPART_PATH, target.c_str(), 0) != CURLUE_OK) {
        setupError_ = ERROR_INTERNET_INVALID_URL;
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_CURLU, url_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, request_.agent.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION,
                     request_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);

    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpExchange::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpExchange::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpExchange::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
}

HttpExchange::~HttpExchange()
{
    if (multi_ && easy_)
        curl_multi_remove_handle(multi_, easy_);
    if (easy_)
        curl_easy_cleanup(easy_);
    if (multi_)
        curl_multi_cleanup(multi_);
    if (url_)
        curl_url_cleanup(url_);
    curl_slist_free_all(headerList_);
}

DWORD HttpExchange::Send(const std::vector<std::string>& headers, std::string body)
{
    if (sent_)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    sent_ = true;
    if (setupError_)
        return setupError_;

    for (const std::string& line : headers)
        headerList_ = curl_slist_append(headerList_, line.c_str());
    // The body goes out at once, without waiting for "100 Continue".
    headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);

    body_ = std::move(body);
    if (request_.verb != "GET" || !body_.empty()) {
        if (request_.verb != "POST")
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.verb.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
    }

    curl_multi_add_handle(multi_, easy_);
    lastProgress_ = Clock::now();
    RunUntil([this] { return headersDone_; });
    return headersDone_ ? 0 : ErrorCode();
}

DWORD HttpExchange::Read(char* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    if (!headersDone_)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    auto available = [this] { return pending_.size() - pendingStart_; };
    RunUntil([&] { return available() >= size; });
    // A short block means the end of the body, so a transfer that failed
    // cannot hand out what is left of it as one.
    if (available() < size && result_ != CURLE_OK)
        return ErrorCode();
    got = std::min(available(), size);
    std::memcpy(buffer, pending_.data() + pendingStart_, got);
    pendingStart_ += got;
    if (pendingStart_ == pending_.size()) {
        pending_.clear();
        pendingStart_ = 0;
    } else if (pendingStart_ > 65536) {
        pending_.erase(0, pendingStart_);
        pendingStart_ = 0;
    }
    return 0;
}

template <class Ready>
void HttpExchange::RunUntil(Ready ready)
{
    for (;;) {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
                Finish(message->data.result);
        if (ready() || finished_)
            return;
        Wait();
    }
}

void HttpExchange::Wait()
{
    const auto now = Clock::now();
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    if (uploaded != lastUploaded_) {
        lastUploaded_ = uploaded;
        lastProgress_ = now;
    }
    // Before the connection stands, libcurl's connect time-out applies.
    long waitMs = 100;
    if (connected_) {
        const auto idle = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastProgress_).count();
        if (idle >= timeouts_.idleMs) {
            Finish(CURLE_OPERATION_TIMEDOUT);
            return;
        }
        waitMs = std::min<long>(waitMs, timeouts_.idleMs - static_cast<long>(idle));
    }
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
}

void HttpExchange::Finish(CURLcode result)
{
    finished_ = true;
    result_ = result;
    curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osErrno_);
    curl_multi_remove_handle(multi_, easy_);
}

DWORD HttpExchange::ErrorCode() const
{
    switch (result_) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return osErrno_ == ECONNRESET ? ERROR_INTERNET_CONNECTION_RESET : ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_OK:                   // ended without a complete reply
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without a status line
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_OUT_OF_MEMORY:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

std::size_t HttpExchange::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* exchange = static_cast<HttpExchange*>(self);
    const std::size_t length = size * count;
    exchange->lastProgress_ = Clock::now();
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        long status = 0;
        const std::string text(line);
        std::sscanf(text.c_str(), "%*s %ld", &status);
        exchange->blockStatus_ = status;
    } else if ((line == "\r\n" || line == "\n") && exchange->blockStatus_ >= 200) {
        // Interim replies (1xx) come before the real one.
        exchange->headersDone_ = true;
    }
    return length;
}

std::size_t HttpExchange::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* exchange = static_cast<HttpExchange*>(self);
    exchange->lastProgress_ = Clock::now();
    exchange->pending_.append(data, size * count);
    return size * count;
}

int HttpExchange::OnConnected(void* self, char*, char*, int, int)
{
    auto* exchange = static_cast<HttpExchange*>(self);
    exchange->connected_ = true;
    exchange->lastProgress_ = Clock::now();
    return CURL_PREREQFUNC_OK;
}
