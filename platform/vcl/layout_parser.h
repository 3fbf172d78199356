// Turns the layout text (format in layout.h) into a tree of objects and
// values, without creating anything. Syntax errors raise ELayoutError.
#pragma once

#include "platform/vcl/layout.h"

#include <string>
#include <vector>

struct TLayoutObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<TLayoutProperty> properties;
    std::vector<TLayoutObject> children;
};

TLayoutObject ParseLayout(const std::string& text);
