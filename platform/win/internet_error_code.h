// Which code of the Internet library stands for a failed transfer: always
// one that the library's message table has a text for, so a failure is
// never reported without one.
#pragma once

#include "platform/net/transfer_failure.h"
#include "platform/win/windows.h"

DWORD InternetErrorCode(TransferFailure failure);
