#include "platform/vcl/checklst.h"

#include "platform/vcl/layout.h"
#include "platform/vcl/qt_text.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

QListWidget* List(const TCheckListBox* box)
{
    return static_cast<QListWidget*>(box->Widget());
}

void CheckRow(const TCheckListBox* box, Integer index)
{
    const QListWidget* list = List(box);
    if (!list || index < 0 || index >= list->count())
        throw EListError(index);
}

// The tick boxes as in a Windows check list box: a press on a row's box
// toggles its tick at once and, like a press anywhere on the row, leaves the
// row highlighted (the view highlights it when the press is not taken here);
// Space toggles the highlighted row only.
class TickDelegate : public QStyledItemDelegate {
public:
    explicit TickDelegate(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:  // the second press of a double click
            if (OnTheBox(static_cast<QMouseEvent*>(event), option, index))
                Toggle(model, index);
            return false;
        case QEvent::MouseButtonRelease:
            // The press toggled already.
            return OnTheBox(static_cast<QMouseEvent*>(event), option, index);
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
                return false;
            if (list_->selectionModel()->isSelected(index))
                Toggle(model, index);
            return true;
        default:
            return false;
        }
    }

private:
    bool OnTheBox(const QMouseEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        if (event->button() != Qt::LeftButton)
            return false;
        QStyleOptionViewItem row = option;
        initStyleOption(&row, index);
        const QStyle* style = list_->style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &row, list_);
        return box.contains(event->position().toPoint());
    }

    static void Toggle(QAbstractItemModel* model, const QModelIndex& index)
    {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    QListWidget* list_;
};

// A single-select list as Windows keeps it: a click, with any modifier held,
// highlights the row clicked, and nothing the user does takes the highlight
// away (the toolkit's Ctrl+click unselects the highlighted row, and a click
// beside the rows unselects all).
class SingleSelectList : public QListWidget {
protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent*) const override
    {
        return index.isValid() ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate;
    }
};

} // namespace

// The rows of a check list box, kept in its widget; a new row is unticked.
class CheckListItems : public TStrings {
public:
    explicit CheckListItems(TCheckListBox* box) : box_(box) {}

    Integer Count() const override { return List(box_) ? static_cast<Integer>(List(box_)->count()) : 0; }
    String Get(Integer index) const override
    {
        CheckRow(box_, index);
        return FromQString(List(box_)->item(index)->text());
    }
    void Put(Integer index, const String& text) override
    {
        CheckRow(box_, index);
        List(box_)->item(index)->setText(ToQString(text));
    }
    void Insert(Integer index, const String& text) override
    {
        if (index < 0 || index > Count())
            throw EListError(index);
        auto* item = new QListWidgetItem(ToQString(text));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        if (box_->itemHeight_ > 0)
            item->setSizeHint(QSize(0, box_->itemHeight_));
        List(box_)->insertItem(index, item);
    }
    void Delete(Integer index) override
    {
        CheckRow(box_, index);
        delete List(box_)->takeItem(index);
    }
    void Clear() override
    {
        if (List(box_))
            List(box_)->clear();
    }

private:
    TCheckListBox* box_;
};

TCheckListBox::TCheckListBox(TComponent* owner)
    : TWinControl(owner, new SingleSelectList), items_(std::make_unique<CheckListItems>(this))
{
    List(this)->setSelectionMode(QAbstractItemView::SingleSelection);
    List(this)->setItemDelegate(new TickDelegate(List(this)));
    SetBounds(0, 0, 121, 97);
}

TCheckListBox::~TCheckListBox() = default;

bool TCheckListBox::Checked(Integer index) const
{
    CheckRow(this, index);
    return List(this)->item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(Integer index, bool checked)
{
    CheckRow(this, index);
    List(this)->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

Integer TCheckListBox::ItemIndex() const
{
    const QListWidget* list = List(this);
    if (!list || !list->currentItem() || !list->currentItem()->isSelected())
        return -1;
    return list->currentRow();
}

void TCheckListBox::SetItemIndex(Integer index)
{
    QListWidget* list = List(this);
    if (!list)
        return;
    if (index < 0 || index >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        return;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

void TCheckListBox::SetItemHeight(Integer height)
{
    itemHeight_ = height;
    QListWidget* list = List(this);
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(0, height));
}

namespace {

const bool registered = Publish<TCheckListBox>("TCheckListBox", "TWinControl")
                            .Strings("Items", &TCheckListBox::Items)
                            .Property("ItemHeight", &TCheckListBox::SetItemHeight)
                            .Property("ItemIndex", &TCheckListBox::SetItemIndex)
                            .Done();

} // namespace
