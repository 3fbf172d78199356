// Named mutexes, as far as the program uses them: a marker whose existence
// tells a second copy that the first one runs. Nobody waits on it.
//
// A name lives in one user's scope: lock files in velnort-mutex, a folder
// private to that user, placed by the user's id and account alone (see
// mutex_place.h): in the state folder of the account's home, else in the
// user's runtime folder, else in /tmp/velnort-<uid>.
// Every handle holds a shared lock on the name's file, so the mutex exists
// while any handle of any process is open and vanishes with the last one,
// also when a process is killed.
// Names are case-sensitive; bytes outside [A-Za-z0-9._-] are written as %XX in
// the file name, so a name never leaves the folder.
#pragma once

#include "platform/win/kernel.h"
#include "platform/win/windows.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// Creates the mutex `name`, or opens it when it exists (last error 183, else
// 0). Returns 0 when it can be neither created nor opened, with the last error
// telling why: among others when something other than a regular file bears
// the name, or when another creator keeps its turn for seconds. Handles are
// not inherited by started programs. The security attributes and the initial
// owner are not supported: pass nullptr and FALSE.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);

// Closes a handle that CreateMutexA returned; FALSE (last error 6) for any
// other value.
BOOL CloseHandle(HANDLE handle);
