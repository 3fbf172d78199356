// TWebPost: sends an ordered list of form fields to a web server as one HTTP
// POST through the Internet library, keeps the reply's bytes, writes them to
// a file on request, and reports a request that could not be sent through
// OnError (or an error dialog when OnError is unbound).
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/events.h"

class TWebPost;

// One form field.
class TWebPostItem : public TCollectionItem {
public:
    explicit TWebPostItem(TCollection* Collection);

    const String& Name() const { return FName; }
    const String& Value() const { return FValue; }
    void SetName(const String& Value) { FName = Value; }
    void SetValue(const String& Value) { FValue = Value; }

private:
    String FValue;
    String FName;
};

// The poster's fields, in the order they go into the request body.
class TWebPostItems : public TCollection {
public:
    explicit TWebPostItems(TWebPost* WebPost);

    TWebPostItem* Add();
    TWebPostItem* GetItem(Integer Index) const;
    TWebPostItem* Items(Integer Index) const { return GetItem(Index); }

protected:
    TPersistent* GetOwner() override;

private:
    TWebPost* OwnerPost;
};

// The poster's error event: the message text and the system's error code.
using TWebPostError = TMethodEvent<void(TObject* Sender, String ErrorStr, Integer ErrorCode)>;

class TWebPost : public TComponent {
public:
    explicit TWebPost(TComponent* AOwner);
    ~TWebPost() override;

    const String& Server() const { return FServer; }
    const String& Action() const { return FAction; }
    TWebPostItems* Items() { return FItems; }
    TWebPostError OnError() const { return FOnError; }
    void SetServer(const String& Value) { FServer = Value; }
    void SetAction(const String& Value) { FAction = Value; }
    // Copies the given fields into the own list; the list object stays.
    void SetItems(TWebPostItems* Value);
    void SetOnError(TWebPostError Value) { FOnError = std::move(Value); }

    // Sends the fields as a form post to Server, path Action; true when the
    // request went out and the whole reply was read.
    bool Post();
    // Writes the last reply's bytes to the file, unchanged.
    void SaveToFile(const String& FileName);

private:
    void ReportError();

    String FServer;
    String FAction;
    TWebPostItems* FItems;
    String Response;
    TWebPostError FOnError;
};
