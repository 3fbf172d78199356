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

using DropDown = MainWindowOnADesktop;

TEST_F(DropDown, TheListsRowsFitTheFontAndTheListShowsWholeRows)
{
    ShowActive();
    for (TComboBox* combo : {form->kind, form->ComboBox1}) {
        SCOPED_TRACE(combo->Name().c_str());
        auto* box = static_cast<QComboBox*>(combo->Widget());
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        Click(box, arrow.center());
        const QAbstractItemView* view = box->view();
        ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }, 10s)) << "the click on the arrow opened no list";
        WaitUntil([] { return false; }, 300ms);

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
        desktop->Run("xdotool key Escape");
        ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, 10s)) << "Esc left the list open";
    }
}

// A Windows drop-down with more rows than it shows has a scroll bar beside
// them, so a user sees that the list goes on and can drag to its end.
TEST_F(DropDown, AListLongerThanItShowsHasAScrollBar)
{
    ShowActive();
    for (TComboBox* combo : {form->kind, form->ComboBox1}) {
        SCOPED_TRACE(combo->Name().c_str());
        auto* box = static_cast<QComboBox*>(combo->Widget());
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = box->isEditable();
        const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        Click(box, arrow.center());
        const QAbstractItemView* view = box->view();
        ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }, 10s)) << "the click on the arrow opened no list";
        WaitUntil([] { return false; }, 300ms);

        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        ASSERT_GT(view->visualRect(last).top(), view->viewport()->height()) << "the list shows all its rows";
        const QScrollBar* bar = view->verticalScrollBar();
        EXPECT_TRUE(bar->isVisible()) << "no scroll bar beside the rows";
        EXPECT_GT(bar->maximum(), 0);
        desktop->Run("xdotool key Escape");
        ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, 10s)) << "Esc left the list open";
    }
}

}  // namespace
