// Finds and loads the browser engine module, once per process.
#pragma once

#include "platform/net/browser_engine/BrowserEngine.h"

struct BrowserEngineEntries {
    CreateBrowserViewFunction createView = nullptr;
    LoadBrowserPageFunction loadPage = nullptr;
};

// The module's entry points. The module lies beside the library that holds
// this loader and stays loaded until the process ends. Raises an Exception
// with the reason when it cannot be loaded; a later call tries again.
const BrowserEngineEntries& LoadBrowserEngine();
