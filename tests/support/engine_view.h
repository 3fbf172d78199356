// The browser engine's view inside a browser control, as tests look at it:
// its address and title are the view's "url" and "title" properties.
#pragma once

#include "platform/net/WebBrowser.h"

#include <QWidget>

#include <string>

namespace testsupport {

// nullptr until the control has opened its first page.
inline QWidget* EngineView(const TWebBrowser& browser)
{
    for (QWidget* child : browser.Widget()->findChildren<QWidget*>())
        if (std::string(child->metaObject()->className()) == "QWebEngineView")
            return child;
    return nullptr;
}

}  // namespace testsupport
