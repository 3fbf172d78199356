// Replies whose head frames the body in a way that no client may take for a
// whole reply: each one, read naively, hands out bytes that are not the body
// the server meant (a cut body, the wrong length, a decoded or doubly
// decoded coding, another protocol's bytes).
#pragma once

#include "tests/support/loopback_server.h"

#include <string>
#include <vector>

namespace testsupport {

struct BadlyFramedReply {
    const char* name;
    Reply reply;
};

// 10,000 bytes "A" in gzip: decoding makes 46 bytes on the wire 10 KB.
inline const std::string kGzipOfTenThousandAs(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff\xed\xc1\x01\x0d\x00\x00\x00\xc2\xa0\x6c\xef\x5f\xca\x1c\x6e\x40"
    "\x01\x00\x00\x00\x00\x00\x00\x00\x00\xc0\xbf\x01\xed\xc8\x43\x3c\x10\x27\x00\x00",
    46);

inline std::vector<BadlyFramedReply> BadlyFramedReplies()
{
    return {
        {"Content-Length beyond any number",
         Reply::Framed(200, {"Content-Length: 99999999999999999999999999", "Connection: close"}, "abcd")},
        {"Content-Length with letters after the digits",
         Reply::Framed(200, {"Content-Length: 4x", "Connection: close"}, "abcd")},
        {"two different Content-Lengths",
         Reply::Framed(200, {"Content-Length: 4", "Content-Length: 6", "Connection: close"}, "abcdef")},
        {"Transfer-Encoding gzip, chunked",
         Reply::Framed(200, {"Transfer-Encoding: gzip, chunked", "Connection: close"},
                       ChunkedBody({kGzipOfTenThousandAs}))},
        {"Transfer-Encoding gzip up to the close",
         Reply::Framed(200, {"Transfer-Encoding: gzip", "Connection: close"}, kGzipOfTenThousandAs)},
        {"chunked twice",
         Reply::Framed(200, {"Transfer-Encoding: chunked", "Transfer-Encoding: chunked", "Connection: close"},
                       ChunkedBody({ChunkedBody({"abcd"})}))},
        {"101 Switching Protocols",
         Reply::Framed(101, {"Upgrade: h2c", "Connection: Upgrade"}, "bytes of another protocol")},
        {"a header like a status line after a Content-Length beyond any number",
         Reply::Framed(200, {"Content-Length: 99999999999999999999999999", "HTTP/1.1 200 OK: x", "Connection: close"},
                       "abcd")},
        {"a header like a status line after gzip, chunked",
         Reply::Framed(200, {"Transfer-Encoding: gzip, chunked", "HTTP/1.1 200 OK: x", "Connection: close"},
                       ChunkedBody({kGzipOfTenThousandAs}))},
        {"101 Switching Protocols with a header like a status line",
         Reply::Framed(101, {"Upgrade: h2c", "HTTP/1.1 200 OK: x", "Connection: Upgrade"}, "bytes of another protocol")},
    };
}

} // namespace testsupport
