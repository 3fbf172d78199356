// The published properties of the object model's own classes, the roots
// every other class's table inherits from.
#include "platform/vcl/layout.h"

namespace {

const bool registered = Publish<TPersistent>("TPersistent", "").Done()
    && Publish<TComponent>("TComponent", "TPersistent").Property("Tag", &TComponent::SetTag).Done()
    && Publish<TCollection>("TCollection", "TPersistent").Done()
    && Publish<TCollectionItem>("TCollectionItem", "TPersistent").Done();

} // namespace
