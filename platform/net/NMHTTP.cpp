#include "platform/net/NMHTTP.h"

#include "platform/net/request_target.h"
#include "platform/net/transfer_bounds.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/textfile.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

const bool registered = Publish<TNMHTTP>("TNMHTTP", "TComponent")
    .Property("TimeOut", &TNMHTTP::SetTimeOut)
    .Property("Body", &TNMHTTP::SetBody)
    .Property("Header", &TNMHTTP::SetHeader)
    .Property("InputFileMode", &TNMHTTP::SetInputFileMode)
    .Property("OutputFileMode", &TNMHTTP::SetOutputFileMode)
    .Property("Port", &TNMHTTP::SetPort)
    .Property("ProxyPort", &TNMHTTP::SetProxyPort)
    .Property("ReportLevel", &TNMHTTP::SetReportLevel)
    .Done();

constexpr long kMaxRedirects = 10;
// How long one wait for the sockets may keep the message loop from running.
constexpr int kPollMs = 10;

using Clock = std::chrono::steady_clock;

struct Transfer {
    std::string body;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
    Clock::time_point lastProgress = Clock::now();
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* transfer = static_cast<Transfer*>(target);
    transfer->lastProgress = Clock::now();
    if (size * count > transfer->maxBodyBytes - transfer->body.size()) {
        transfer->bodyTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer->body.append(data, size * count);
    return size * count;
}

std::size_t OnHeader(char*, std::size_t size, std::size_t count, void* target)
{
    static_cast<Transfer*>(target)->lastProgress = Clock::now();
    return size * count;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Removes the transfer from the multi handle before either is freed.
struct Attached {
    CURLM* multi;
    CURL* easy;
    ~Attached() { curl_multi_remove_handle(multi, easy); }
};

[[noreturn]] void Fail(const std::string& why, const String& URL)
{
    throw Exception(String(why + ": " + URL.bytes()));
}

// Splits "scheme://authority/target" into the server, for libcurl, and the
// request target, kept byte for byte. The server's path is the target's,
// encoded, so that a relative redirect resolves against it.
bool SplitAddress(const std::string& address, CURLU* server, std::string& target)
{
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return false;
    const std::size_t authorityEnd = address.find_first_of("/?#", schemeEnd + 3);
    target = authorityEnd == std::string::npos ? "/" : address.substr(authorityEnd);
    if (target.front() != '/')
        target.insert(0, "/");
    if (curl_url_set(server, CURLUPART_URL, (address.substr(0, authorityEnd) + "/").c_str(), 0) != CURLUE_OK)
        return false;
    curl_url_set(server, CURLUPART_PATH, target.substr(0, target.find_first_of("?#")).c_str(), CURLU_URLENCODE);
    return true;
}

// Runs one request to its end, letting the message loop run while it waits.
CURLcode Run(CURL* easy, Transfer& transfer, Integer timeOutMs, const String& URL)
{
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi)
        Fail("Out of memory", URL);
    curl_multi_add_handle(multi.get(), easy);
    const Attached attached{multi.get(), easy};
    transfer.lastProgress = Clock::now();
    for (;;) {
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued))
            if (message->msg == CURLMSG_DONE)
                return message->data.result;
        if (timeOutMs > 0 && Clock::now() - transfer.lastProgress >= std::chrono::milliseconds(timeOutMs))
            Fail("Time out", URL);
        Application->ProcessMessages();
        curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
    }
}

} // namespace

TNMHTTP::TNMHTTP(TComponent* AOwner) : TComponent(AOwner) {}

void TNMHTTP::Get(const String& URL)
{
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady)
        Fail("HTTP library not available", URL);
    const std::unique_ptr<CURLU, UrlDeleter> server(curl_url());
    std::string target;
    if (!server || !SplitAddress(URL.bytes(), server.get(), target))
        Fail("Malformed address", URL);

    const TransferBounds bounds = CurrentTransferBounds();
    const Clock::time_point deadline = Clock::now() + bounds.maxTotalTime;
    Transfer transfer;
    transfer.maxBodyBytes = bounds.maxBodyBytes;
    // The first request sends the address's own bytes; a redirect names a
    // new address, which libcurl reads as usual.
    std::string redirect;
    for (long hop = 0;; ++hop) {
        const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
        if (!easy)
            Fail("Out of memory", URL);
        CURL* e = easy.get();
        if (hop == 0) {
            if (!SendTargetAsGiven(e, server.get(), target))
                Fail("Malformed address", URL);
        } else {
            curl_easy_setopt(e, CURLOPT_URL, redirect.c_str());
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            Fail("Time out", URL);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);

        transfer.body.clear();
        const CURLcode result = Run(e, transfer, FTimeOut, URL);
        if (transfer.bodyTooLarge)
            Fail("Reply too large", URL);
        if (result != CURLE_OK)
            Fail(curl_easy_strerror(result), URL);
        const char* location = nullptr;
        curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &location);
        if (!location)
            break;
        if (hop == kMaxRedirects)
            Fail("Too many redirects", URL);
        redirect = location;
    }

    if (FInputFileMode)
        WriteWholeFile(FBody, String(std::move(transfer.body)));
    else
        FBody = String(std::move(transfer.body));
}
