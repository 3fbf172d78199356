// The manual submission row: the visit button and Enter in the engine box
// open the chosen row's page in the browser control.
#include "app/ManualPages.h"
#include "app/Unit1.h"

String ManualUrl;

void TForm1::SpeedButton7Click(TObject* /*Sender*/)
{
    // Only the selected row counts, never the box's text: with no row
    // selected the page opened last is opened again.
    const Integer row = ComboBox1->ItemIndex();
    if (row >= 0 && row < ManualPageCount)
        ManualUrl = ManualPages[row];
    NavigateManualPage();
}

void TForm1::ComboBox1KeyDown(TObject* /*Sender*/, Word& Key, TShiftState /*Shift*/)
{
    // Enter with any modifier keys held visits; the key goes on to the box.
    const Word enter = 13;
    if (Key == enter)
        SpeedButton7->Click();
}

void TForm1::NavigateManualPage()
{
    const OleVariant none = 0;
    WebBrowser1->Navigate(ManualUrl, none, none, none, none);
}
