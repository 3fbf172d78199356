// The hyperlink label: a label drawn underlined that opens its URL with the
// shell's "open" verb when clicked.
#pragma once

#include "platform/vcl/stdctrls.h"

class TcwHyperLink : public TLabel {
public:
    explicit TcwHyperLink(TComponent* owner);

    const String& URL() const { return url_; }
    void SetURL(const String& url) { url_ = url; }

    // Opens URL, then runs OnClick.
    void Click() override;

private:
    String url_;
};
