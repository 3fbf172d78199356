// Opening a document or an address with the desktop's associated program.
#pragma once

#include "platform/win/windows.h"

// Opens `file` with "xdg-open" (found on PATH), without waiting for it.
// `file` is either an address with a scheme ("http://...", "mailto:...") or a
// file name, a relative one taken in `directory` or, when that is empty or
// absent, in the current directory. The verb must be "open" (any case) or
// absent. The owner window, the parameters (a document takes none) and the
// show command (the desktop decides) are not used.
// Returns a value above 32 when the opener was started; 2 for an empty file,
// 31 for another verb or when no opener can be started.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand);
