/*
 * Implements the page control, its tab sheets and the status bar over Qt widgets. A TTabSheet
 * joins a TPageControl through SetPageControl, which the layout reader also reaches through
 * SetParentComponent; the control then appends the sheet to pages_ and adds a tab, so positions in
 * pages_ and in the tab bar stay in step. ShowActive shows only the active sheet and moves the tab
 * bar to it without re-entering the tab signal handler. A sheet and its control each drop their
 * link to the other when destroyed. The status bar paints either one simple panel or its
 * collection of panels, and a change to a panel repaints the bar.
 */
#include "platform/vcl/comctrls.h"

#include "platform/vcl/layout.h"
#include "platform/vcl/qt_text.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace {

// The page control's widget: the tabs along the top, a frame round the pages.
class PageControlWidget : public QWidget {
public:
    PageControlWidget() : tabs(new QTabBar(this))
    {
        // With the tab bar's own base line turned off, the frame drawn in paintEvent gives the
        // border, and tabs keep their natural width instead of stretching across.
        tabs->setDrawBase(false);
        tabs->setExpanding(false);
    }

    // The tab strip is never shorter than the font height plus 8, even when the tab bar asks for
    // less.
    int TabHeight() const { return std::max(tabs->sizeHint().height(), fontMetrics().height() + 8); }

    QTabBar* tabs;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        // The frame starts one pixel above the bottom of the tab strip, so the tabs sit on its top
        // edge.
        option.rect = rect().adjusted(0, TabHeight() - 1, 0, 0);
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }
};

PageControlWidget* PagesWidget(const TPageControl* control)
{
    return static_cast<PageControlWidget*>(control->Widget());
}

// Sunken panels side by side, the last one to the right edge.
class StatusBarWidget : public QWidget {
public:
    explicit StatusBarWidget(TStatusBar* bar) : bar_(bar) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (bar_->SimplePanel()) {
            DrawPanel(painter, rect().adjusted(0, 2, -1, -1), bar_->SimpleText());
            return;
        }
        TStatusPanels* panels = bar_->Panels();
        int left = 0;
        for (Integer i = 0; i < panels->Count(); ++i) {
            TStatusPanel* panel = panels->Items(i);
            const bool last = i == panels->Count() - 1;
            // The last panel runs to the right edge whatever its Width. For example, with widths
            // 50 and 80 and a 200-pixel bar holding three panels, the boxes span x 0 to 47, 50 to
            // 127 and 130 to 197.
            const int right = last ? width() - 1 : left + panel->Width() - 1;
            DrawPanel(painter, QRect(QPoint(left, 2), QPoint(right - 2, height() - 1)), panel->Text());
            left += panel->Width();
        }
    }

private:
    void DrawPanel(QPainter& painter, const QRect& area, const String& text)
    {
        // Dark on the top and left and Light on the bottom and right give the sunken look.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(area.topLeft(), area.topRight());
        painter.drawLine(area.topLeft(), area.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(area.bottomLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomRight());
        painter.setPen(palette().color(QPalette::WindowText));
        // The text is inset 3 pixels from the left and drawn on one line, centred vertically.
        painter.drawText(area.adjusted(3, 1, -2, -1), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         ToQString(text));
    }

    TStatusBar* bar_;
};

} // namespace

// ----------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner, new QWidget) {}

TTabSheet::~TTabSheet()
{
    // Leaving the control takes this sheet out of its pages_, so the list keeps no pointer to a
    // freed sheet.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pageControl)
{
    if (pageControl == pageControl_)
        return;
    // The sheet leaves its old control before it is reparented and joins the new one after; moving
    // it to the control it already has does nothing.
    if (pageControl_)
        pageControl_->RemovePage(this);
    SetParent(pageControl);
    pageControl_ = pageControl;
    if (pageControl_)
        pageControl_->InsertPage(this);
}

void TTabSheet::SetParentComponent(TComponent* parent)
{
    // In a layout, a sheet inside a page control joins it as a page; any other enclosing object
    // becomes its parent control as usual.
    if (auto* pageControl = dynamic_cast<TPageControl*>(parent))
        SetPageControl(pageControl);
    else
        TWinControl::SetParentComponent(parent);
}

Integer TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<Integer>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTextValue(const String& text)
{
    TWinControl::SetTextValue(text);
    // Keeps the tab's text in step with the sheet's caption.
    if (pageControl_)
        pageControl_->CaptionChanged(this);
}

// -------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner, new PageControlWidget)
{
    QTabBar* tabs = PagesWidget(this)->tabs;
    // Because the tab bar is the context object, the connection ends with the tab bar. An index
    // outside pages_, such as the -1 sent when no tab is current, or the page already active, is
    // ignored.
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) {
        if (index >= 0 && index < PageCount() && pages_[static_cast<std::size_t>(index)] != active_) {
            active_ = pages_[static_cast<std::size_t>(index)];
            ShowActive();
        }
    });
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl()
{
    // Clearing each sheet's back link stops a sheet destroyed later from calling RemovePage on
    // this control.
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
}

TTabSheet* TPageControl::Pages(Integer index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError(index);
    return pages_[static_cast<std::size_t>(index)];
}

Integer TPageControl::ActivePageIndex() const
{
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(Integer index)
{
    // An index outside the list leaves no page active and hides every sheet.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // A sheet that belongs to another control is ignored; nullptr is accepted and deactivates all
    // pages.
    if (page && page->pageControl_ != this)
        return;
    active_ = page;
    ShowActive();
}

void TPageControl::InsertPage(TTabSheet* page)
{
    pages_.push_back(page);
    if (PageControlWidget* widget = PagesWidget(this))
        widget->tabs->addTab(ToQString(page->Caption()));
    // The first page added becomes the active one.
    if (!active_)
        active_ = page;
    Realign();
    ShowActive();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end())
        return;
    const int index = static_cast<int>(found - pages_.begin());
    pages_.erase(found);
    if (active_ == page)
        active_ = pages_.empty() ? nullptr : pages_[std::min<std::size_t>(static_cast<std::size_t>(index), pages_.size() - 1)];
    if (PageControlWidget* widget = PagesWidget(this))
        widget->tabs->removeTab(index);
    ShowActive();
}

void TPageControl::CaptionChanged(TTabSheet* page)
{
    if (PageControlWidget* widget = PagesWidget(this))
        widget->tabs->setTabText(page->PageIndex(), ToQString(page->Caption()));
    Realign();
}

void TPageControl::ShowActive()
{
    for (TTabSheet* page : pages_)
        if (page->Widget())
            page->Widget()->setVisible(page == active_);
    if (PageControlWidget* widget = PagesWidget(this)) {
        // The blocker keeps this change of tab from reaching the currentChanged handler set up in
        // the constructor.
        const QSignalBlocker quiet(widget->tabs);
        widget->tabs->setCurrentIndex(active_ ? active_->PageIndex() : -1);
    }
}

void TPageControl::Realign()
{
    TWinControl::Realign();
    PageControlWidget* widget = PagesWidget(this);
    if (!widget)
        return;
    const int tabHeight = widget->TabHeight();
    // For example, a 289 by 193 control with a 24-pixel tab strip puts each sheet at (4, 28),
    // sized 281 by 161; sizes never go below zero.
    widget->tabs->setGeometry(2, 0, std::max(0, Width() - 4), tabHeight);
    for (TTabSheet* page : pages_)
        page->SetBounds(4, tabHeight + 4, std::max(0, Width() - 8), std::max(0, Height() - tabHeight - 8));
}

// -------------------------------------------------------------- status panels

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const String& text)
{
    text_ = text;
    Changed();
}

void TStatusPanel::SetWidth(Integer width)
{
    width_ = width;
    Changed();
}

void TStatusPanel::Changed()
{
    // Only a panel held in a TStatusPanels triggers a repaint; a panel in no collection changes
    // without repainting anything.
    if (auto* panels = dynamic_cast<TStatusPanels*>(Collection()))
        panels->StatusBar()->Invalidate();
}

TStatusPanels::TStatusPanels(TStatusBar* statusBar) : TCollection(MakeCollectionItem<TStatusPanel>), statusBar_(statusBar) {}

// ---------------------------------------------------------------- TStatusBar

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner, new StatusBarWidget(this)), panels_(this)
{
    SetBounds(0, 0, 185, 19);
    // Docks the bar along the bottom of its parent by default.
    SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool simple)
{
    simplePanel_ = simple;
    Invalidate();
}

void TStatusBar::SetSimpleText(const String& text)
{
    simpleText_ = text;
    Invalidate();
}

// ------------------------------------------------------------ the layout names

namespace {

// The && chain runs each registration in turn; Reference lets the layout name the active sheet,
// and Items publishes the panel collection.
const bool registered =
    Publish<TTabSheet>("TTabSheet", "TWinControl").Property("Caption", &TControl::SetCaption).Done()
    && Publish<TPageControl>("TPageControl", "TWinControl")
           .Reference("ActivePage", &TPageControl::SetActivePage)
           .Done()
    && Publish<TStatusPanel>("TStatusPanel", "TCollectionItem")
           .Property("Text", &TStatusPanel::SetText)
           .Property("Width", &TStatusPanel::SetWidth)
           .Done()
    && Publish<TStatusBar>("TStatusBar", "TWinControl")
           .Items("Panels", &TStatusBar::Panels)
           .Property("SimplePanel", &TStatusBar::SetSimplePanel)
           .Property("SimpleText", &TStatusBar::SetSimpleText)
           .Done();

} // namespace
