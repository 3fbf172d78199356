// The bounds every HTTP transfer of the program keeps, whatever the server
// does: a reply body that grows without end, or a server that sends a byte
// now and then so that the wait without progress never runs out, must not
// hold the program forever or fill its memory.
#pragma once

#include <chrono>
#include <cstddef>

struct TransferBounds {
    // A reply body larger than this fails the transfer, as a reply that
    // breaks off does. 256 MiB: far more than any page a submission server
    // answers with, and still held in memory without trouble.
    std::size_t maxBodyBytes = std::size_t{256} << 20;
    // A transfer that has not ended after this long, from its start, fails
    // as one that timed out. 5 minutes: a slow reply of normal size ends
    // long before.
    std::chrono::milliseconds maxTotalTime = std::chrono::minutes(5);
};

// The bounds in force for transfers that start from now on.
TransferBounds CurrentTransferBounds();

// Tests replace the bounds with small ones, so that a test of them takes
// seconds instead of minutes; the default above applies otherwise.
void SetTransferBounds(const TransferBounds& bounds);
