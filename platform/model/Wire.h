#pragma once

// The compact binary form in which the importing process hands a model back: a header, the
// meshes one after the other, a trailer. Numbers are in the machine's byte order (both ends
// run on the same machine).
//
//   "DORVMDL1"  u32 declared up  u32 mesh count
//   per mesh:   u32 name length, name bytes
//               u32 vertex count  u32 triangle count  u32 flags (1 normals, 2 colours)
//               f32 diffuse r g b
//               f32 x y z per vertex; normals, colours likewise when flagged
//               u32 three indices per triangle
//   u32 warning count, per warning: u32 length, bytes
//   "END!"

#include "platform/model/ModelData.h"

#include <string>
#include <string_view>

namespace dorv::model {

constexpr std::size_t kMaxNodeName = 4096;
constexpr std::size_t kMaxWarnings = 64;
constexpr std::size_t kMaxWarning = 4096;

std::string Encode(const ModelData& model);

// Checks everything before it keeps anything: counts against the limits and against the
// bytes there are, finite numbers, indices in range. False with the reason otherwise.
bool Decode(std::string_view bytes, const ImportLimits& limits, ModelData& model,
            std::string& error);

} // namespace dorv::model
