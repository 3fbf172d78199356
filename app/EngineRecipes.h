// How the site's details reach each of the six automatic engines: one recipe
// per row of the engine list, and the file that keeps each engine's reply.
#pragma once

#include "app/CategoryMap.h"
#include "platform/vcl/system.h"

#include <array>
#include <vector>

enum class Transport { FormPost, Get };

// Where a form field's value comes from when the field is added.
enum class ValueSource { SiteTitle, SiteAddress, Email, ContactName, Description, Fixed, Empty, Category };

struct RecipeField {
    const char* name;
    ValueSource source;
    const char* fixed = "";  // UTF-8; for ValueSource::Fixed
    CategoryColumn column = CategoryColumn::category;  // for ValueSource::Category
};

struct EngineRecipe {
    Transport transport;
    const char* host;  // bare host name
    const char* path;
    std::vector<RecipeField> fields;  // form posts only, in request order
};

constexpr int EngineCount = 6;

extern const std::array<EngineRecipe, EngineCount> EngineRecipes;

// One reply file per engine, in the current directory.
extern const std::array<const char*, EngineCount> ReplyFiles;

// The engine served by a GET instead of a form post.
constexpr int GoogleEngine = 3;

// The address of that GET for the given site address: its bytes 8 to 262
// go into the query unencoded, after the scheme the query already holds.
String GoogleAddress(const String& website);
