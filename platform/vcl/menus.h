// Menus: the popup menu and its items.
#pragma once

#include "platform/vcl/classes.h"

#include <vector>

class QAction;
class QMenu;
class TPopupMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // "&" marks the access key: the letter after it is underlined and
    // chooses the item while the menu is open.
    const String& Caption() const { return caption_; }
    void SetCaption(const String& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    // The items under this one (the menu's own root item holds the menu's).
    Integer Count() const { return static_cast<Integer>(items_.size()); }
    TMenuItem* Items(Integer index) const;
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }

    // Runs OnClick, only while the item is enabled.
    void Click();
    TNotifyEvent OnClick;
    void SetOnClick(TNotifyEvent event) { OnClick = std::move(event); }

    // A menu item nested in a popup menu in the layout becomes its item.
    void SetParentComponent(TComponent* parent) override;

    QAction* Action() const { return action_; }

private:
    friend class TPopupMenu;
    String caption_;
    bool enabled_ = true;
    bool visible_ = true;
    TMenuItem* parent_ = nullptr;
    TPopupMenu* menu_ = nullptr;  // set on a menu's root item
    std::vector<TMenuItem*> items_;
    QAction* action_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return items_; }
    // Shows the menu at a point of the screen and returns once it has
    // closed. The chosen item's click runs afterwards, from the message loop.
    void Popup(Integer x, Integer y);

    QMenu* Menu() const { return menu_; }

private:
    friend class TMenuItem;
    void ItemsChanged();

    QMenu* menu_;
    TMenuItem* items_;
};
