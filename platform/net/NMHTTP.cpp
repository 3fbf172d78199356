#include "platform/net/NMHTTP.h"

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
    Clock::time_point lastProgress = Clock::now();
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* transfer = static_cast<Transfer*>(target);
    transfer->lastProgress = Clock::now();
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

} // namespace

TNMHTTP::TNMHTTP(TComponent* AOwner) : TComponent(AOwner) {}

void TNMHTTP::Get(const String& URL)
{
    static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!curlReady)
        Fail("HTTP library not available", URL);
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!easy || !multi)
        Fail("Out of memory", URL);

    Transfer transfer;
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, URL.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);

    CURLcode result = CURLE_OK;
    {
        curl_multi_add_handle(multi.get(), e);
        const Attached attached{multi.get(), e};
        bool done = false;
        while (!done) {
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                    done = true;
                }
            }
            if (done)
                break;
            if (FTimeOut > 0 && Clock::now() - transfer.lastProgress >= std::chrono::milliseconds(FTimeOut))
                Fail("Time out", URL);
            Application->ProcessMessages();
            curl_multi_poll(multi.get(), nullptr, 0, kPollMs, nullptr);
        }
    }
    if (result != CURLE_OK)
        Fail(curl_easy_strerror(result), URL);

    if (FInputFileMode)
        WriteWholeFile(FBody, String(std::move(transfer.body)));
    else
        FBody = String(std::move(transfer.body));
}
