/*
 * Carries out TNMHTTP::Get: Fetch sends HTTP/1.0 requests through CurlTransfer, follows redirects
 * and collects the final body, and Get stores it in Body or in the file Body names. Every transfer
 * failure goes through Check and Fail, so it reaches the caller as an Exception naming the URL.
 * RunMessageLoop is handed to each send and read so the application's messages run while waiting.
 */
#include "platform/net/NMHTTP.h"

#include "platform/net/curl_transfer.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/textfile.h"

#include <optional>
#include <string>
#include <vector>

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
// The size of the blocks in which the body is taken from the transfer.
constexpr std::size_t kBlockBytes = 64 * 1024;

[[noreturn]] void Fail(const std::string& why, const String& URL)
{
    // The message reads as the reason, a colon and the URL as given.
    throw Exception(String(why + ": " + URL.bytes()));
}

void Check(TransferFailure failure, const String& URL)
{
    if (failure != TransferFailure::None)
        Fail(TransferFailureText(failure), URL);
}

void RunMessageLoop()
{
    Application->ProcessMessages();
}

// What a GET brought back.
struct Transfer {
    std::string body;
};

// Every address of a redirect chain is sent as given, through the proxy the
// system's settings choose for it; the total time spans the whole chain.
Transfer Fetch(const String& URL, Integer timeOutMs)
{
    Transfer transfer;
    std::string address = URL.bytes();
    // One set of bounds is carried across the chain; each redirect subtracts the time its exchange
    // used.
    TransferBounds bounds = CurrentTransferBounds();
    for (long hop = 0;; ++hop) {
        const std::optional<HttpAddress> parts = ParseHttpAddress(address);
        if (!parts)
            Fail(TransferFailureText(TransferFailure::BadAddress), URL);
        CurlTransfer::Request request;
        request.address = *parts;
        request.http10 = true;
        request.connectTimeoutMs = timeOutMs;
        request.idleTimeoutMs = timeOutMs;
        request.bounds = bounds;
        CurlTransfer exchange(std::move(request));
        Check(exchange.Send(&RunMessageLoop), URL);
        // A 3xx without a Location ends the chain, and its body is returned like that of any other
        // status.
        if (exchange.Status() >= 300 && exchange.Status() < 400 && !exchange.Location().empty()) {
            // hop counts redirects already followed: hops 0 to 9 may redirect, so ten redirects
            // are followed and an eleventh raises.
            if (hop == kMaxRedirects)
                Fail("Too many redirects", URL);
            address = ResolveRedirect(address, exchange.Location());
            bounds.maxTotalTime -= exchange.OwnTime();
            continue;
        }
        std::vector<char> block(kBlockBytes);
        std::size_t got = 0;
        // The body is read until a block comes back short of kBlockBytes, e.g. 0 bytes after an
        // exact multiple.
        do {
            Check(exchange.Read(block.data(), block.size(), got, &RunMessageLoop), URL);
            transfer.body.append(block.data(), got);
        } while (got == block.size());
        return transfer;
    }
}

} // namespace

TNMHTTP::TNMHTTP(TComponent* AOwner) : TComponent(AOwner) {}

void TNMHTTP::Get(const String& URL)
{
    Transfer transfer = Fetch(URL, FTimeOut);

    // With InputFileMode, Body names the file that receives the reply and itself stays unchanged.
    if (FInputFileMode)
        WriteWholeFile(FBody, String(std::move(transfer.body)));
    else
        FBody = String(std::move(transfer.body));
}
