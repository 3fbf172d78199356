// Where a user clicks to tick a row of a check list box: the middle of the
// tick box that the style draws for the row in the list's real layout.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace testsupport {

// In the coordinates of the list's viewport, which takes the mouse.
inline QPoint TickBoxCentre(const QListWidget& list, int row)
{
    const QListWidgetItem* item = list.item(row);
    QStyleOptionViewItem option;
    option.initFrom(list.viewport());
    option.rect = list.visualItemRect(item);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    option.font = list.font();
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

}  // namespace testsupport
