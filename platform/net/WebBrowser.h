// The embedded browser control. Until the first page is opened it is an
// empty area; the browser engine is loaded then, so that a program that
// never opens a page starts and runs without it.
#pragma once

#include "platform/vcl/controls.h"

// An optional argument of Navigate. Only the integer kind exists here, and an
// integer asks for nothing: no navigation flags (0), the control's own area,
// a plain GET and no extra headers.
class OleVariant {
public:
    OleVariant() = default;
    OleVariant(Integer value) : value_(value) {}
    Integer AsInteger() const { return value_; }

private:
    Integer value_ = 0;
};

class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent* owner);

    // Opens `URL` in the control and returns at once; the page loads on its
    // own, and a page that fails to load shows its failure inside the
    // control. An empty address shows a blank page. Raises Exception when
    // the request cannot be made: an address that is not an absolute URL,
    // navigation flags other than 0 (none is supported), or a browser engine
    // that cannot be loaded.
    void Navigate(const String& URL, const OleVariant& Flags, const OleVariant& TargetFrameName,
                  const OleVariant& PostData, const OleVariant& Headers);

private:
    QWidget* view_ = nullptr;  // the engine's view, a child of Widget(); made at the first page
};
