#include "platform/net/http_address.h"

#include "platform/net/curl_url.h"

#include <charconv>

namespace {

// Addresses are taken as libcurl takes them when it follows a redirect
// itself; a blank is not the end of one.
constexpr unsigned int kAddressFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;

} // namespace

std::optional<HttpAddress> ParseHttpAddress(const std::string& address)
{
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    const std::size_t authorityEnd = address.find_first_of("/?#", schemeEnd + 3);
    const CurlUrl server(curl_url());
    if (!server
        || curl_url_set(server.get(), CURLUPART_URL, (address.substr(0, authorityEnd) + "/").c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    const CurlText scheme = CurlUrlPart(server.get(), CURLUPART_SCHEME);
    const CurlText host = CurlUrlPart(server.get(), CURLUPART_HOST);
    if (!scheme || !host || (std::string(scheme.get()) != "http" && std::string(scheme.get()) != "https"))
        return std::nullopt;
    HttpAddress result;
    result.scheme = scheme.get();
    result.host = host.get();
    if (const CurlText port = CurlUrlPart(server.get(), CURLUPART_PORT))
        std::from_chars(port.get(), port.get() + std::char_traits<char>::length(port.get()), result.port);
    result.target = authorityEnd == std::string::npos ? "/" : address.substr(authorityEnd);
    if (result.target.front() != '/')
        result.target.insert(0, "/");
    return result;
}

std::string ResolveRedirect(const std::string& address, const std::string& location)
{
    const CurlUrl url(curl_url());
    if (!url)
        return std::string();
    // A location that is an address of its own is escaped as a whole; a
    // relative one is escaped by libcurl as it is joined to the path, which
    // keeps the path's bytes as they are.
    const CurlUrl alone(curl_url());
    const bool absolute = alone && curl_url_set(alone.get(), CURLUPART_URL, location.c_str(), kAddressFlags) == CURLUE_OK;
    curl_url_set(url.get(), CURLUPART_URL, address.c_str(), kAddressFlags | CURLU_PATH_AS_IS);
    if (curl_url_set(url.get(), CURLUPART_URL, location.c_str(), kAddressFlags | (absolute ? CURLU_URLENCODE : 0))
        != CURLUE_OK)
        return std::string();
    curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0);  // never sent
    const CurlText resolved = CurlUrlPart(url.get(), CURLUPART_URL);
    return resolved ? std::string(resolved.get()) : std::string();
}
