#pragma once

// The user's own models in the view: each face of a file's triangle meshes (FaceSplit.h), and
// each of its point and line meshes, is an entity with a segment of its own under the view's
// model, a render id {file number, n} (n counting the file's entities from 1, mesh after mesh)
// and a name from the file's base name and the mesh's node path.
//
//   "model"
//     "file 1"        one model file, numbered by the loads (never reused): no edges, its
//                     images (not drawn) and their textures ("dorv_file1_image1", uv
//                     parameters), "point size"; its render ids start at 4 (the built-in
//                     solids are 1 to 3)
//       "mesh 1"      the material's look: face colour or texture, transmission for its
//                     opacity, "transparency" (blend) or "alpha cutoff" (mask); for point and
//                     line meshes the marker and line colour and the geometry itself
//         "face 1"    a shell of the face's triangles: render id {4, 1},
//                     name "car.glb/wheel/front left/face 1"
//
// A point mesh is a shell without faces in its mesh segment ("car.ply/points"); a line mesh a
// disjoint polyline there ("plan.obj/walls/lines"). An entity's triangles are the shell in its
// segment: what picking and bounds read.

#include "platform/base/Result.h"
#include "platform/model/ModelData.h"
#include "platform/view/Bounds.h"
#include "platform/view/Entity.h"
#include "platform/view/ModelState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::view {

// Whether a file's points are turned so that its z axis points up: the format's convention
// (STL, PLY, 3MF and a few more are z-up; glTF, OBJ, COLLADA and the rest y-up), what the file
// itself declares, or the override.
bool ZUp(const std::string& file, model::DeclaredUp declared, UpAxis override);

// Names for the entities of a file, mesh by mesh: base name and node path, "#2", "#3" for
// further meshes of one node, and a number again where a name is taken in the view (names
// compare without regard to ASCII case); then "/face N" for each face of a triangle mesh,
// "/points" or "/lines" for the others.
std::vector<std::vector<std::string>> EntityNames(const std::string& baseName,
                                                  const model::ModelData& model,
                                                  const std::vector<Entity>& taken);

struct BuildOptions {
    std::uint64_t number = 4; // the file's model number
    int load = 1;             // its segment's number
    bool zUp = false;
    float pointSize = 3; // pixels
};

struct BuiltModel {
    std::vector<Entity> entities; // at least one
    Bounds bounds;
    std::int64_t segment = 0;
};

// Builds the file's segment ("file <load>") in the open segment, taking the model's geometry;
// its entities, extent and segment, or an error with nothing left behind.
Result<BuiltModel> BuildLoadedModel(model::ModelData& model, const std::string& baseName,
                                    const BuildOptions& options, const std::vector<Entity>& taken);

} // namespace dorv::view
