// The loopback server behind the proxy variables for the whole run of a
// browser test program: the engine takes the proxy when it starts and keeps
// it, so the server and the route are there before the first page and stay
// until the application object (and with it the engine) has stopped.
#pragma once

#include "platform/vcl/forms.h"
#include "tests/support/loopback_server.h"
#include "tests/support/proxy_route.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class ProxiedPageServer : public ::testing::Environment {
public:
    // Every page answered is a small HTML page with this title.
    explicit ProxiedPageServer(std::string title) : title_(std::move(title)) {}

    void SetUp() override
    {
        server = std::make_unique<LoopbackServer>();
        route = std::make_unique<ProxyRoute>(*server);
        server->SetReply(Reply::Ok("<html><head><meta charset=\"utf-8\"><title>" + title_ +
                                   "</title><link rel=\"icon\" href=\"data:,\"></head><body>page</body></html>"));
    }
    void TearDown() override
    {
        // The engine stops with the application object, before its server;
        // the route puts the variables back as they were.
        DoneApplication();
        route.reset();
        server.reset();
    }

    static inline std::unique_ptr<LoopbackServer> server;
    static inline std::unique_ptr<ProxyRoute> route;

private:
    std::string title_;
};

} // namespace testsupport
