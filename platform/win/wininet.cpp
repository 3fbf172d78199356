/*
 * Emulates the WinINet HTTP client calls on top of CurlTransfer. InternetOpenA makes a session
 * that holds the agent, InternetConnectA a connection that holds the server and port, and
 * HttpOpenRequestA a request whose CurlTransfer::Request it fills. HttpSendRequestA then adds
 * headers and body and starts the transfer, and InternetReadFile reads the body after a send
 * without failure. Each handle is the address of a heap object kept in a mutex-guarded map; each
 * use checks its type, and InternetCloseHandle frees it. Errors are reported through SetLastError,
 * and transfer failures are translated by InternetErrorCode.
 */
#include "platform/win/wininet.h"

#include "platform/net/curl_transfer.h"
#include "platform/win/internet_error_code.h"
#include "platform/win/kernel.h"

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// These are process-wide timeouts set by InternetSetOptionA. A request copies them when it is
// opened, so a later change leaves already-open requests as they were.
std::atomic<long> connectTimeoutMs{60000};
std::atomic<long> idleTimeoutMs{30000};

// The virtual base lets Find tell the kinds of handle apart by dynamic_cast, and lets the map
// delete any of them.
struct Handle {
    virtual ~Handle() = default;
};

struct Session : Handle {
    std::string agent;
};

struct Connection : Handle {
    std::string agent;
    std::string server;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
};

struct RequestHandle : Handle {
    // Filled by the open; the send adds its headers and body and starts it.
    CurlTransfer::Request request;
    // This is empty until HttpSendRequestA, and once it is set the request counts as sent.
    std::unique_ptr<CurlTransfer> transfer;
    // It is true only after a Send without failure; until then InternetReadFile refuses the
    // handle.
    bool headersReceived = false;
};

// Open handles: a handle is the address of its object, checked here before use.
std::mutex handlesMutex;
std::map<HINTERNET, std::unique_ptr<Handle>> handles;

HINTERNET Register(std::unique_ptr<Handle> handle)
{
    // The key is taken before ownership moves into the map. Moving the unique_ptr keeps the
    // object's address, so the returned key matches the stored entry.
    HINTERNET key = handle.get();
    std::lock_guard lock(handlesMutex);
    handles.emplace(key, std::move(handle));
    return key;
}

// The open handle of type T, or nullptr with the last error set.
template <class T>
T* Find(HINTERNET key)
{
    std::lock_guard lock(handlesMutex);
    const auto it = handles.find(key);
    if (it == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A handle of another kind, such as a session passed where a request is wanted, is found but
    // yields nullptr with ERROR_INTERNET_INCORRECT_HANDLE_TYPE.
    auto* typed = dynamic_cast<T*>(it->second.get());
    if (!typed)
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return typed;
}

BOOL Result(TransferFailure failure)
{
    // A code of 0 counts as success and also clears the last error. Any other code is left for
    // GetLastError.
    const DWORD error = InternetErrorCode(failure);
    SetLastError(error);
    return error == 0 ? TRUE : FALSE;
}

// "A\r\nB" -> {"A", "B"}; empty lines are dropped.
std::vector<std::string> HeaderLines(LPCSTR headers, DWORD length)
{
    std::vector<std::string> lines;
    if (!headers)
        return lines;
    // A length of (DWORD)-1 means a zero-terminated string; any other length takes exactly that
    // many bytes.
    const std::string text = length == static_cast<DWORD>(-1) ? std::string(headers) : std::string(headers, length);
    std::size_t start = 0;
    // For "A\r\n\r\nB" the ends found are 1, 3 and then the text's end, so the empty middle
    // segment is skipped and the result is {"A", "B"}. Empty text runs once and yields nothing.
    while (start <= text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags)
{
    // Only the preconfigured proxy setting is accepted, with no explicit proxy, no bypass list and
    // no flags; anything else fails with ERROR_INVALID_PARAMETER.
    if (accessType != INTERNET_OPEN_TYPE_PRECONFIG || proxy || proxyBypass || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto session = std::make_unique<Session>();
    session->agent = agent ? agent : "";
    SetLastError(0);
    return Register(std::move(session));
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port, LPCSTR /*userName*/,
                           LPCSTR /*password*/, DWORD service, DWORD /*flags*/, DWORD_PTR /*context*/)
{
    const Session* session = Find<Session>(internet);
    if (!session)
        return nullptr;
    // Only the HTTP service with a server name is accepted. The user name, password, flags and
    // context are ignored.
    if (service != INTERNET_SERVICE_HTTP || !serverName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_unique<Connection>();
    // The agent is copied, so the connection stays usable after its session handle is closed.
    connection->agent = session->agent;
    connection->server = serverName;
    // Port 0 stands for the default HTTP port.
    connection->port = port == 0 ? INTERNET_DEFAULT_HTTP_PORT : port;
    SetLastError(0);
    return Register(std::move(connection));
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version,
                           LPCSTR /*referrer*/, LPCSTR* /*acceptTypes*/, DWORD /*flags*/, DWORD_PTR /*context*/)
{
    const Connection* connection = Find<Connection>(connect);
    if (!connection)
        return nullptr;
    // A null version or "HTTP/1.1" leaves http10 false and "HTTP/1.0" sets it. Any other string is
    // refused, since the comparison is case-sensitive.
    const bool http10 = version && std::strcmp(version, "HTTP/1.0") == 0;
    if (version && !http10 && std::strcmp(version, "HTTP/1.1") != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A null or empty verb means GET. Only GET, HEAD and POST are allowed, compared
    // case-sensitively.
    const std::string method = verb && *verb ? verb : "GET";
    if (method != "GET" && method != "HEAD" && method != "POST") {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto handle = std::make_unique<RequestHandle>();
    CurlTransfer::Request& request = handle->request;
    // The scheme is always plain http, and the target is "/" when no object name is given.
    request.address.scheme = "http";
    request.address.host = connection->server;
    request.address.port = connection->port;
    request.address.target = objectName && *objectName ? objectName : "/";
    request.method = method;
    request.agent = connection->agent;
    request.http10 = http10;
    request.connectTimeoutMs = connectTimeoutMs;
    request.idleTimeoutMs = idleTimeoutMs;
    SetLastError(0);
    return Register(std::move(handle));
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength)
{
    RequestHandle* handle = Find<RequestHandle>(request);
    if (!handle)
        return FALSE;
    // A header line cannot carry a zero byte: refuse such text rather than
    // send it cut short at that byte.
    if (headers && headersLength != static_cast<DWORD>(-1) && std::memchr(headers, 0, headersLength)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A request can be sent only once: a second send fails with
    // ERROR_INTERNET_INCORRECT_HANDLE_STATE, even when the first send failed, because the transfer
    // is stored before Send runs.
    if (handle->transfer) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    handle->request.headers = HeaderLines(headers, headersLength);
    // Without a body pointer the length is ignored and no body is set.
    if (optional)
        handle->request.body.assign(static_cast<const char*>(optional), optionalLength);
    // The Request is moved into the transfer, so handle->request holds no usable content after
    // this line.
    handle->transfer = std::make_unique<CurlTransfer>(std::move(handle->request));
    const TransferFailure failure = handle->transfer->Send();
    handle->headersReceived = failure == TransferFailure::None;
    return Result(failure);
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    if (!buffer || !read) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *read = 0;
    RequestHandle* handle = Find<RequestHandle>(file);
    if (!handle)
        return FALSE;
    // Reading needs a send that succeeded; a failed send or no send leaves headersReceived false.
    if (!handle->headersReceived) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    std::size_t got = 0;
    // got may be smaller than toRead, and the count of bytes read is stored even when Read reports
    // a failure.
    const TransferFailure failure = handle->transfer->Read(static_cast<char*>(buffer), toRead, got);
    *read = static_cast<DWORD>(got);
    return Result(failure);
}

BOOL InternetCloseHandle(HINTERNET internet)
{
    // The object is moved out of the map under the lock and destroyed only after the lock is
    // released, so tearing down a request and its transfer does not block other threads' lookups.
    std::unique_ptr<Handle> closing;
    {
        std::lock_guard lock(handlesMutex);
        const auto it = handles.find(internet);
        if (it == handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closing = std::move(it->second);
        handles.erase(it);
    }
    closing.reset();
    SetLastError(0);
    return TRUE;
}

// No server response text is kept: the call succeeds with error 0, a length of 0 and, when a
// buffer is given, an empty string.
BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD bufferLength)
{
    if (!error || !bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *error = 0;
    *bufferLength = 0;
    if (buffer)
        *buffer = '\0';
    return TRUE;
}

BOOL InternetSetOptionA(HINTERNET internet, DWORD option, LPVOID buffer, DWORD bufferLength)
{
    // Only process-wide options, given with a null handle and a DWORD value, are accepted. The
    // value is stored as the millisecond timeout that later requests copy.
    if (internet || !buffer || bufferLength != sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const long value = static_cast<long>(*static_cast<const DWORD*>(buffer));
    if (option == INTERNET_OPTION_CONNECT_TIMEOUT)
        connectTimeoutMs = value;
    else if (option == INTERNET_OPTION_RECEIVE_TIMEOUT)
        idleTimeoutMs = value;
    else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
