#include "platform/net/curl_transfer.h"

#include "platform/net/request_target.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// How long one wait for the sockets lasts at most: without a message loop
// to run, and with one, which must not be kept waiting long.
constexpr long kPollMs = 100;
constexpr long kPollWithWaitingMs = 10;

long Milliseconds(std::chrono::steady_clock::duration time)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(time).count());
}

} // namespace

CurlTransfer::CurlTransfer(Request request) : request_(std::move(request))
{
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady) {
        setupFailure_ = TransferFailure::Internal;
        return;
    }
    easy_ = curl_easy_init();
    multi_ = curl_multi_init();
    server_ = curl_url();
    if (!easy_ || !multi_ || !server_) {
        setupFailure_ = TransferFailure::NoResources;
        return;
    }
    // The parts are set one by one, so a host name can never turn into a
    // user name, a port or a path.
    const HttpAddress& address = request_.address;
    if (curl_url_set(server_, CURLUPART_SCHEME, address.scheme.c_str(), 0) != CURLUE_OK) {
        setupFailure_ = TransferFailure::BadAddress;
        return;
    }
    if (curl_url_set(server_, CURLUPART_HOST, address.host.c_str(), 0) != CURLUE_OK) {
        setupFailure_ = TransferFailure::NameNotResolved;
        return;
    }
    if (address.port != 0
        && curl_url_set(server_, CURLUPART_PORT, std::to_string(address.port).c_str(), 0) != CURLUE_OK) {
        setupFailure_ = TransferFailure::BadAddress;
        return;
    }
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, request_.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    if (!request_.agent.empty())
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, request_.agent.c_str());
    if (request_.connectTimeoutMs > 0)
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, request_.connectTimeoutMs);
    // The body as it came: no content coding undone either.
    curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    // A proxy's answer to CONNECT is not the reply.
    curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &CurlTransfer::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
}

CurlTransfer::~CurlTransfer()
{
    if (multi_ && easy_)
        curl_multi_remove_handle(multi_, easy_);
    if (easy_)
        curl_easy_cleanup(easy_);
    if (multi_)
        curl_multi_cleanup(multi_);
    if (server_)
        curl_url_cleanup(server_);
    curl_slist_free_all(headerList_);
}

TransferFailure CurlTransfer::Send(const Waiting& waiting)
{
    if (setupFailure_ != TransferFailure::None)
        return setupFailure_;
    // The proxy settings are read now, as the system library reads them
    // when it sends.
    if (!SendTargetAsGiven(easy_, server_, request_.address.target))
        return TransferFailure::BadAddress;

    for (const std::string& line : request_.headers)
        headerList_ = curl_slist_append(headerList_, line.c_str());
    // A body goes out at once, without waiting for "100 Continue".
    headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);

    if (request_.method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (request_.method == "POST" || !request_.body.empty()) {
        if (request_.method != "POST")
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
    }

    curl_multi_add_handle(multi_, easy_);
    lastProgress_ = Clock::now();
    RunUntil([this] { return headersDone_; }, waiting);
    return headersDone_ ? TransferFailure::None : Failure();
}

TransferFailure CurlTransfer::Read(char* buffer, std::size_t size, std::size_t& got, const Waiting& waiting)
{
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
            RunUntil([this] { return blockLeft_ == 0; }, waiting);
        got = size - blockLeft_;
        block_ = nullptr;
        blockLeft_ = 0;
    }
    // A short block means the end of the body, so a transfer that failed
    // cannot hand out what is left of it as one.
    if (got < size && result_ != CURLE_OK)
        return Failure();
    return TransferFailure::None;
}

std::chrono::milliseconds CurlTransfer::OwnTime() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(ownTime_);
}

template <class Ready>
void CurlTransfer::RunUntil(Ready ready, const Waiting& waiting)
{
    for (;;) {
        const auto start = Clock::now();
        int running = 0;
        curl_multi_perform(multi_, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy_)
                Finish(message->data.result);
        ownTime_ += Clock::now() - start;
        if (ready() || finished_)
            return;
        Wait(waiting ? kPollWithWaitingMs : kPollMs);
        if (finished_)
            return;
        if (waiting)
            waiting();
    }
}

void CurlTransfer::Wait(long pollMs)
{
    const auto now = Clock::now();
    const auto totalLeft = request_.bounds.maxTotalTime - ownTime_;
    if (totalLeft <= Clock::duration::zero()) {
        Finish(CURLE_OPERATION_TIMEDOUT);
        return;
    }
    long waitMs = std::clamp(Milliseconds(totalLeft), 1L, pollMs);
    curl_off_t uploaded = 0;
    curl_easy_getinfo(easy_, CURLINFO_SIZE_UPLOAD_T, &uploaded);
    if (uploaded != lastUploaded_) {
        lastUploaded_ = uploaded;
        lastProgress_ = now;
    }
    // Before the connection stands, the connect time-out applies.
    if (connected_ && request_.idleTimeoutMs > 0) {
        const long idle = Milliseconds(now - lastProgress_);
        if (idle >= request_.idleTimeoutMs) {
            Finish(CURLE_OPERATION_TIMEDOUT);
            return;
        }
        waitMs = std::min(waitMs, request_.idleTimeoutMs - idle);
    }
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
    ownTime_ += Clock::now() - now;
}

void CurlTransfer::Finish(CURLcode result)
{
    finished_ = true;
    result_ = result;
    curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &osErrno_);
    curl_multi_remove_handle(multi_, easy_);
}

TransferFailure CurlTransfer::Failure() const
{
    if (bodyTooLarge_)
        return TransferFailure::TooLarge;
    if (framingFault_)
        return TransferFailure::InvalidReply;
    return FailureOfCurl(result_, osErrno_, headersDone_);
}

std::size_t CurlTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    transfer->lastProgress_ = Clock::now();
    if (transfer->headersDone_)
        return length;  // trailers after a chunked body
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // Only the first line of a head is its status line: a header line that
    // merely looks like one must not start the head's checks afresh.
    if (transfer->atHeadStart_) {
        transfer->atHeadStart_ = false;
        long status = 0;
        const std::string text(line);
        std::sscanf(text.c_str(), "%*s %ld", &status);
        transfer->framing_.Start(status);
        transfer->location_.clear();
    } else if (line.empty()) {
        // Interim replies (1xx) come before the real one.
        if (transfer->framing_.Interim()) {
            transfer->atHeadStart_ = true;
            return length;
        }
        transfer->headersDone_ = true;
        if (!transfer->framing_.Sound()) {
            transfer->framingFault_ = true;
            return 0;  // ends the transfer before any of the body
        }
    } else {
        transfer->framing_.Header(line);
        constexpr std::string_view kLocation = "location:";
        if (transfer->location_.empty() && line.size() > kLocation.size()
            && std::equal(kLocation.begin(), kLocation.end(), line.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            const std::string_view value = line.substr(kLocation.size());
            const std::size_t start = value.find_first_not_of(" \t");
            if (start != std::string_view::npos)
                transfer->location_ = value.substr(start, value.find_last_not_of(" \t") + 1 - start);
        }
    }
    return length;
}

std::size_t CurlTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    const std::size_t length = size * count;
    if (transfer->blockLeft_ == 0) {
        // No read waits: libcurl keeps these bytes and receives no more
        // until the next read resumes it.
        transfer->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    transfer->lastProgress_ = Clock::now();
    std::size_t kept = length;
    const std::size_t room = transfer->request_.bounds.maxBodyBytes - transfer->bodyBytes_;
    if (kept > room) {
        kept = room;
        transfer->bodyTooLarge_ = true;
    }
    transfer->bodyBytes_ += kept;
    const std::size_t direct = std::min(kept, transfer->blockLeft_);
    std::memcpy(transfer->block_, data, direct);
    transfer->block_ += direct;
    transfer->blockLeft_ -= direct;
    transfer->overflow_.append(data + direct, kept - direct);
    // Taking fewer bytes than given ends the transfer with a write error.
    return transfer->bodyTooLarge_ ? 0 : length;
}

int CurlTransfer::OnConnected(void* self, char*, char*, int, int)
{
    auto* transfer = static_cast<CurlTransfer*>(self);
    transfer->connected_ = true;
    transfer->lastProgress_ = Clock::now();
    return CURL_PREREQFUNC_OK;
}
