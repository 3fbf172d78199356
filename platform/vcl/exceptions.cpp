/*
 * Builds the messages of the library's exceptions and turns system error codes into texts. It also
 * maps Linux errno values onto those codes, so that EInOutError carries the numbers its messages
 * expect.
 */
#include "platform/vcl/exceptions.h"

#include <cerrno>
#include <string>

EListError::EListError(Integer index)
    : Exception(String("List index out of bounds (" + std::to_string(index) + ")"))
{
}

namespace {

String InOutMessage(Integer code)
{
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    // Codes with no text of their own, such as 32 or 112 from SystemErrorCode, read "I/O error
    // 32".
    default: return String("I/O error " + std::to_string(code));
    }
}

} // namespace

EInOutError::EInOutError(Integer errorCode) : Exception(InOutMessage(errorCode)), errorCode_(errorCode) {}

// File names are the system's bytes; the message shows them in the code page.
EFOpenError::EFOpenError(const String& fileName) : EStreamError("Cannot open file " + Utf8ToCp936(fileName.view())) {}
EFCreateError::EFCreateError(const String& fileName)
    : EStreamError("Cannot create file " + Utf8ToCp936(fileName.view()))
{
}
EWriteError::EWriteError() : EStreamError("Stream write error") {}

Integer SystemErrorCode(int posixErrno)
{
    switch (posixErrno) {
    // Zero means no error and stays zero.
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case ENAMETOOLONG: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: return 5;
    case ETXTBSY: case EBUSY: return 32;
    case ENOSPC: case EDQUOT: return 112;
    case EEXIST: return 80;
    case EINVAL: return 87;
    // Unlisted errnos are offset by 1000, which keeps them clear of the small codes above. An
    // errno of 40 gives 1040.
    default: return 1000 + posixErrno;
    }
}
