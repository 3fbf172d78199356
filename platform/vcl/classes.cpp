/*
 * Implements the object model's behaviour. A TComponent keeps an owner tree, in which the owner
 * frees its components, and two-way free-notification links; its destructor uses both to tell
 * linked components and its owner before it goes. A TCollection holds items that append themselves
 * when built and take themselves out when destroyed, so deleting an item is all that removing it
 * takes. TStrings builds Add, IndexOf, Assign, Text, SetText and the file transfers on six virtual
 * primitives. TStringList implements those primitives over a vector and calls Changed after each
 * edit, so OnChange runs once per change.
 */
#include "platform/vcl/classes.h"

#include "platform/vcl/textfile.h"

#include <algorithm>

void TPersistent::Assign(TPersistent* source)
{
    // The base throws for every source; a subclass overrides Assign and falls back to this for any
    // source it does not take.
    throw Exception(source ? String("Cannot assign this object") : String("Cannot assign a nil object"));
}

String TPersistent::GetNamePath()
{
    return String();
}

// ---------------------------------------------------------------- TComponent

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->Insert(this);
}

TComponent::~TComponent()
{
    // Marking the whole subtree csDestroying first lets every component told below see that this
    // one and its children are going.
    Destroying();
    // Last linked first; a notified component may unlink others, so each is
    // looked up again before it is told.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        // Both directions are dropped before the call, so the other's Notification finds no link
        // back to this one and does not touch this list again.
        std::erase(other->freeNotifies_, this);
        other->Notification(this, TOperation::opRemove);
    }
    // The children go before the owner is told about this one, so the owner is never told while
    // this component still has children.
    DestroyComponents();
    if (owner_) {
        // The owner is told even if it never asked for free notification.
        owner_->Notification(this, TOperation::opRemove);
        owner_->Remove(this);
    }
}

void TComponent::Destroying()
{
    // The flag doubles as a guard: a subtree already marked is not walked again.
    if (state_ & csDestroying)
        return;
    state_ |= csDestroying;
    for (TComponent* component : components_)
        component->Destroying();
}

void TComponent::DestroyComponents()
{
    Destroying();
    while (!components_.empty()) {
        TComponent* last = components_.back();
        // Remove clears the child's owner first, so the child's destructor skips its owner step
        // and does not notify or modify this list a second time.
        Remove(last);
        delete last;
    }
}

TComponent* TComponent::Components(Integer index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(index);
    return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(const String& name) const
{
    // An empty name matches nothing, not even an unnamed child; only direct children are searched,
    // not their children.
    if (name.IsEmpty())
        return nullptr;
    for (TComponent* c : components_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    // Only this side is checked because both sides are always added together, so the two lists
    // stay mirror images; a repeated request adds nothing.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
        freeNotifies_.push_back(component);
        component->freeNotifies_.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    std::erase(freeNotifies_, component);
    std::erase(component->freeNotifies_, this);
}

void TComponent::EndLoading()
{
    state_ &= ~static_cast<unsigned>(csLoading);
    Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component)
        RemoveFreeNotification(component);
    // A notified component may free or add others: tell each component
    // that was there at the start, if it is still there.
    const std::vector<TComponent*> owned = components_;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (std::find(components_.begin(), components_.end(), *it) != components_.end())
            (*it)->Notification(component, operation);
}

void TComponent::Insert(TComponent* component)
{
    components_.push_back(component);
    component->owner_ = this;
    // The new owner passes the insert notice on to its other children through the base
    // Notification.
    Notification(component, TOperation::opInsert);
}

void TComponent::Remove(TComponent* component)
{
    // No notification here; the destructor does the telling.
    std::erase(components_, component);
    component->owner_ = nullptr;
}

// ----------------------------------------------------------- TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) : collection_(collection)
{
    if (collection)
        collection->items_.push_back(this);
}

TCollectionItem::~TCollectionItem()
{
    if (collection_) {
        auto& items = collection_->items_;
        // This removal is what lets the loop in TCollection::Clear end.
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

Integer TCollectionItem::Index() const
{
    if (!collection_)
        return -1;
    const auto& items = collection_->items_;
    return static_cast<Integer>(std::find(items.begin(), items.end(), this) - items.begin());
}

TPersistent* TCollectionItem::GetOwner()
{
    return collection_;
}

String TCollectionItem::GetNamePath()
{
    if (!collection_)
        return String();
    // For example, an owner path "WebPost1.Items" and position 2 give "WebPost1.Items[2]".
    return collection_->GetNamePath() + String("[" + std::to_string(Index()) + "]");
}

// --------------------------------------------------------------- TCollection

TCollection::~TCollection()
{
    Clear();
}

void TCollection::Clear()
{
    // Each delete shrinks items_ through the item's destructor, so the loop ends once the vector
    // is empty.
    while (!items_.empty())
        delete items_.back();
}

void TCollection::Delete(Integer index)
{
    delete GetItem(index);
}

TCollectionItem* TCollection::GetItem(Integer index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return items_[static_cast<std::size_t>(index)];
}

String TCollection::GetNamePath()
{
    TPersistent* owner = GetOwner();
    if (!owner)
        return String();
    const String ownerPath = owner->GetNamePath();
    // An owner without a name path gives an empty path rather than a bare ".Items".
    if (ownerPath.IsEmpty())
        return String();
    // The owner publishes its collection under the property "Items".
    return ownerPath + ".Items";
}

// ------------------------------------------------------------------ TStrings

Integer TStrings::Add(const String& text)
{
    // The new line goes at the end, so its index is the count before the insert.
    const Integer index = Count();
    Insert(index, text);
    return index;
}

void TStrings::AddStrings(const TStrings& other)
{
    for (Integer i = 0; i < other.Count(); ++i)
        Add(other.Get(i));
}

Integer TStrings::IndexOf(const String& text) const
{
    for (Integer i = 0; i < Count(); ++i)
        if (Get(i) == text)
            return i;
    return -1;
}

void TStrings::Assign(TPersistent* source)
{
    if (auto* strings = dynamic_cast<TStrings*>(source)) {
        // The source lines are copied out first, so assigning a list to itself survives the Clear
        // inside SetLines.
        std::vector<String> lines;
        for (Integer i = 0; i < strings->Count(); ++i)
            lines.push_back(strings->Get(i));
        SetLines(lines);
        return;
    }
    TPersistent::Assign(source);
}

String TStrings::Text() const
{
    // For example, the lines "a" and "b" give "a\r\nb\r\n", and an empty list gives an empty text.
    String text;
    for (Integer i = 0; i < Count(); ++i) {
        text += Get(i);
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const String& text)
{
    std::vector<String> lines;
    const std::string& bytes = text.bytes();
    std::size_t start = 0;
    std::size_t i = 0;
    // For example, "a\r\nb\n\nc" gives "a", "b", "" and "c", while "a\r\n" gives only "a".
    while (i < bytes.size()) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            // A CR directly followed by LF counts as one line end, not two.
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last line end becomes a line of its own.
    if (start < bytes.size())
        lines.emplace_back(bytes.substr(start));
    SetLines(lines);
}

void TStrings::SetLines(const std::vector<String>& lines)
{
    // With a TStringList, OnChange runs once for the Clear and once for each line inserted.
    Clear();
    for (const String& line : lines)
        Insert(Count(), line);
}

void TStrings::Changed()
{
    OnChange(this);
}

void TStrings::LoadFromFile(const String& fileName)
{
    SetText(ReadWholeFile(fileName));
}

void TStrings::SaveToFile(const String& fileName) const
{
    WriteWholeFile(fileName, Text());
}

// --------------------------------------------------------------- TStringList

String TStringList::Get(Integer index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return lines_[static_cast<std::size_t>(index)];
}

void TStringList::Put(Integer index, const String& text)
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    lines_[static_cast<std::size_t>(index)] = text;
    Changed();
}

void TStringList::Insert(Integer index, const String& text)
{
    // Unlike Put and Delete, Insert accepts index equal to Count, which appends.
    if (index < 0 || index > Count())
        throw EListError(index);
    lines_.insert(lines_.begin() + index, text);
    Changed();
}

void TStringList::Delete(Integer index)
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    lines_.erase(lines_.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    lines_.clear();
    Changed();
}
