// Common controls: the page control with its tab sheets, the status bar.
#pragma once

#include "platform/vcl/controls.h"

#include <vector>

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pageControl);
    void SetParentComponent(TComponent* parent) override;
    Integer PageIndex() const;

protected:
    void SetTextValue(const String& text) override;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    Integer PageCount() const { return static_cast<Integer>(pages_.size()); }
    TTabSheet* Pages(Integer index) const;
    TTabSheet* ActivePage() const { return active_; }
    void SetActivePage(TTabSheet* page);
    // -1 when no page is active.
    Integer ActivePageIndex() const;
    void SetActivePageIndex(Integer index);

    // Places the pages in the area under the tabs.
    void Realign() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void CaptionChanged(TTabSheet* page);
    void ShowActive();

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
};

class TStatusBar;

class TStatusPanel : public TCollectionItem {
public:
    explicit TStatusPanel(TCollection* collection);

    const String& Text() const { return text_; }
    void SetText(const String& text);
    Integer Width() const { return width_; }
    void SetWidth(Integer width);

private:
    void Changed();

    String text_;
    Integer width_ = 50;
};

class TStatusPanels : public TCollection {
public:
    explicit TStatusPanels(TStatusBar* statusBar);

    TStatusBar* StatusBar() const { return statusBar_; }
    TStatusPanel* Items(Integer index) const { return static_cast<TStatusPanel*>(GetItem(index)); }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }

private:
    TStatusBar* statusBar_;
};

// A bar along the bottom of a window with panels of text side by side; the
// last panel reaches to the right edge.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    TStatusPanels* Panels() { return &panels_; }
    // True: one text over the whole bar instead of the panels.
    void SetSimplePanel(bool simple);
    bool SimplePanel() const { return simplePanel_; }
    const String& SimpleText() const { return simpleText_; }
    void SetSimpleText(const String& text);

private:
    TStatusPanels panels_;
    bool simplePanel_ = false;
    String simpleText_;
};
