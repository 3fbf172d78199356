// The class library's exceptions, with the messages the program shows.
#pragma once

#include "platform/vcl/system.h"

#include <exception>

class Exception : public std::exception {
public:
    explicit Exception(String message) : message_(std::move(message)) {}
    const String& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    String message_;
};

// A position outside a list: "List index out of bounds (%d)".
class EListError : public Exception {
public:
    explicit EListError(Integer index);
};

// "'%s' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A failed file operation, carrying the system's error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(Integer errorCode);
    Integer ErrorCode() const { return errorCode_; }

private:
    Integer errorCode_;
};

// Stream errors: "Cannot open file %s", "Cannot create file %s", "Stream write error".
// The file name is given as the system's bytes for the path.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const String& fileName);
};
class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const String& fileName);
};
class EWriteError : public EStreamError {
public:
    EWriteError();
};

// Maps a Linux errno to the system error code the messages above expect.
Integer SystemErrorCode(int posixErrno);
