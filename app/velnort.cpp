// The program: one main window and its message loop.
#include "app/Unit1.h"

int main()
{
    try {
        Application->Initialize();
        Application->SetTitle("Tavimor V1.5");
        Application->CreateForm(Form1);
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
    }
    DoneApplication();
    return 0;
}
