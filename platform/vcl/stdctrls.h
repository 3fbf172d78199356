// Standard controls: labels, edit boxes, drop-down boxes, memos, group boxes.
#pragma once

#include "platform/vcl/controls.h"

#include <memory>

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wordWrap);
    void SetTransparent(bool transparent);

protected:
    TLabel(TComponent* owner, QWidget* widget);
    void SetTextValue(const String& text) override;
    void AdjustSize() override;

private:
    bool autoSize_ = true;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);
    void SetReadOnly(bool readOnly);

protected:
    String GetText() const override;
    void SetTextValue(const String& text) override;
};

// An editable drop-down list (csDropDown): typing into the edit field
// leaves no row chosen.
class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TStrings* Items() { return items_.get(); }
    // -1 when no row is chosen.
    Integer ItemIndex() const { return itemIndex_; }
    // A row outside the list chooses none and empties the text.
    void SetItemIndex(Integer index);
    void SetStyle(TComboBoxStyle style);
    void SetDropDownCount(Integer count);

protected:
    String GetText() const override;
    void SetTextValue(const String& text) override;

private:
    friend class ComboItems;
    std::unique_ptr<TStrings> items_;
    Integer itemIndex_ = -1;
    // The edit field that SetStyle made to behave as a Windows one.
    const QObject* preparedEdit_ = nullptr;
};

// A multi-line edit box. MaxLength counts code page 936 bytes, a line break
// two, and binds only what the user types or pastes; text that the program
// sets is taken whole.
class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    // The lines; their Text is the memo's text exactly.
    TStrings* Lines() { return lines_.get(); }
    Integer MaxLength() const { return maxLength_; }
    void SetMaxLength(Integer length);
    void SetWordWrap(bool wordWrap);
    void SetScrollBars(TScrollStyle scrollBars);
    void SetReadOnly(bool readOnly);

protected:
    // Line breaks are CR LF; any line end set reads as one.
    String GetText() const override;
    void SetTextValue(const String& text) override;

private:
    std::unique_ptr<TStrings> lines_;
    Integer maxLength_ = 0;
};

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);

protected:
    void SetTextValue(const String& text) override;
};
