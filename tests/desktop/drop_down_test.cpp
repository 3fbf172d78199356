// The category box's list opened by a click on its arrow, as the window
// system shows it: rows as high as the font with air, the list showing
// whole rows.
#include "main_window_on_desktop.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <chrono>

using namespace std::chrono_literals;
using testsupport::WaitUntil;

namespace {

class DropDown : public MainWindowOnADesktop {
protected:
    // Opens the box's list by a click on its arrow; null when none opened.
    const QAbstractItemView* OpenList(TComboBox* combo)
    {
        auto* box = static_cast<QComboBox*>(combo->Widget());
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        Click(box, arrow.center());
        const QAbstractItemView* view = box->view();
        if (!WaitUntil([&] { return view->isVisible(); }, 10s))
            return nullptr;
        WaitUntil([] { return false; }, 300ms);  // the list settles in its place
        return view;
    }

    // Closes the open list with Esc, as a user does; whether it closed.
    bool CloseList(const QAbstractItemView* view)
    {
        desktop->Run("xdotool key Escape");
        return WaitUntil([&] { return !view->isVisible(); }, 10s);
    }
};

TEST_F(DropDown, TheListsRowsFitTheFontAndTheListShowsWholeRows)
{
    ShowActive();
    for (TComboBox* combo : {form->kind, form->ComboBox1}) {
        SCOPED_TRACE(combo->Name().c_str());
        const QAbstractItemView* view = OpenList(combo);
        ASSERT_TRUE(view) << "the click on the arrow opened no list";

        EXPECT_EQ(view->font().pixelSize(), 12);
        const int least = std::max(14, QFontMetrics(view->font()).height() + 2);
        int shownBottom = -1;
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            EXPECT_GE(rect.height(), least) << "row " << row;
            if (rect.top() < view->viewport()->height())
                shownBottom = rect.bottom();
        }
        EXPECT_EQ(shownBottom, view->viewport()->height() - 1) << "the last row shown is cut";
        ASSERT_TRUE(CloseList(view)) << "Esc left the list open";
    }
}

// A Windows drop-down with more rows than it shows has a scroll bar beside
// them, so a user sees that the list goes on and can drag to its end.
TEST_F(DropDown, AListLongerThanItShowsHasAScrollBar)
{
    ShowActive();
    for (TComboBox* combo : {form->kind, form->ComboBox1}) {
        SCOPED_TRACE(combo->Name().c_str());
        const QAbstractItemView* view = OpenList(combo);
        ASSERT_TRUE(view) << "the click on the arrow opened no list";

        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        ASSERT_GT(view->visualRect(last).top(), view->viewport()->height()) << "the list shows all its rows";
        const QScrollBar* bar = view->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible()) << "no scroll bar beside the rows";
        EXPECT_GT(bar->maximum(), 0);
        ASSERT_TRUE(CloseList(view)) << "Esc left the list open";
    }
}

}  // namespace
