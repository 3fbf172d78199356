// Panels, bevels and pictures.
#pragma once

#include "platform/vcl/controls.h"
#include "platform/vcl/graphics.h"

#include <string>

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

// A container with an optional caption in its middle and bevelled edges.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    void SetBevelOuter(TBevelCut bevel);
    void SetBevelInner(TBevelCut bevel);
    // Inside the bevels.
    TRect ClientRect() const override;

protected:
    void SetTextValue(const String& text) override;

private:
    void BevelsChanged();

    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
};

// A line or a frame drawn in the window's 3-D colours.
class TBevel : public TControl {
public:
    explicit TBevel(TComponent* owner);

    void SetShape(TBevelShape shape);
    void SetStyle(TBevelStyle style);
    TBevelShape Shape() const { return shape_; }
    TBevelStyle Style() const { return style_; }

private:
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

// A picture shown at its own size from the top left corner; AutoSize makes
// the control as large as the picture.
class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    TPicture* Picture() { return &picture_; }
    void SetPictureData(const std::string& bytes) { picture_.LoadFromData(bytes); }
    void SetAutoSize(bool autoSize);

private:
    void PictureChanged(TObject* sender);

    TPicture picture_;
    bool autoSize_ = false;
};
