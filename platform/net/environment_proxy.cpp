#include "platform/net/environment_proxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char* Variable(const std::string& name)
{
    return std::getenv(name.c_str());
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// An entry "address" or "address/bits" for a numeric host, as libcurl
// reads it: the bits are the number at the start of what follows the "/"
// (none: 0); 0 and 32 bits compare the whole address, more than 32 (or a
// negative count) match nothing.
bool InIpv4Range(const std::string& host, std::string_view entry)
{
    const std::size_t slash = entry.find('/');
    const std::string network(entry.substr(0, slash));
    const long bits = slash == std::string_view::npos ? 0 : std::atol(std::string(entry.substr(slash + 1)).c_str());
    in_addr address{};
    in_addr base{};
    if (bits < 0 || bits > 32 || inet_pton(AF_INET, host.c_str(), &address) != 1
        || inet_pton(AF_INET, network.c_str(), &base) != 1)
        return false;
    const std::uint32_t mask = bits == 0 ? ~std::uint32_t{0} : ~std::uint32_t{0} << (32 - bits);
    return (ntohl(address.s_addr) & mask) == (ntohl(base.s_addr) & mask);
}

bool NameMatches(std::string_view name, std::string_view entry)
{
    if (!entry.empty() && entry.back() == '.')
        entry.remove_suffix(1);
    if (!entry.empty() && entry.front() == '.')
        entry.remove_prefix(1);
    if (entry.empty() || entry.size() > name.size())
        return false;
    if (entry.size() == name.size())
        return SameText(entry, name);
    return name[name.size() - entry.size() - 1] == '.' && SameText(name.substr(name.size() - entry.size()), entry);
}

bool Excluded(std::string host, const char* noProxy)
{
    if (!noProxy || !*noProxy)
        return false;
    const std::string_view list(noProxy);
    if (list == "*")
        return true;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in_addr unused{};
    const bool ipv4 = inet_pton(AF_INET, host.c_str(), &unused) == 1;
    std::string_view name(host);
    if (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = list.find_first_of(", \t", at);
        const std::string_view entry = list.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? list.size() : end + 1;
        if (entry.empty())
            continue;
        if (ipv4 ? InIpv4Range(host, entry) : NameMatches(name, entry))
            return true;
    }
    return false;
}

} // namespace

std::string EnvironmentProxy(const std::string& scheme, const std::string& host)
{
    const char* noProxy = Variable("no_proxy");
    if (!noProxy)
        noProxy = Variable("NO_PROXY");
    if (Excluded(host, noProxy))
        return std::string();

    const std::string own = scheme + "_proxy";
    const char* proxy = Variable(own);
    // HTTP_PROXY in upper case is not taken: a CGI program's environment
    // carries the client's "Proxy:" header under that name.
    if (!proxy && own != "http_proxy")
        proxy = Variable(Upper(own));
    if (!proxy)
        proxy = Variable("all_proxy");
    if (!proxy)
        proxy = Variable("ALL_PROXY");
    return proxy ? proxy : std::string();
}

bool IsHttpProxy(const std::string& proxy)
{
    const std::size_t separator = proxy.find("://");
    if (separator == std::string::npos)
        return true;
    const std::string_view scheme(proxy.data(), separator);
    return SameText(scheme, "http") || SameText(scheme, "https");
}
