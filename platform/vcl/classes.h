// The object model: objects, persistent objects, components with owners and
// notifications, collections, and string lists.
#pragma once

#include "platform/vcl/events.h"
#include "platform/vcl/exceptions.h"
#include "platform/vcl/system.h"

#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TPersistent : public TObject {
public:
    // Copies another object's state into this one; the base knows no class.
    virtual void Assign(TPersistent* source);
    // The dotted name persistence uses, such as "WebPost1.Items".
    virtual String GetNamePath();

protected:
    virtual TPersistent* GetOwner() { return nullptr; }
    friend class TCollection;
};

enum class TOperation { opInsert, opRemove };

enum TComponentStateFlag : unsigned { csLoading = 1, csDestroying = 2, csDesigning = 4 };
using TComponentState = unsigned;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    // Frees the owned components (last inserted first) after telling every
    // component that asked for it that this one goes away. The component and
    // all it owns carry csDestroying from then on.
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    const String& Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    Integer Tag() const { return tag_; }
    void SetTag(Integer tag) { tag_ = tag; }
    TComponentState ComponentState() const { return state_; }

    Integer ComponentCount() const { return static_cast<Integer>(components_.size()); }
    TComponent* Components(Integer index) const;
    TComponent* FindComponent(const String& name) const;

    // Asks to be told (through Notification) when `component` is removed,
    // also when it belongs to another owner. The link works both ways: each
    // is told when the other goes.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    String GetNamePath() override { return name_; }

    // The layout reader tells a component which object encloses it in the
    // layout; controls take it as their parent control.
    virtual void SetParentComponent(TComponent* /*parent*/) {}

    // Called by the layout reader around the reading of a layout: EndLoading
    // clears the loading state and runs Loaded.
    void BeginLoading() { state_ |= csLoading; }
    void EndLoading();

protected:
    // Frees the owned components now, last inserted first; marks this
    // component csDestroying. A class whose own destructor releases what its
    // children use, or whose handlers they may call, calls this first.
    void DestroyComponents();

    // Runs once the whole layout that holds the component has been read.
    virtual void Loaded() {}
    // Tells this component that `component` was inserted into, or is being
    // removed from, its owner or one it asked to be told about. The base
    // passes the notice on to every owned component, last inserted first.
    virtual void Notification(TComponent* component, TOperation operation);
    TPersistent* GetOwner() override { return owner_; }

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    void Destroying();

    TComponent* owner_ = nullptr;
    String name_;
    Integer tag_ = 0;
    TComponentState state_ = 0;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};

class TCollection;

class TCollectionItem : public TPersistent {
public:
    // The new item is appended to `collection` (when given).
    explicit TCollectionItem(TCollection* collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    Integer Index() const;
    String GetNamePath() override;

protected:
    TPersistent* GetOwner() override;

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
};

class TCollection : public TPersistent {
public:
    using ItemFactory = TCollectionItem* (*)(TCollection*);

    explicit TCollection(ItemFactory makeItem) : makeItem_(makeItem) {}
    ~TCollection() override;

    TCollectionItem* Add() { return makeItem_(this); }
    void Clear();
    void Delete(Integer index);
    Integer Count() const { return static_cast<Integer>(items_.size()); }
    // The item at a 0-based position; a bad position raises EListError.
    TCollectionItem* GetItem(Integer index) const;
    String GetNamePath() override;

private:
    friend class TCollectionItem;
    ItemFactory makeItem_;
    std::vector<TCollectionItem*> items_;
};

// Makes an item of class `Item` for a collection; used as the item factory.
template <class Item>
TCollectionItem* MakeCollectionItem(TCollection* collection)
{
    return new Item(collection);
}

class TStrings : public TPersistent {
public:
    virtual Integer Count() const = 0;
    virtual String Get(Integer index) const = 0;
    virtual void Put(Integer index, const String& text) = 0;
    virtual void Insert(Integer index, const String& text) = 0;
    virtual void Delete(Integer index) = 0;
    virtual void Clear() = 0;

    String operator[](Integer index) const { return Get(index); }
    Integer Add(const String& text);
    void AddStrings(const TStrings& other);
    Integer IndexOf(const String& text) const;
    void Assign(TPersistent* source) override;

    // The lines joined, each followed by CR LF. A control whose lines are its
    // own text (a memo) gives that text instead.
    virtual String Text() const;
    // Splits on CR LF, lone CR or lone LF; a final line end adds no line.
    virtual void SetText(const String& text);

    // Whole-file transfer of Text (bytes unchanged): LoadFromFile raises
    // EFOpenError, SaveToFile EFCreateError or EWriteError.
    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;

    // Lets a control follow changes made through the list.
    TNotifyEvent OnChange;

protected:
    void Changed();
    // Replaces every line at once; the default goes line by line.
    virtual void SetLines(const std::vector<String>& lines);
};

class TStringList : public TStrings {
public:
    Integer Count() const override { return static_cast<Integer>(lines_.size()); }
    String Get(Integer index) const override;
    void Put(Integer index, const String& text) override;
    void Insert(Integer index, const String& text) override;
    void Delete(Integer index) override;
    void Clear() override;

private:
    std::vector<String> lines_;
};
