#include "platform/win/curl_failure.h"

#include "platform/win/wininet.h"

#include <cerrno>

DWORD InternetCodeForCurl(CURLcode result, long osErrno, bool headersDone, bool bodyTooLarge)
{
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return ERROR_INTERNET_TIMEOUT;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (osErrno == ECONNRESET)
            return ERROR_INTERNET_CONNECTION_RESET;
        // Without a failed socket call, libcurl refused what came: headers
        // beyond its limits.
        return osErrno == 0 && !headersDone ? ERROR_HTTP_INVALID_SERVER_RESPONSE
                                            : ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FILESIZE_EXCEEDED:
        return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WRITE_ERROR:
        return bodyTooLarge ? ERROR_INTERNET_CONNECTION_ABORTED : ERROR_INTERNET_INTERNAL_ERROR;
    case CURLE_OK:                   // ended without a complete reply
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without a status line
    case CURLE_HTTP2:
    case CURLE_BAD_CONTENT_ENCODING:
        return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_OUT_OF_MEMORY:
        // libcurl also answers a header line longer than it takes this way.
        return headersDone ? ERROR_INTERNET_INTERNAL_ERROR : ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
        return ERROR_INTERNET_INVALID_URL;
    case CURLE_ABORTED_BY_CALLBACK:
        return ERROR_INTERNET_OPERATION_CANCELLED;
    default:
        return ERROR_INTERNET_INTERNAL_ERROR;
    }
}
