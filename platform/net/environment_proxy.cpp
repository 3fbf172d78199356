#include "platform/net/environment_proxy.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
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

// An entry "address" or "address/bits" for a numeric host of `family`, as
// libcurl reads it: the bits are the number at the start of what follows
// the "/" (none: 0); 0 bits compare the whole address, as do all of its
// bits (32 or 128); more (or a negative count) match nothing.
bool InRange(const std::string& host, std::string_view entry, int family)
{
    const std::size_t slash = entry.find('/');
    const std::string network(entry.substr(0, slash));
    const long width = family == AF_INET ? 32 : 128;
    long bits = slash == std::string_view::npos ? 0 : std::atol(std::string(entry.substr(slash + 1)).c_str());
    unsigned char address[16]{};
    unsigned char base[16]{};
    if (bits < 0 || bits > width || inet_pton(family, host.c_str(), address) != 1
        || inet_pton(family, network.c_str(), base) != 1)
        return false;
    if (bits == 0)
        bits = width;
    // Both in network order: the leading bits are the leading bytes.
    const auto whole = static_cast<std::size_t>(bits / 8);
    const unsigned rest = static_cast<unsigned>(bits % 8);
    const unsigned restMask = (0xff00u >> rest) & 0xffu;
    return std::memcmp(address, base, whole) == 0 && (rest == 0 || ((address[whole] ^ base[whole]) & restMask) == 0);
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
    // libcurl takes a host in brackets for an IPv6 address, one that reads
    // as an IPv4 address for that, anything else for a name.
    int family = 0;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        family = AF_INET6;
    } else if (in_addr unused{}; inet_pton(AF_INET, host.c_str(), &unused) == 1) {
        family = AF_INET;
    }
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
        if (family != 0 ? InRange(host, entry, family) : NameMatches(name, entry))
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
