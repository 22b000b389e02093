#pragma once

// The scene's world is left-handed: from the default camera at (0, 0, -5), x points right, y up
// and z into the picture. Model files (glTF, OBJ, STL, ...) are right-handed, and look at their
// front from +z. A file's point (x, y, z) is (x, y, -z) here: the file's front then faces the
// default camera, and nothing shows mirrored. The mirror is its own inverse (export uses it
// too). A face keeps its vertex order: the left-hand rule that orients faces here gives the
// side the right-hand rule gave in the file, so the normal of Newell's formula (PolygonNormal)
// points into a face's solid here and out of it in the file.

#include "platform/hoops/Scene.h"

namespace dorv::scenedb {

inline Point FromRightHanded(Point p) {
    return {p.x, p.y, -p.z};
}
inline Point ToRightHanded(Point p) {
    return FromRightHanded(p);
}

} // namespace dorv::scenedb
