/*
 * Builds a form body from the item list and sends it as one HTTP POST through WinINet, then reads
 * the reply into Response in blocks. Post opens the Internet, connection and request handles
 * inside PostHandles, whose destructor closes them on every exit. A failed send goes to
 * ReportError, which turns the last error code into text and passes it to OnError or an error
 * dialog. SaveToFile writes the last Response. The poster owns its item list: the constructor
 * creates it, the destructor deletes it, and SetItems copies into it.
 */
#include "components/webpost/WebPost.h"

#include "platform/vcl/dialogs.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/textfile.h"
#include "platform/win/kernel.h"
#include "platform/win/wininet.h"

#include <vector>

namespace {

// Both classes register together; the && joins the two Done results into one flag.
const bool registered =
    Publish<TWebPostItem>("TWebPostItem", "TCollectionItem")
        .Property("Name", &TWebPostItem::SetName)
        .Property("Value", &TWebPostItem::SetValue)
        .Done()
    && Publish<TWebPost>("TWebPost", "TComponent")
        .Property("Server", &TWebPost::SetServer)
        .Property("Action", &TWebPost::SetAction)
        .Items("Items", &TWebPost::Items)
        .Event("OnError", &TWebPost::SetOnError)
        .Done();

const char kContentType[] = "Content-Type: application/x-www-form-urlencoded";
// The byte count of kContentType without its terminator: 14 for "Content-Type: " plus 33 for the
// media type.
constexpr DWORD kContentTypeLength = 47;
constexpr DWORD kBlockSize = 4096;

// name=value pairs joined by "&"; only the spaces of values are changed, to "+".
String FormBody(TWebPostItems* Items)
{
    // Example: fields q="red car" and n="2" give "q=red+car&n=2"; "&" goes in only before the
    // second and later pairs, so an empty list gives an empty body.
    std::string body;
    for (Integer i = 0; i < Items->Count(); ++i) {
        const TWebPostItem* item = Items->GetItem(i);
        if (!body.empty())
            body += '&';
        body += item->Name().bytes();
        body += '=';
        // Scanning starts after the "=", so spaces in names stay as they are.
        const std::size_t valueStart = body.size();
        body += item->Value().bytes();
        for (std::size_t at = valueStart; at < body.size(); ++at)
            if (body[at] == ' ')
                body[at] = '+';
    }
    return String(std::move(body));
}

// The three handles of one post, closed request first, also when an
// exception leaves the post.
struct PostHandles {
    HINTERNET Internet = nullptr;
    HINTERNET Connection = nullptr;
    HINTERNET Request = nullptr;
    ~PostHandles()
    {
        InternetCloseHandle(Request);
        InternetCloseHandle(Connection);
        InternetCloseHandle(Internet);
    }
};

} // namespace

// ------------------------------------------------------------------ TWebPostItem

TWebPostItem::TWebPostItem(TCollection* Collection) : TCollectionItem(Collection) {}

// ----------------------------------------------------------------- TWebPostItems

TWebPostItems::TWebPostItems(TWebPost* WebPost)
    : TCollection(&MakeCollectionItem<TWebPostItem>), OwnerPost(WebPost)
{
}

TWebPostItem* TWebPostItems::Add()
{
    return static_cast<TWebPostItem*>(TCollection::Add());
}

TWebPostItem* TWebPostItems::GetItem(Integer Index) const
{
    return static_cast<TWebPostItem*>(TCollection::GetItem(Index));
}

TPersistent* TWebPostItems::GetOwner()
{
    // The poster that created the list is its owner.
    return OwnerPost;
}

// ---------------------------------------------------------------------- TWebPost

TWebPost::TWebPost(TComponent* AOwner) : TComponent(AOwner), FItems(new TWebPostItems(this)) {}

TWebPost::~TWebPost()
{
    delete FItems;
}

void TWebPost::SetItems(TWebPostItems* Value)
{
    // Copying a list onto itself would clear it before the loop reads it, leaving it empty.
    if (Value == FItems)
        return;
    FItems->Clear();
    for (Integer i = 0; i < Value->Count(); ++i) {
        TWebPostItem* item = FItems->Add();
        item->SetName(Value->GetItem(i)->Name());
        item->SetValue(Value->GetItem(i)->Value());
    }
}

bool TWebPost::Post()
{
    String body = FormBody(FItems);

    PostHandles handles;
    handles.Internet = InternetOpenA("TWebPost", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    handles.Connection = InternetConnectA(handles.Internet, FServer.c_str(), INTERNET_DEFAULT_HTTP_PORT, nullptr,
                                          nullptr, INTERNET_SERVICE_HTTP, 0, 1);
    handles.Request = HttpOpenRequestA(handles.Connection, "POST", FAction.c_str(), nullptr, nullptr, nullptr, 0, 1);

    // Cleared before sending, so a failed send leaves an empty reply rather than the previous one.
    Response = String();
    if (!HttpSendRequestA(handles.Request, kContentType, kContentTypeLength, const_cast<char*>(body.data()),
                          static_cast<DWORD>(body.size()))) {
        ReportError();
        return false;
    }

    bool result = true;
    std::vector<char> buffer(kBlockSize);
    DWORD read = 0;
    // Application messages run before each block; a block shorter than kBlockSize ends the loop,
    // e.g. 10000 bytes come as 4096, 4096 and 1808, while an 8192-byte reply takes a third read
    // that returns 0 bytes.
    do {
        Application->ProcessMessages();
        if (!InternetReadFile(handles.Request, buffer.data(), kBlockSize, &read)) {
            // A failed read keeps what was read so far in Response and is not passed to
            // ReportError.
            result = false;
            break;
        }
        Response += String(buffer.data(), read);
    } while (read == kBlockSize);
    return result;
}

void TWebPost::ReportError()
{
    const DWORD code = GetLastError();
    // With no error code there is nothing to report.
    if (code == 0)
        return;

    char message[1025];
    // WinINet's codes are described in its own module, so the text is looked up there.
    const HMODULE wininet = GetModuleHandleA("WININET.DLL");
    String text;
    if (FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE, reinterpret_cast<LPCVOID>(wininet), code, 0, message,
                       sizeof message, nullptr) != 0)
        text = String(message);

    if (code == ERROR_INTERNET_EXTENDED_ERROR) {
        DWORD error = 0;
        DWORD length = 0;
        // Asked first with no buffer to learn the text's length; one byte more makes room for the
        // terminator. When there is no response text, nothing is reported at all.
        InternetGetLastResponseInfoA(&error, nullptr, &length);
        if (length == 0)
            return;
        std::vector<char> response(length + 1, '\0');
        length = static_cast<DWORD>(response.size());
        InternetGetLastResponseInfoA(&error, response.data(), &length);
        text = String(response.data());
    }

    if (FOnError)
        FOnError(this, text, static_cast<Integer>(code));
    else
        MessageDlg(text, TMsgDlgType::mtError, mbOK, 0);
}

void TWebPost::SaveToFile(const String& FileName)
{
    TextFile file;
    file.Assign(FileName);
    try {
        file.Rewrite();
    } catch (const EInOutError&) {
        // An input/output error while creating the file becomes a plain Exception with a fixed
        // text.
        throw Exception("Cannot create file");
    }
    file.Write(Response);
    file.Close();
}
