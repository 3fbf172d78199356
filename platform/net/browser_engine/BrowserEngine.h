// The boundary between the browser control and the module that holds the
// browser engine. The control itself links Qt Widgets only; the module, which
// links Qt WebEngine, is loaded when the first page is opened, so that a
// program that never opens a page pays nothing for the engine.
#pragma once

class QUrl;
class QWidget;

// Makes the browser view as a child of `host`, filling it.
using CreateBrowserViewFunction = QWidget* (*)(QWidget* host);
// Starts loading `url` in a view made by the function above; returns at once.
using LoadBrowserPageFunction = void (*)(QWidget* view, const QUrl& url);

// The module's exported names of the two functions.
inline constexpr const char* CreateBrowserViewSymbol = "velnort_create_browser_view";
inline constexpr const char* LoadBrowserPageSymbol = "velnort_load_browser_page";
