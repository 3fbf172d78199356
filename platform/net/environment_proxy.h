// The proxy that the system's settings give for an address, on Linux the
// variables <scheme>_proxy, all_proxy and no_proxy, read the way libcurl
// reads them: http_proxy only in lower case, the others in either case,
// lower case first; no_proxy "*" or a list of host names (each also
// matching its subdomains), addresses and address ranges such as
// 10.0.0.0/8 or fd00::/8, compared as addresses (where, as for libcurl,
// "/0" or a bare "/" matches the address alone).
#pragma once

#include <string>

// The proxy for `scheme` (lower case) and `host` (a name or an address,
// IPv6 in brackets), as the variable gives it; empty for none.
std::string EnvironmentProxy(const std::string& scheme, const std::string& host);

// Whether `proxy` is spoken to in HTTP (no scheme, http:// or https://), as
// opposed to a SOCKS proxy, which passes the request through unchanged.
bool IsHttpProxy(const std::string& proxy);
