// Buttons: the speed button (flat, with a picture of up to two states) and
// the bitmap button.
#pragma once

#include "platform/vcl/controls.h"

#include <string>

// A button that shows a picture beside its caption. Its Glyph holds
// NumGlyphs images side by side: the first for the normal state, the second
// (when there is one) for the disabled state. The picture's bottom-left
// pixel colour is transparent.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);

    void SetFlat(bool flat);
    void SetGlyphData(const std::string& bytes);
    Integer NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(Integer count);

protected:
    void SetTextValue(const String& text) override;

private:
    void GlyphChanged();

    std::string glyph_;
    Integer numGlyphs_ = 1;
};

class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* owner);

protected:
    void SetTextValue(const String& text) override;
};
