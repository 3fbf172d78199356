// The 25 categories of the category box and the values that two engines'
// forms expect for each: Yahoo's directory path and space id, Goyoyo's
// database code and breadcrumb.
#pragma once

#include "platform/vcl/system.h"

#include <array>

enum class CategoryColumn { category, spaceid, dbs, msg_path };

// One category; texts are UTF-8, as written here.
struct CategoryRow {
    const char* text;  // the item of the category box, the lookup key
    const char* category;
    const char* spaceid;
    const char* dbs;
    const char* msg_path;
};

extern const std::array<CategoryRow, 25> CategoryMap;

// The column's value of the category whose text is exactly `key` (code page
// 936 bytes); empty when no category has that text.
String CategoryLookup(const String& key, CategoryColumn column);
