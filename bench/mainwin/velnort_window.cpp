// The program's own start-up, with a probe that reports when its window shows.
#include "app/Unit1.h"
#include "bench/mainwin/shown_probe.h"

int main()
{
    Application->Initialize();
    ShownProbe::Install();
    Application->SetTitle("Tavimor V1.5");
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
