// Conversions and file-name helpers of the class library.
#pragma once

#include "platform/vcl/exceptions.h"
#include "platform/vcl/system.h"

// Leading blanks, an optional sign, then decimal digits, or hexadecimal after
// "$", "x", "X", "0x" or "0X"; the value must fit 32 bits signed. Anything
// else raises EConvertError "'%s' is not a valid integer value".
Integer StrToInt(const String& text);
String IntToStr(Integer value);

// File names use "/" as the separator and are the system's bytes for the
// path, whatever the code page can show of them; only a name put in a text
// for the user is converted.
String ExtractFileName(const String& path);
String ExtractFilePath(const String& path);  // with its trailing "/"
bool FileExists(const String& fileName);     // a folder counts as absent
bool DeleteFile(const String& fileName);

// The running executable's full path.
String ExecutablePath();
