#pragma once

// The user's own models in the view: each mesh of a file a shell in a segment of its own under
// the view's model, with a render id {model number, mesh index} and a name from the file's
// base name and the mesh's node path.
//
//   "model"
//     "file 1"        no edges; one model file, numbered by the loads (never reused); its
//                     render ids start at 4 (the built-in solids are 1 to 3)
//       "mesh 1"      face colour from the material; a shell: render id {4, 1},
//                     name "car.glb/wheel/front left" ("... #2" for a second mesh of a node)

#include "platform/model/ModelData.h"
#include "platform/view/Bounds.h"
#include "platform/view/Entity.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::view {

enum class UpAxis { FromFile, Y, Z };

// Whether a file's points are turned so that its z axis points up: the format's convention
// (STL, PLY, 3MF and a few more are z-up; glTF, OBJ, COLLADA and the rest y-up), what the file
// itself declares, or the override.
bool ZUp(const std::string& file, model::DeclaredUp declared, UpAxis override);

// Names for the meshes of a file: base name and node path, "#2", "#3" for further meshes of
// one node, and a number again where a name is taken in the view (names compare without regard
// to ASCII case).
std::vector<std::string> MeshNames(const std::string& baseName, const model::ModelData& model,
                                   const std::vector<Entity>& taken);

// Builds the file's segment ("file <load>") in the open segment, its render ids {number, mesh};
// its entities and segment, or none with error set and nothing left behind.
std::vector<Entity> BuildLoadedModel(const model::ModelData& model, const std::string& baseName,
                                     std::uint64_t number, int load, bool zUp,
                                     const std::vector<Entity>& taken, Bounds& bounds,
                                     std::int64_t& segment, std::string& error);

} // namespace dorv::view
