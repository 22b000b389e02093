#pragma once

// The text metafile (docs/metafile.md): a segment with its attributes, textures, geometry and
// subsegments, readable back into any segment.

#include "platform/hoops/Database.h"

#include <functional>
#include <string>

namespace dorv::hoops {

// The metafile text of a segment and everything below it.
std::string WriteMetafileText(const Segment& segment);
// Parses text and, once it has all been read, merges it into the segment that target gives
// (null: fail). On failure nothing changes and error says where and why.
bool ReadMetafileText(Database& db, const std::string& text,
                      const std::function<Segment*(std::string& error)>& target,
                      std::string& error);
// A readable dump of the whole database (both top segments) with keys, for --dump-scene.
std::string DumpScene(Database& db);

} // namespace dorv::hoops
