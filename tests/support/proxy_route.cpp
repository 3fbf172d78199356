/*
 * Points the process's proxy variables at a loopback port, or clears them, while a ProxyRoute or
 * NoProxy object lives, and reserves a port that refuses connections. Each constructor records the
 * current values of its variables through Save, which also unsets them. Each destructor passes the
 * same array to Restore, so the environment returns to its earlier state when the object goes.
 */
#include "tests/support/proxy_route.h"

#include "tests/support/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// N is deduced from both arrays, so the saved array and the name list must be the same length. A
// variable that was not set keeps an empty value, which Restore reads as "unset it again".
template <std::size_t N, class Saved>
void Save(Saved (&saved)[N], const char* const (&names)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        saved[i].name = names[i];
        if (const char* value = std::getenv(names[i]))
            saved[i].value = value;
        ::unsetenv(names[i]);
    }
}

template <std::size_t N, class Saved>
void Restore(Saved (&saved)[N])
{
    for (const Saved& entry : saved) {
        if (entry.value)
            ::setenv(entry.name.c_str(), entry.value->c_str(), 1);
        else
            ::unsetenv(entry.name.c_str());
    }
}

} // namespace

const char* const kUnresolvableHost =
    "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.invalid";

ProxyRoute::ProxyRoute(const LoopbackServer& server) : ProxyRoute(server.Port()) {}

ProxyRoute::ProxyRoute(int port)
{
    static const char* const names[] = {"http_proxy", "no_proxy", "NO_PROXY"};
    Save(saved_, names);
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

ProxyRoute::~ProxyRoute()
{
    Restore(saved_);
}

NoProxy::NoProxy()
{
    static const char* const names[] = {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
    Save(saved_, names);
}

NoProxy::~NoProxy()
{
    Restore(saved_);
}

int RefusedPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        throw std::runtime_error("RefusedPort: no socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding to port zero lets the kernel pick a free port, and getsockname reads the chosen port
    // back into address.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(probe);
        throw std::runtime_error("RefusedPort: cannot bind");
    }
    // Bound but never listening: the kernel refuses connections to it, and
    // nobody else can take the port while the socket lives. The socket is
    // kept open for the rest of the test process.
    return ntohs(address.sin_port);
}

} // namespace testsupport
