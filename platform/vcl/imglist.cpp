/*
 * Stores owned copies of icons, so later changes to the caller's icon leave the list as it is; a
 * null icon is stored as an empty one.
 */
#include "platform/vcl/imglist.h"

Integer TImageList::AddIcon(TIcon* Image)
{
    auto copy = std::make_unique<TIcon>();
    copy->Assign(Image);
    images_.push_back(std::move(copy));
    return Count() - 1;
}

void TImageList::GetIcon(Integer Index, TIcon* Image) const
{
    if (Index >= 0 && Index < Count() && Image)
        Image->Assign(images_[static_cast<std::size_t>(Index)].get());
}
