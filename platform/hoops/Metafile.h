#pragma once

// The text metafile (docs/metafile.md): a segment with its attributes, textures, geometry and
// subsegments, readable back into any segment.

#include "platform/hoops/Database.h"

#include <functional>
#include <string>
#include <vector>

namespace dorv::scenedb {

// The metafile text of a segment and everything below it.
std::string WriteMetafileText(const Segment& segment);
// Parses text and, once it has all been read, merges it into the segment that target gives
// (null: fail); target is told the segments the file includes, to refuse cycles. On failure
// nothing changes and error says where and why.
using MetafileTarget =
    std::function<Segment*(const std::vector<Key>& includes, std::string& error)>;
bool ReadMetafileText(Database& db, const std::string& text, const MetafileTarget& target,
                      std::string& error);
// A readable dump of the whole database (both top segments) with keys, for --dump-scene.
std::string DumpScene(Database& db);

} // namespace dorv::scenedb
