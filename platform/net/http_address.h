// An HTTP address taken apart the way the layer sends it: the server from
// its scheme and authority, and the request target byte for byte.
#pragma once

#include <optional>
#include <string>

struct HttpAddress {
    std::string scheme;  // "http" or "https"
    std::string host;    // a name or an address, IPv6 in brackets
    int port = 0;        // 0: the scheme's own
    std::string target;  // from the first "/", "?" or "#" on, as given; "/" when empty
};

// "scheme://authority[target]"; nothing for another scheme or no host.
std::optional<HttpAddress> ParseHttpAddress(const std::string& address);

// The address a redirect's `location` names, resolved against `address` as
// it went out (its escapes, "+" and "," untouched) the way a browser
// resolves it; a location's own blanks and bytes from 0x80 up are escaped.
// Empty when no address can be made of them.
std::string ResolveRedirect(const std::string& address, const std::string& location);
