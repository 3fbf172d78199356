// The site's details kept from one start to the next, in two files in the
// program's folder: "postinfo.ini" holds the title, the address, the e-mail,
// the contact name and the category index, one per line; "postmemo.ini"
// holds the description. Both are code page 936 bytes with CR LF line ends.
// A file that cannot be written whole keeps what it held (the text files of
// the class library see to that), so the old file is never deleted first.
#include "app/Unit1.h"

#include "platform/vcl/sysutils.h"
#include "platform/vcl/textfile.h"

#include <exception>

namespace {

const char* const DetailsFileName = "postinfo.ini";
const char* const DescriptionFileName = "postmemo.ini";

String ProgramFolder()
{
    return ExtractFilePath(Application->ExeName());
}

void ReadDetails(TForm1& form, const String& fileName)
{
    if (!FileExists(fileName))
        return;
    // An error on the way closes the file quietly as it goes out of scope,
    // so the first error is the one reported.
    TextFile file;
    file.Assign(fileName);
    file.Reset();
    form.company->SetText(file.ReadLine());
    form.website->SetText(file.ReadLine());
    form.email->SetText(file.ReadLine());
    form.name->SetText(file.ReadLine());
    form.kind->SetItemIndex(StrToInt(file.ReadLine()));
    file.Close();
}

void ReadDescription(TForm1& form, const String& fileName)
{
    if (FileExists(fileName))
        form.advert->Lines()->LoadFromFile(fileName);
}

void WriteDetails(TForm1& form, const String& fileName)
{
    TextFile file;
    file.Assign(fileName);
    file.Rewrite();
    file.WriteLine(form.company->Text());
    file.WriteLine(form.website->Text());
    file.WriteLine(form.email->Text());
    file.WriteLine(form.name->Text());
    file.WriteLine(IntToStr(form.kind->ItemIndex()));
    file.Close();
}

} // namespace

void TForm1::RestoreSiteDetails()
{
    const String folder = ProgramFolder();
    // The description comes back even when the details file cannot be read
    // to its end; left empty, the next close would save an empty one over it.
    std::exception_ptr firstError;
    try {
        ReadDetails(*this, folder + DetailsFileName);
    } catch (...) {
        firstError = std::current_exception();
    }
    try {
        ReadDescription(*this, folder + DescriptionFileName);
    } catch (...) {
        if (!firstError)
            throw;
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/)
{
    // An error leaves the handler, which keeps the window open.
    const String folder = ProgramFolder();
    WriteDetails(*this, folder + DetailsFileName);
    advert->Lines()->SaveToFile(folder + DescriptionFileName);
}
