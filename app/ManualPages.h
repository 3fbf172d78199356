// The pages that the manual engine box opens in the browser control: one
// fixed address per row of the box, in the order of its items. The rows'
// captions are the box's items in the layout; only the row number links a
// caption to its page.
#pragma once

#include <array>

constexpr int ManualPageCount = 24;

extern const std::array<const char*, ManualPageCount> ManualPages;
