/*
 * Keeps the program-wide bounds behind one mutex, so each read or replacement sees a whole value.
 */
#include "platform/net/transfer_bounds.h"

#include <mutex>

namespace {

std::mutex boundsMutex;
TransferBounds bounds;

} // namespace

TransferBounds CurrentTransferBounds()
{
    std::lock_guard lock(boundsMutex);
    return bounds;
}

void SetTransferBounds(const TransferBounds& value)
{
    std::lock_guard lock(boundsMutex);
    bounds = value;
}
