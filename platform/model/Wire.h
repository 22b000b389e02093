#pragma once

// The compact binary form in which the importing process hands a model back: a header, the
// meshes one after the other, the images, the warnings, a trailer. Numbers are in the machine's
// byte order (both ends run on the same machine).
//
//   "DORVMDL2"  u32 declared up  u32 mesh count
//   per mesh:   u32 name length, name bytes   u32 primitive (0 triangles, 1 lines, 2 points)
//               f32 colour r g b a  u32 alpha mode  f32 cut-off  i32 image
//               u32 part count
//     per part: u32 vertex count  u32 index count  u32 flags (1 normals, 2 colours, 4 uvs)
//               f32 x y z per vertex; normals, colours (r g b), uvs (u v) likewise when flagged
//               u32 indices
//   u32 image count, per image: u32 name length, name bytes, u32 width, u32 height, RGBA bytes
//   u32 warning count, per warning: u32 length, bytes
//   "END!"

#include "platform/base/Result.h"
#include "platform/model/ModelData.h"

#include <functional>
#include <string>
#include <string_view>

namespace dorv::model {

constexpr std::size_t kMaxNodeName = 4096;
constexpr std::size_t kMaxWarnings = 64;
constexpr std::size_t kMaxWarning = 4096;
constexpr std::uint32_t kMaxImageSide = 8192;
constexpr std::uint64_t kMaxImageBytes = std::uint64_t(512) << 20; // all images of a file

// Writes the model through write (false from it ends the writing, and Encode returns false).
bool Encode(const ModelData& model, const std::function<bool(const void*, std::size_t)>& write);
std::string Encode(const ModelData& model);

// Checks everything before it keeps anything: counts against the limits and against the
// bytes there are, finite numbers, indices in range. The model, or the reason it is refused.
Result<ModelData> Decode(std::string_view bytes, const ImportLimits& limits);

} // namespace dorv::model
