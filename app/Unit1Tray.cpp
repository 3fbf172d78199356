// The tray icon's popup menu: back from the tray, into the tray, the maker's
// feedback address and home page, and the guide tab. The enabled states of
// N1 and N2 are the only record of whether the window is in the tray.
#include "app/Unit1.h"

#include "platform/win/shellapi.h"
#include "platform/win/user.h"

namespace {

// The maker's addresses; the guide tab's home page link opens the same page.
const char* const FeedbackAddress = "mailto:feedback@example.com";
const char* const HomePage = "http://www.example.com/";

} // namespace

// Also the tray icon's click, whatever the menu's state.
void TForm1::N1Click(TObject* /*Sender*/)
{
    N2->SetEnabled(true);
    N1->SetEnabled(false);
    ShowWindow(Application->Handle(), SW_SHOW);
    // Back from a minimise through the hook; nothing after N2 alone.
    Application->Restore();
    SetVisible(true);
}

// Also the application's minimise event, whatever the menu's state.
void TForm1::N2Click(TObject* /*Sender*/)
{
    N2->SetEnabled(false);
    N1->SetEnabled(true);
    ShowWindow(Application->Handle(), SW_HIDE);
    SetVisible(false);
}

void TForm1::N3Click(TObject* /*Sender*/)
{
    ShellExecuteA(Handle(), "Open", FeedbackAddress, "", "", SW_SHOW);
}

void TForm1::N4Click(TObject* /*Sender*/)
{
    ShellExecuteA(Handle(), "open", HomePage, "", "", SW_SHOW);
}

void TForm1::N5Click(TObject* /*Sender*/)
{
    // Shows the window only when it is in the tray (N1 enabled).
    N1->Click();
    PageControl1->SetActivePageIndex(2);
}
