// The dispatcher: submits the site's details to the one engine whose index
// stands in BitBtn1's Tag.
#include "app/EngineRecipes.h"
#include "app/StatusTexts.h"
#include "app/Unit1.h"

String TForm1::EngineCaption()
{
    return CheckListBox1->Items()->Get(BitBtn1->Tag());
}

void TForm1::SetStatusLine(const String& text)
{
    StatusBar1->Panels()->Items(0)->SetText(text);
}

String TForm1::FieldValue(const RecipeField& field)
{
    switch (field.source) {
    case ValueSource::SiteTitle:
        return company->Text();
    case ValueSource::SiteAddress:
        return website->Text();
    case ValueSource::Email:
        return email->Text();
    case ValueSource::ContactName:
        return name->Text();
    case ValueSource::Description:
        return advert->Text();
    case ValueSource::Fixed:
        return Cp936(field.fixed);
    case ValueSource::Empty:
        return String();
    case ValueSource::Category: {
        // Only a chosen row counts; a typed category matches nothing.
        const Integer row = kind->ItemIndex();
        return CategoryLookup(row >= 0 ? kind->Items()->Get(row) : String(), field.column);
    }
    }
    return String();
}

void TForm1::BitBtn1Click(TObject* /*Sender*/)
{
    // Shown before anything is sent: the window does not respond while the
    // poster connects and sends.
    SetStatusLine(StatusSubmitting() + EngineCaption());
    StatusBar1->Repaint();
    // Also drops the empty field the layout gives the poster.
    WebPost1->Items()->Clear();

    const Integer engine = BitBtn1->Tag();
    if (engine < 0 || engine >= EngineCount)
        return;
    const EngineRecipe& recipe = EngineRecipes[engine];

    if (recipe.transport == Transport::Get) {
        const String address = GoogleAddress(website->Text());
        try {
            NMHTTP1->Get(address);
            SetStatusLine(StatusSucceeded() + EngineCaption());
        } catch (...) {
            // This engine's failures are not reported: the status line keeps
            // its text and a batch goes on.
        }
        return;
    }

    WebPost1->SetServer(recipe.host);
    WebPost1->SetAction(recipe.path);
    for (const RecipeField& field : recipe.fields) {
        TWebPostItem* item = WebPost1->Items()->Add();
        item->SetName(field.name);
        item->SetValue(FieldValue(field));
    }
    if (WebPost1->Post()) {
        SetStatusLine(StatusSucceeded() + EngineCaption());
        WebPost1->SaveToFile(ReplyFiles[engine]);
    }
}
