// Routing of HTTP requests to the loopback server, the way a user routes
// traffic through a proxy: libcurl (and so every HTTP client of the program)
// follows http_proxy. Also the addresses that fail on purpose.
#pragma once

#include <optional>
#include <string>

namespace testsupport {

class LoopbackServer;

// While it lives, http_proxy names the server (or a port on 127.0.0.1) and
// no_proxy / NO_PROXY are unset, so requests for every host name go there.
// The previous values come back when it goes.
class ProxyRoute {
public:
    explicit ProxyRoute(const LoopbackServer& server);
    explicit ProxyRoute(int port);
    ~ProxyRoute();
    ProxyRoute(const ProxyRoute&) = delete;
    ProxyRoute& operator=(const ProxyRoute&) = delete;

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    Saved saved_[3];
};

// While it lives, no proxy is set (http_proxy, all_proxy and their upper-case
// forms unset): requests go directly to their host.
class NoProxy {
public:
    NoProxy();
    ~NoProxy();
    NoProxy(const NoProxy&) = delete;
    NoProxy& operator=(const NoProxy&) = delete;

private:
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    Saved saved_[4];
};

// A port on 127.0.0.1 where nothing listens: connecting is refused. The port
// stays reserved (bound, not listening) until the test process ends.
int RefusedPort();

// A host name that never resolves and that no name server is asked about:
// its first label is longer than 63 bytes, so the resolver rejects it at once.
extern const char* const kUnresolvableHost;

} // namespace testsupport
