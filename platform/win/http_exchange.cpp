/*
 * Drives one libcurl easy handle through its own multi handle, so each call runs the transfer only
 * as long as it needs. The constructor builds the URL and options. Send adds the handle and runs
 * until OnHeader sees the blank line that ends a header block whose status is 200 or more. Read
 * points OnBody at the caller's buffer and runs until the buffer is full or the transfer ends.
 * OnBody pauses libcurl while no read waits and keeps any excess in overflow_, which the next Read
 * drains first. Finish records the result and the socket errno, and ErrorCode maps them to a
 * WinInet code.
 */
#include "platform/win/http_exchange.h"

#include "platform/net/request_target.h"
#include "platform/win/curl_failure.h"
#include "platform/win/wininet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

HttpExchange::HttpExchange(Request request, Timeouts timeouts)
    : request_(std::move(request)), timeouts_(timeouts), bounds_(CurrentTransferBounds())
{
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    url_ = curl_url();
    // A handle that could not be made leaves setupError_ set, which Send returns instead of
    // sending; the destructor frees whichever handles were made.
    if (!easy_ || !multi_ || !url_) {
        setupError_ = ERROR_INTERNET_OUT_OF_HANDLES;
        return;
    }
    // The parts are set one by one, so a host name can never turn into a
    // user name, a port or a path.
    curl_url_set(url_, CURLUPART_SCHEME, "http", 0);
    // A host that libcurl rejects is reported as a name that did not resolve.
    if (curl_url_set(url_, CURLUPART_HOST, request_.host.c_str(), 0) != CURLUE_OK) {
        setupError_ = ERROR_INTERNET_NAME_NOT_RESOLVED;
        return;
    }
    if (curl_url_set(url_, CURLUPART_PORT, std::to_string(request_.port).c_str(), 0) != CURLUE_OK) {
        setupError_ = ERROR_INTERNET_INVALID_URL;
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, request_.agent.c_str());
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION,
                     request_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, timeouts_.connectMs);
    // The total time bound caps the whole transfer; the idle bound is enforced separately, in
    // Wait.
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(bounds_.maxTotalTime.count()));

    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpExchange::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpExchange::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    // Called once the connection stands and before the request goes out; from then on Wait counts
    // idle time.
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpExchange::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
}

HttpExchange::~HttpExchange()
{
    // The easy handle leaves the multi handle before either is cleaned up.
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
    // A second call fails even when the first one stopped at a setup error.
    if (sent_)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    sent_ = true;
    if (setupError_)
        return setupError_;
    // The proxy settings are read now, as the system library reads them
    // when it sends.
    if (!SendTargetAsGiven(easy_, url_, request_.target.empty() ? "/" : request_.target))
        return ERROR_INTERNET_INVALID_URL;

    for (const std::string& line : headers)
        headerList_ = curl_slist_append(headerList_, line.c_str());
    // The body goes out at once, without waiting for "100 Continue".
    headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);

    body_ = std::move(body);
    // A GET without a body stays a plain GET; any other verb or a body goes as POST fields with an
    // explicit size, so bytes after a zero still go out. CUSTOMREQUEST replaces the method name
    // for verbs other than POST. libcurl does not copy POSTFIELDS, hence body_ is kept as a member
    // for the whole transfer.
    if (request_.verb != "GET" || !body_.empty()) {
        if (request_.verb != "POST")
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.verb.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.data());
    }

    curl_multi_add_handle(multi_, easy_);
    // The idle count starts at the moment of sending.
    lastProgress_ = Clock::now();
    RunUntil([this] { return headersDone_; });
    // Once the headers are in, Send succeeds even if the transfer fails later; Read reports that
    // failure.
    return headersDone_ ? 0 : ErrorCode();
}

DWORD HttpExchange::Read(char* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    if (!headersDone_)
        return ERROR_INTERNET_INCORRECT_HANDLE_STATE;
    // Bytes held back from an earlier delivery go first: with 10 bytes in overflow_,
    // overflowStart_ 4 and size 100, got is 6, overflow_ is emptied and the other 94 are asked of
    // the transfer.
    got = std::min(size, overflow_.size() - overflowStart_);
    std::memcpy(buffer, overflow_.data() + overflowStart_, got);
    overflowStart_ += got;
    if (overflowStart_ == overflow_.size()) {
        overflow_.clear();
        overflowStart_ = 0;
    }
    if (got < size && !finished_) {
        block_ = buffer + got;
        blockLeft_ = size - got;
        // Time spent between reads is the reader's, not the server's.
        lastProgress_ = Clock::now();
        if (paused_) {
            paused_ = false;
            // Hands over what it held back; a failure there is the transfer's.
            const CURLcode resumed = curl_easy_pause(easy_, CURLPAUSE_CONT);
            if (resumed != CURLE_OK)
                Finish(resumed);
        }
        if (!finished_)
            RunUntil([this] { return blockLeft_ == 0; });
        // The count is the overflow bytes plus whatever OnBody wrote into the block.
        got = size - blockLeft_;
        block_ = nullptr;
        blockLeft_ = 0;
    }
    // A short block means the end of the body, so a transfer that failed
    // cannot hand out what is left of it as one.
    if (got < size && result_ != CURLE_OK)
        return ErrorCode();
    return 0;
}

template <class Ready>
void HttpExchange::RunUntil(Ready ready)
{
    for (;;) {
        int running = 0;
        // Callbacks run inside curl_multi_perform; completion messages are read on every pass, so
        // Finish has run before ready is tested, and finished_ stops the loop when ready can never
        // hold.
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
    // Sent bytes reach no callback, so upload progress is noticed by polling the uploaded size.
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
        // The wait never outlasts the idle bound: with idleMs 30000 and 29950 ms idle, it waits 50
        // ms so the time-out is caught on time; otherwise 100 ms at most.
        waitMs = std::min<long>(waitMs, timeouts_.idleMs - static_cast<long>(idle));
    }
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
}

void HttpExchange::Finish(CURLcode result)
{
    finished_ = true;
    result_ = result;
    // The errno is read while the handle is still in the multi handle; removing it stops further
    // callbacks, including after a time-out from Wait.
    curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osErrno_);
    curl_multi_remove_handle(multi_, easy_);
}

DWORD HttpExchange::ErrorCode() const
{
    return InternetCodeForCurl(result_, osErrno_, headersDone_, bodyTooLarge_);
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
        // The version word is skipped and the number after it is taken; a line without one leaves
        // 0. "HTTP/1.1 100 Continue" gives 100, so the blank line after it does not end the
        // headers.
        std::sscanf(text.c_str(), "%*s %ld", &status);
        exchange->blockStatus_ = status;
    } else if ((line == "\r\n" || line == "\n") && exchange->blockStatus_ >= 200) {
        // Interim replies (1xx) come before the real one.
        exchange->headersDone_ = true;
    }
    // Every header line is accepted whole; returning less would end the transfer.
    return length;
}

std::size_t HttpExchange::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* exchange = static_cast<HttpExchange*>(self);
    const std::size_t length = size * count;
    if (exchange->blockLeft_ == 0) {
        // No read waits: libcurl keeps these bytes and receives no more
        // until the next read resumes it.
        exchange->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    exchange->lastProgress_ = Clock::now();
    std::size_t kept = length;
    // Bytes beyond the bound are cut off: with maxBodyBytes 1000, 900 already taken and 300
    // delivered, 100 are kept and bodyTooLarge_ is set. Returning 0 then gives a write error,
    // which ErrorCode reports as an aborted connection.
    const std::size_t room = exchange->bounds_.maxBodyBytes - exchange->bodyBytes_;
    if (kept > room) {
        kept = room;
        exchange->bodyTooLarge_ = true;
    }
    exchange->bodyBytes_ += kept;
    const std::size_t direct = std::min(kept, exchange->blockLeft_);
    std::memcpy(exchange->block_, data, direct);
    exchange->block_ += direct;
    exchange->blockLeft_ -= direct;
    // What does not fit the reader's block waits in overflow_ for the next Read.
    exchange->overflow_.append(data + direct, kept - direct);
    // Taking fewer bytes than given ends the transfer with a write error.
    return exchange->bodyTooLarge_ ? 0 : length;
}

int HttpExchange::OnConnected(void* self, char*, char*, int, int)
{
    auto* exchange = static_cast<HttpExchange*>(self);
    exchange->connected_ = true;
    exchange->lastProgress_ = Clock::now();
    // Lets the request go out on the new connection.
    return CURL_PREREQFUNC_OK;
}
