/*
 * Builds the main window from "Unit1.layout" and sets its starting state. The layout names
 * components and handlers, and Published ties each name to a member pointer or member function.
 * The class is registered as "TForm1", derived from "TForm", during static initialisation, ahead
 * of main creating the form. FormCreate then picks the first engine and category, sends minimising
 * to the tray and restores the saved site details.
 */
#include "app/Unit1.h"

// Assigned by Application->CreateForm in main; null until then.
TForm1* Form1 = nullptr;

namespace {
// The layout names the form's class.
const bool registered = Publish<TForm1>("TForm1", "TForm").Done();
} // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner)
{
    // Published() is called on this object, so the table's pointers are this form's own members.
    InitializeFromLayout(Published(), "Unit1.layout");
}

TPublished TForm1::Published()
{
    // Each string is the name the layout uses for that component or handler, so the two must be
    // renamed together.
    TPublished p;
    p.Field("PageControl1", PageControl1);
    p.Field("TabSheet1", TabSheet1);
    p.Field("TabSheet2", TabSheet2);
    p.Field("TabSheet3", TabSheet3);
    p.Field("StatusBar1", StatusBar1);
    p.Field("Panel3", Panel3);
    p.Field("Label2", Label2);
    p.Field("Label3", Label3);
    p.Field("BitBtn1", BitBtn1);
    p.Field("WebPost1", WebPost1);
    p.Field("log", log);
    p.Field("Panel4", Panel4);
    p.Field("tibTaskbarIcon1", tibTaskbarIcon1);
    p.Field("Panel6", Panel6);
    p.Field("Memo2", Memo2);
    p.Field("PopupMenu1", PopupMenu1);
    p.Field("N1", N1);
    p.Field("N2", N2);
    p.Field("N4", N4);
    p.Field("N5", N5);
    p.Field("N3", N3);
    p.Field("NMHTTP1", NMHTTP1);
    p.Field("Panel7", Panel7);
    p.Field("CheckListBox1", CheckListBox1);
    p.Field("Panel1", Panel1);
    p.Field("SpeedButton1", SpeedButton1);
    p.Field("SpeedButton2", SpeedButton2);
    p.Field("SpeedButton3", SpeedButton3);
    p.Field("SpeedButton4", SpeedButton4);
    p.Field("SpeedButton5", SpeedButton5);
    p.Field("SpeedButton6", SpeedButton6);
    p.Field("Panel2", Panel2);
    p.Field("Panel5", Panel5);
    p.Field("Label1", Label1);
    p.Field("Label4", Label4);
    p.Field("Label5", Label5);
    p.Field("Label10", Label10);
    p.Field("Label11", Label11);
    p.Field("Label9", Label9);
    p.Field("company", company);
    p.Field("website", website);
    p.Field("email", email);
    p.Field("kind", kind);
    p.Field("name", name);
    p.Field("advert", advert);
    p.Field("Panel8", Panel8);
    p.Field("Panel9", Panel9);
    p.Field("WebBrowser1", WebBrowser1);
    p.Field("Label6", Label6);
    p.Field("ComboBox1", ComboBox1);
    p.Field("SpeedButton7", SpeedButton7);
    p.Field("GroupBox1", GroupBox1);
    p.Field("Label12", Label12);
    p.Field("cwHyperLink1", cwHyperLink1);
    p.Field("cwHyperLink4", cwHyperLink4);
    p.Field("cwHyperLink3", cwHyperLink3);
    p.Field("Image1", Image1);
    p.Field("Image2", Image2);
    p.Field("cwHyperLink6", cwHyperLink6);
    p.Field("Bevel1", Bevel1);
    p.Field("XJustOne1", XJustOne1);

    // The handler names are those the layout's events use; N2Click, registered here, is what
    // FormCreate later reads back through N2->OnClick.
    p.Method("BitBtn1Click", this, &TForm1::BitBtn1Click);
    p.Method("SpeedButton3Click", this, &TForm1::SpeedButton3Click);
    p.Method("WebPost1Error", this, &TForm1::WebPost1Error);
    p.Method("SpeedButton6Click", this, &TForm1::SpeedButton6Click);
    p.Method("FormCreate", this, &TForm1::FormCreate);
    p.Method("SpeedButton1Click", this, &TForm1::SpeedButton1Click);
    p.Method("SpeedButton2Click", this, &TForm1::SpeedButton2Click);
    p.Method("SpeedButton4Click", this, &TForm1::SpeedButton4Click);
    p.Method("SpeedButton5Click", this, &TForm1::SpeedButton5Click);
    p.Method("N1Click", this, &TForm1::N1Click);
    p.Method("N2Click", this, &TForm1::N2Click);
    p.Method("N3Click", this, &TForm1::N3Click);
    p.Method("N4Click", this, &TForm1::N4Click);
    p.Method("N5Click", this, &TForm1::N5Click);
    p.Method("FormClose", this, &TForm1::FormClose);
    p.Method("SpeedButton7Click", this, &TForm1::SpeedButton7Click);
    p.Method("ComboBox1KeyDown", this, &TForm1::ComboBox1KeyDown);
    return p;
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    // The first engine highlighted (not ticked) and the first category chosen.
    CheckListBox1->SetItemIndex(0);
    // A placeholder choice; RestoreSiteDetails runs afterwards and puts a saved category index in
    // its place.
    kind->SetItemIndex(0);
    // Every minimise of the program hides the window to the tray.
    Application->OnMinimize = N2->OnClick;
    // Runs last so saved values replace the defaults above; if the details file fails to read, the
    // description still loads and the first error then leaves FormCreate.
    RestoreSiteDetails();
}
