// The Internet library, for plain HTTP, synchronous, over libcurl.
//
// Handles are opened, used and closed on one thread; a failing call returns
// NULL or FALSE and leaves its code in the thread's last error (GetLastError).
// Codes of the library's own (120xx, 121xx) have texts in its message table,
// reached through GetModuleHandleA("WININET.DLL") and FormatMessageA.
//
// The proxy comes from the system's settings: on Linux the variables
// http_proxy and no_proxy. Every wait is bounded by the library's defaults
// (connect 60 s; then 30 s without any byte sent or received), which
// InternetSetOptionA can change for the whole process, and every request by
// the transfer bounds (platform/net/transfer_bounds.h): a reply body beyond
// their size fails the read that reaches it, and a request whose transfer
// has not ended within their total time (the time spent inside this
// library's calls, not the caller's between them) fails as one that timed
// out. Requests run over the layer's libcurl driver
// (platform/net/curl_transfer.h).
#pragma once

#include "platform/win/windows.h"

using HINTERNET = void*;
using INTERNET_PORT = WORD;
using DWORD_PTR = std::uintptr_t;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;

// Process-wide defaults, set with a NULL handle; values in milliseconds.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

constexpr DWORD ERROR_INTERNET_OUT_OF_HANDLES = 12001;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_EXTENDED_ERROR = 12003;
constexpr DWORD ERROR_INTERNET_INTERNAL_ERROR = 12004;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_NAME_NOT_RESOLVED = 12007;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_STATE = 12019;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_CONNECTION_RESET = 12031;
constexpr DWORD ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152;

// A session; `agent` is sent as the User-Agent of its requests. Only the
// preconfigured access type is supported; proxy name and bypass list must be
// NULL and flags 0 (synchronous).
HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags);

// A connection to `serverName` on `port` (0: port 80). Nothing goes over the
// network yet: a name that cannot be resolved or reached fails at the send.
HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port, LPCSTR userName,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context);

// A request for `objectName` (the path and query, sent as given; "/" when
// empty) with `verb`: "GET" (also when NULL), "HEAD" or "POST"; other verbs,
// whose replies may follow framing rules of their own, are refused with
// ERROR_INVALID_PARAMETER. `version` NULL is HTTP/1.1; "HTTP/1.0" is the
// other choice. Referrer, accept types and flags are not used by this
// library.
HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR referrer, LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context);

// Sends the request: `headers` (lines separated by CR LF, without a final
// line end; length (DWORD)-1 for a zero-terminated text) are added to the
// library's own, and `optional` is the body, unchanged. Returns TRUE once
// the reply's status line and headers have arrived; FALSE with the last
// error set when the request could not be sent or no valid reply came.
// A request is sent once.
BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength);

// Reads the reply body (chunked replies decoded, nothing else changed; none
// after HEAD). Each call fills all `toRead` bytes unless the body ends
// first, so a shorter count (0 at the end) means the body is complete.
// FALSE with the last error set when the body cannot be read to its end:
// the connection broke, the body is shorter than its Content-Length, the
// wait timed out, or the reply's head frames its body unsoundly (a
// Content-Length that is not one number, a transfer coding other than
// chunked, a switch to another protocol: ERROR_HTTP_INVALID_SERVER_RESPONSE
// at the first read).
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read);

// Closes any handle of this library; FALSE for one that is not open.
BOOL InternetCloseHandle(HINTERNET internet);

// The extended response text a server gave to a failed call of this thread,
// and its code. Servers give such texts only in protocols other than HTTP,
// so here the text is always empty: length 0, code 0, an empty string in the
// buffer when one is given.
BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD bufferLength);

// Sets a process-wide default (NULL handle only): the connect time-out or
// the time the library waits without progress while sending and receiving.
BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength);
