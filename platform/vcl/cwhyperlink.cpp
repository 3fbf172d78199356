/*
 * A label drawn blue and underlined with a pointing-hand cursor. Clicking it hands its URL to the
 * shell's "open" verb, owned by an enclosing form's window. The label is published for layouts
 * with a URL property.
 */
#include "platform/vcl/cwhyperlink.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/win/shellapi.h"

#include <QLabel>

TcwHyperLink::TcwHyperLink(TComponent* owner) : TLabel(owner, new QLabel)
{
    Font()->SetColor(clBlue);
    Font()->SetStyle(fsUnderline);
    Widget()->setCursor(Qt::PointingHandCursor);
    TakeClicksFromMouse();
}

void TcwHyperLink::Click()
{
    HWND owner = 0;
    // The walk climbs to the top and keeps overwriting owner, so the outermost form wins. With no
    // form, owner stays 0.
    for (TWinControl* parent = Parent(); parent; parent = parent->Parent())
        if (dynamic_cast<TForm*>(parent))
            owner = parent->Handle();
    ShellExecuteA(owner, "open", url_.c_str(), "", "", SW_SHOW);
    TLabel::Click();
}

namespace {

const bool registered = Publish<TcwHyperLink>("TcwHyperLink", "TLabel").Property("URL", &TcwHyperLink::SetURL).Done();

} // namespace
