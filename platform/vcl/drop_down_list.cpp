#include "platform/vcl/drop_down_list.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QItemDelegate>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

// One pixel of air above and one below the font's line, as a Windows
// drop-down leaves it; the toolkit's rows are the bare line, so the glyphs
// of neighbouring rows touch.
constexpr int kRowAir = 2;

// The toolkit's look for the rows of an editable box, with the rows sized
// to the font.
class FontSizedRows : public QItemDelegate {
public:
    using QItemDelegate::QItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), QFontMetrics(option.font).height() + kRowAir));
        return size;
    }
};

} // namespace

void MakeWindowsDropDownList(QComboBox* box)
{
    // The box keeps a delegate of its own kind when it changes style or
    // becomes editable.
    box->setItemDelegate(new FontSizedRows(box));
    // The toolkit lets Ctrl+Space unselect the highlighted row of the open
    // list; a Windows list always shows the row that Enter would choose.
    QAbstractItemView* view = box->view();
    // The toolkit picks the list's look when the list is made, before the
    // box becomes editable: the menu look, whose rows scroll without a bar.
    // A Windows list with more rows than it shows has its scroll bar.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QItemSelectionModel* selection = view->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, view, [selection] {
        if (!selection->hasSelection() && selection->currentIndex().isValid())
            selection->select(selection->currentIndex(), QItemSelectionModel::ClearAndSelect);
    });
}
