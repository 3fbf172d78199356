#include "platform/net/request_target.h"

#include "platform/net/curl_url.h"
#include "platform/net/environment_proxy.h"


namespace {

// "scheme://host" with the port unless it is the scheme's own.
std::string Origin(CURLU* server)
{
    const CurlUrl root(curl_url_dup(server));
    if (!root || curl_url_set(root.get(), CURLUPART_PATH, "/", 0) != CURLUE_OK)
        return std::string();
    for (CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS, CURLUPART_QUERY,
                           CURLUPART_FRAGMENT})
        curl_url_set(root.get(), part, nullptr, 0);
    const CurlText url = CurlUrlPart(root.get(), CURLUPART_URL, CURLU_NO_DEFAULT_PORT);
    if (!url)
        return std::string();
    std::string origin(url.get());
    origin.pop_back();  // the "/" of the path
    return origin;
}

} // namespace

bool SendTargetAsGiven(CURL* easy, CURLU* server, const std::string& target)
{
    // A line break would end the request line and start headers of its own.
    if (target.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;
    const CurlText scheme = CurlUrlPart(server, CURLUPART_SCHEME);
    const CurlText host = CurlUrlPart(server, CURLUPART_HOST);
    const std::string origin = Origin(server);
    if (!scheme || !host || origin.empty())
        return false;
    const std::string proxy = EnvironmentProxy(scheme.get(), host.get());
    // Through an HTTP proxy a plain HTTP request names the whole address; an
    // HTTPS one goes through a tunnel, where the server sees the path.
    const bool absolute = !proxy.empty() && IsHttpProxy(proxy) && std::string(scheme.get()) == "http";
    const std::string requestTarget = absolute ? origin + target : target;
    curl_easy_setopt(easy, CURLOPT_CURLU, server);
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());  // empty: none
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");           // no_proxy was applied above
    curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, requestTarget.c_str());
    return true;
}
