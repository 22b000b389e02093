#pragma once

// One mesh of the import library's scene as the host takes it: points in the node's
// transform, vertices joined where all they carry is equal (meshoptimizer's remap, in place of
// the library's own joining), triangles with a point that is not a finite number dropped, and a
// triangle mesh cut into faces (FaceSplit.h), each a part with its own vertices.

#include "platform/model/ModelData.h"

#include <assimp/mesh.h>

#include <cstdint>

namespace dorv::model {

struct ConvertOptions {
    double creaseDegrees = 30;
    int uvChannel = -1; // the texture coordinates to keep, -1: none
};

// False when nothing of the mesh remains. dropped counts the triangles (or segments, points)
// left out for points that are not finite numbers.
bool ConvertMesh(const aiMesh& mesh, const aiMatrix4x4& transform, const ConvertOptions& options,
                 MeshData& out, std::uint64_t& dropped);

} // namespace dorv::model
