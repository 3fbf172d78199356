// Conversions and file-name helpers of the class library.
#pragma once

#include "platform/vcl/exceptions.h"
#include "platform/vcl/system.h"

// Leading blanks, an optional sign, then decimal digits, or hexadecimal after
// "$", "x", "X", "0x" or "0X"; the value must fit 32 bits signed. Anything
// else raises EConvertError "'%s' is not a valid integer value".
Integer StrToInt(const String& text);
String IntToStr(Integer value);

// File names use "/" as the separator.
String ExtractFileName(const String& path);
String ExtractFilePath(const String& path);  // with its trailing "/"
bool FileExists(const String& fileName);     // a folder counts as absent
bool DeleteFile(const String& fileName);
// Puts the file `source` in the place of `target` in one step, replacing a
// file there; both must be in one folder. As on the system the program was
// written for, a read-only target (one this user may not write) is refused
// with code 5. Failure raises EInOutError with the system's code.
void MoveFileReplacing(const String& source, const String& target);

// The running executable's full path.
String ExecutablePath();
