#pragma once

// The text metafile (docs/metafile.md): a segment with its attributes, textures, geometry and
// subsegments, readable back into any segment.

#include "platform/hoops/Database.h"

#include <functional>
#include <string>
#include <vector>

namespace dorv::scenedb {

// The format's version that WriteMetafileText writes; the reader takes it and every earlier one.
inline constexpr int kMetafileVersion = 2;

// What a metafile leaves out of the tree it is written from.
struct MetafileOptions {
    // Segments not written, with everything below them.
    std::function<bool(const Segment&)> skip;
    // Segments written without their geometry (their attributes and subsegments are).
    std::function<bool(const Segment&)> withoutGeometry;
};

// The metafile text of a segment and everything below it.
std::string WriteMetafileText(const Segment& segment, const MetafileOptions& options = {});
// Parses text and, once it has all been read, merges it into the segment that target gives
// (or fails with target's error); target is told the segments the file includes, to refuse
// cycles. On failure nothing changes and the error says where and why.
using MetafileTarget = std::function<Result<Segment*>(const std::vector<Key>& includes)>;
Result<void> ReadMetafileText(Database& db, const std::string& text, const MetafileTarget& target);
// A readable dump of the whole database (both top segments) with keys, for --dump-scene.
std::string DumpScene(Database& db);

} // namespace dorv::scenedb
