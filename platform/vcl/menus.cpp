/*
 * Each menu item wraps a QAction it owns, and items are linked into a tree through parent and
 * child lists. A popup menu holds a root item that points back to it. Adding or removing a child
 * of that root rebuilds the QMenu from the root's direct children. Popup shows the menu modally
 * and defers the chosen item's click through a zero-delay timer.
 */
#include "platform/vcl/menus.h"

#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/qt_text.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <algorithm>

// ----------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction) {}

TMenuItem::~TMenuItem()
{
    if (parent_)
        parent_->Remove(this);
    // Children are only unlinked here, not deleted.
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    delete action_;
}

void TMenuItem::SetCaption(const String& caption)
{
    caption_ = caption;
    action_->setText(ToQString(caption));
}

void TMenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    action_->setEnabled(enabled);
}

void TMenuItem::SetVisible(bool visible)
{
    visible_ = visible;
    action_->setVisible(visible);
}

TMenuItem* TMenuItem::Items(Integer index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return items_[static_cast<std::size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item)
{
    // An item already under a parent leaves it first, so it sits in one list only; only a change
    // under a root item reaches the QMenu.
    if (item->parent_)
        item->parent_->Remove(item);
    items_.push_back(item);
    item->parent_ = this;
    if (menu_)
        menu_->ItemsChanged();
}

void TMenuItem::Remove(TMenuItem* item)
{
    // Every copy of the pointer is erased; an item that was not in the list still loses its parent
    // link.
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->parent_ = nullptr;
    if (menu_)
        menu_->ItemsChanged();
}

void TMenuItem::Click()
{
    if (enabled_)
        OnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* parent)
{
    // Any other kind of parent leaves the item unattached.
    if (auto* menu = dynamic_cast<TPopupMenu*>(parent))
        menu->Items()->Add(this);
    else if (auto* item = dynamic_cast<TMenuItem*>(parent))
        item->Add(this);
}

// ---------------------------------------------------------------- TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), menu_(new QMenu), items_(new TMenuItem(this))
{
    items_->menu_ = this;
}

TPopupMenu::~TPopupMenu()
{
    // The root item goes with the owned components; the menu first, so that
    // no action is shown meanwhile.
    items_->menu_ = nullptr;
    delete menu_;
    menu_ = nullptr;
}

void TPopupMenu::ItemsChanged()
{
    if (!menu_)
        return;
    menu_->clear();
    for (TMenuItem* item : items_->items_)
        menu_->addAction(item->Action());
}

void TPopupMenu::Popup(Integer x, Integer y)
{
    // exec blocks until the menu closes and returns the chosen action, or null when the menu was
    // dismissed.
    QAction* chosen = menu_->exec(QPoint(x, y));
    if (!chosen)
        return;
    for (TMenuItem* item : items_->items_) {
        if (item->Action() != chosen)
            continue;
        // As with Windows, the command comes as a message after the menu
        // has closed; the item may be gone by then.
        QTimer::singleShot(0, chosen, [item] { RunGuarded(item, [item] { item->Click(); }); });
        return;
    }
}

// ------------------------------------------------------------ the layout names

namespace {

// Runs at static initialisation, registering the names the layout loader uses for these classes'
// properties and events.
const bool registered = Publish<TMenuItem>("TMenuItem", "TComponent")
                            .Property("Caption", &TMenuItem::SetCaption)
                            .Property("Enabled", &TMenuItem::SetEnabled)
                            .Property("Visible", &TMenuItem::SetVisible)
                            .Event("OnClick", &TMenuItem::SetOnClick)
                            .Done()
    && Publish<TPopupMenu>("TPopupMenu", "TComponent").Done();

} // namespace
