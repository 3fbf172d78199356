// How an HTTP transfer failed, in the terms both HTTP clients of the layer
// report: the Internet library as its error codes, the HTTP client
// component as the text of its exception.
#pragma once

#include <curl/curl.h>

enum class TransferFailure {
    None,
    BadAddress,         // no request can be made of the address
    NameNotResolved,
    CannotConnect,
    TimedOut,           // connecting, without progress, or beyond the total time
    ConnectionReset,
    ConnectionAborted,  // the connection ended before the reply did
    TooLarge,           // the body outgrew the transfer bounds
    InvalidReply,       // not HTTP, headers beyond limits, or a body framed unsoundly
    NoResources,        // the transfer could not be set up
    Internal,
};

// `osErrno`: the system's error of the socket call that failed, if any;
// `headersDone`: whether the reply's status line and headers had all come.
TransferFailure FailureOfCurl(CURLcode result, long osErrno, bool headersDone);

// A short English description, such as "Time out".
const char* TransferFailureText(TransferFailure failure);
