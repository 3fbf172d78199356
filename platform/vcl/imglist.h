// TImageList: a list of pictures of one component, each copied out as an icon.
#pragma once

#include "platform/vcl/classes.h"
#include "platform/vcl/graphics.h"

#include <memory>
#include <vector>

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}

    Integer Count() const { return static_cast<Integer>(images_.size()); }
    // Appends a copy of the icon's picture; returns its index.
    Integer AddIcon(TIcon* Image);
    // Copies image number `Index` into `Image`; an index the list does not
    // hold leaves `Image` as it was.
    void GetIcon(Integer Index, TIcon* Image) const;

private:
    std::vector<std::unique_ptr<TIcon>> images_;
};
