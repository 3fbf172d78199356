// Small bounds on HTTP transfers while it lives, so that a test of a reply
// without end or a server that drips takes seconds; the bounds in force
// before come back when it goes.
#pragma once

#include "platform/net/transfer_bounds.h"

#include <chrono>
#include <cstddef>

namespace testsupport {

class TransferBoundsScope {
public:
    TransferBoundsScope(std::size_t maxBodyBytes, std::chrono::milliseconds maxTotalTime)
        : saved_(CurrentTransferBounds())
    {
        TransferBounds bounds;
        bounds.maxBodyBytes = maxBodyBytes;
        bounds.maxTotalTime = maxTotalTime;
        SetTransferBounds(bounds);
    }
    ~TransferBoundsScope() { SetTransferBounds(saved_); }
    TransferBoundsScope(const TransferBoundsScope&) = delete;
    TransferBoundsScope& operator=(const TransferBoundsScope&) = delete;

private:
    TransferBounds saved_;
};

} // namespace testsupport
