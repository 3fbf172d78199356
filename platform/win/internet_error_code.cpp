/*
 * Maps each TransferFailure to a WinInet error code. None gives 0 and TooLarge shares
 * ConnectionAborted's code. Internal, or any value outside the enumeration, falls through to the
 * internal error code.
 */
#include "platform/win/internet_error_code.h"

#include "platform/win/wininet.h"

DWORD InternetErrorCode(TransferFailure failure)
{
    switch (failure) {
    case TransferFailure::None: return 0;
    case TransferFailure::BadAddress: return ERROR_INTERNET_INVALID_URL;
    case TransferFailure::NameNotResolved: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case TransferFailure::CannotConnect: return ERROR_INTERNET_CANNOT_CONNECT;
    case TransferFailure::TimedOut: return ERROR_INTERNET_TIMEOUT;
    case TransferFailure::ConnectionReset: return ERROR_INTERNET_CONNECTION_RESET;
    case TransferFailure::ConnectionAborted:
    case TransferFailure::TooLarge: return ERROR_INTERNET_CONNECTION_ABORTED;
    case TransferFailure::InvalidReply: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case TransferFailure::NoResources: return ERROR_INTERNET_OUT_OF_HANDLES;
    // The break leads to the same return as a value that matches no case.
    case TransferFailure::Internal: break;
    }
    return ERROR_INTERNET_INTERNAL_ERROR;
}
