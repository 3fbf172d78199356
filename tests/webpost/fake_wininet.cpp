/*
 * Replaces the Internet library's calls with scripted ones that all share one process-wide
 * FakeInternet, which tests set up and then inspect. Every call except
 * InternetGetLastResponseInfoA appends a line with its arguments to calls, in order. Handles are
 * named by comparing them with the three handle values the open calls return. A send succeeds or
 * fails as sendSucceeds and sendError say, and each read hands out the next entry of replyBlocks.
 * InternetGetLastResponseInfoA gives out responseText using the size-query pattern, and the record
 * must be reset before each test.
 */
#include "fake_wininet.h"

#include "platform/win/kernel.h"

#include <cstring>

FakeInternet& Fake()
{
    // A function-local static, created on first use and shared by every call in the process.
    static FakeInternet fake;
    return fake;
}

namespace {

std::string Text(LPCSTR text)
{
    // Text is wrapped in quotes, so a null pointer (null) cannot be confused with the text "null".
    return text ? std::string("\"") + text + "\"" : "null";
}

std::string HandleName(HINTERNET handle)
{
    // The handles are compared in this order, so if a test makes two handle values equal, the
    // earlier name wins.
    if (handle == nullptr)
        return "null";
    if (handle == Fake().request)
        return "request";
    if (handle == Fake().connection)
        return "connection";
    if (handle == Fake().internet)
        return "internet";
    return "unknown";
}

} // namespace

HINTERNET InternetOpenA(LPCSTR agent, DWORD accessType, LPCSTR proxy, LPCSTR proxyBypass, DWORD flags)
{
    Fake().calls.push_back("InternetOpenA " + Text(agent) + " " + std::to_string(accessType) + " " + Text(proxy) + " "
                           + Text(proxyBypass) + " " + std::to_string(flags));
    return Fake().internet;
}

HINTERNET InternetConnectA(HINTERNET internet, LPCSTR serverName, INTERNET_PORT port, LPCSTR userName,
                           LPCSTR password, DWORD service, DWORD flags, DWORD_PTR context)
{
    Fake().calls.push_back("InternetConnectA " + HandleName(internet) + " " + Text(serverName) + " "
                           + std::to_string(port) + " " + Text(userName) + " " + Text(password) + " "
                           + std::to_string(service) + " " + std::to_string(flags) + " " + std::to_string(context));
    return Fake().connection;
}

HINTERNET HttpOpenRequestA(HINTERNET connect, LPCSTR verb, LPCSTR objectName, LPCSTR version, LPCSTR referrer,
                           LPCSTR* acceptTypes, DWORD flags, DWORD_PTR context)
{
    Fake().calls.push_back("HttpOpenRequestA " + HandleName(connect) + " " + Text(verb) + " " + Text(objectName) + " "
                           + Text(version) + " " + Text(referrer) + " " + (acceptTypes ? "types" : "null") + " "
                           + std::to_string(flags) + " " + std::to_string(context));
    return Fake().request;
}

BOOL HttpSendRequestA(HINTERNET request, LPCSTR headers, DWORD headersLength, LPVOID optional, DWORD optionalLength)
{
    // Headers and body are copied by their given lengths, so embedded zeros show up in the record.
    Fake().calls.push_back("HttpSendRequestA " + HandleName(request) + " \"" + std::string(headers, headersLength)
                           + "\" " + std::to_string(headersLength) + " \""
                           + std::string(static_cast<const char*>(optional), optionalLength) + "\" "
                           + std::to_string(optionalLength));
    // A success leaves last error 0; a failure leaves sendError.
    SetLastError(Fake().sendSucceeds ? 0 : Fake().sendError);
    return Fake().sendSucceeds ? TRUE : FALSE;
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read)
{
    Fake().calls.push_back("InternetReadFile " + HandleName(file) + " " + std::to_string(toRead));
    auto& blocks = Fake().replyBlocks;
    // When no blocks are left, the read fails with a connection-aborted error and 0 bytes. With
    // the default single empty block, the first read returns 0 bytes (end of data) and the next
    // one fails.
    if (blocks.empty()) {
        *read = 0;
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return FALSE;
    }
    const std::string block = blocks.front();
    // Each block is consumed once, front first.
    blocks.erase(blocks.begin());
    std::memcpy(buffer, block.data(), block.size());
    *read = static_cast<DWORD>(block.size());
    return TRUE;
}

BOOL InternetCloseHandle(HINTERNET internet)
{
    Fake().calls.push_back("InternetCloseHandle " + HandleName(internet));
    // Fails only for a null handle; closing the same handle twice is only recorded.
    return internet != nullptr;
}

BOOL InternetGetLastResponseInfoA(LPDWORD error, LPSTR buffer, LPDWORD bufferLength)
{
    const std::string& text = Fake().responseText;
    // Reads *bufferLength before any check, so bufferLength must not be null.
    Fake().calls.push_back("InternetGetLastResponseInfoA " + std::string(buffer ? "buffer " : "null ")
                           + std::to_string(*bufferLength));
    *error = 0;
    // Size query with responseText "abc": a null or 3-byte buffer gets length 4 and an
    // insufficient-buffer error. A 4-byte buffer gets "abc" plus its terminator and length 3.
    // Empty text returns TRUE with length 0.
    if (!buffer || *bufferLength < text.size() + 1) {
        *bufferLength = static_cast<DWORD>(text.empty() ? 0 : text.size() + 1);
        if (!text.empty())
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return text.empty();
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *bufferLength = static_cast<DWORD>(text.size());
    return TRUE;
}
