/*
 * Maps a libcurl result, with the failing socket call's error and whether the head had fully
 * arrived, to one TransferFailure, and gives each failure a short English text.
 */
#include "platform/net/transfer_failure.h"

#include <cerrno>

// headersDone tells a limit libcurl hit while reading the head apart from a failure later in the
// body; it matters only for the send, receive and out-of-memory codes.
TransferFailure FailureOfCurl(CURLcode result, long osErrno, bool headersDone)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TransferFailure::NameNotResolved;
    case CURLE_COULDNT_CONNECT:
        return TransferFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return TransferFailure::TimedOut;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        // A reset by the peer is reported on its own; for example, ECONNRESET on a receive gives
        // ConnectionReset.
        if (osErrno == ECONNRESET)
            return TransferFailure::ConnectionReset;
        // Without a failed socket call, libcurl refused what came: headers
        // beyond its limits.
        return osErrno == 0 && !headersDone ? TransferFailure::InvalidReply : TransferFailure::ConnectionAborted;
    // Each of these means that the connection ended before the reply did.
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FILESIZE_EXCEEDED:
        return TransferFailure::ConnectionAborted;
    case CURLE_OK:                   // ended without a complete reply
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without a status line
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return TransferFailure::InvalidReply;
    case CURLE_OUT_OF_MEMORY:
        // libcurl also answers a header line longer than it takes this way.
        return headersDone ? TransferFailure::Internal : TransferFailure::InvalidReply;
    case CURLE_URL_MALFORMAT:
        return TransferFailure::BadAddress;
    // Any result not listed above is Internal.
    default:
        return TransferFailure::Internal;
    }
}

const char* TransferFailureText(TransferFailure failure)
{
    // Internal breaks out to the shared fallback text, which also covers any value outside the
    // enumerators.
    switch (failure) {
    case TransferFailure::None: return "No failure";
    case TransferFailure::BadAddress: return "Malformed address";
    case TransferFailure::NameNotResolved: return "Host not found";
    case TransferFailure::CannotConnect: return "Cannot connect";
    case TransferFailure::TimedOut: return "Time out";
    case TransferFailure::ConnectionReset: return "Connection reset";
    case TransferFailure::ConnectionAborted: return "Connection broken off";
    case TransferFailure::TooLarge: return "Reply too large";
    case TransferFailure::InvalidReply: return "Invalid reply";
    case TransferFailure::NoResources: return "Out of memory";
    case TransferFailure::Internal: break;
    }
    return "Internal error";
}
