#pragma once

// Filters of HC_Flush_Contents, HC_Show_Existence and the contents search: "everything",
// "geometry", "segments", "attributes", "textures", "includes" and the item types ("images",
// "text", "polygons", "polylines", "shells", "distant lights"), singular or plural.

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"

#include <set>
#include <string>
#include <string_view>

namespace dorv::scenedb {

struct ContentFilter {
    std::set<std::string> itemTypes; // TypeName words
    bool segments = false;
    bool attributes = false;
    bool textures = false;

    bool Matches(const Item& item) const { return itemTypes.count(TypeName(item.geometry)) != 0; }
};

Result<ContentFilter> ParseContentFilter(std::string_view text);

} // namespace dorv::scenedb
