#pragma once

// Where a texture lands on a face without texture coordinates of its own: the face's points in
// the plane the face most faces, either in world units ("world" parameters: one repeat of the
// image per unit) or stretched over the face's extent. The renderer draws with these, and the
// glTF export writes them, so that both show the same.

#include "platform/hoops/Scene.h"

namespace dorv::render {

struct TextureCoordinate {
    float s = 0;
    float t = 0;
};

// The extent that stretched parameters span: the lowest corner and the size of the points'
// box (a face's, or a whole shell's).
struct TextureExtent {
    scenedb::Point low;
    scenedb::Point size;
};
TextureExtent ExtentOf(const scenedb::Point* points, std::size_t count);

// The coordinate of point p of a face with the given normal.
TextureCoordinate FaceTextureCoordinate(scenedb::Point normal, bool worldParameters,
                                        scenedb::Point p, const TextureExtent& extent);

} // namespace dorv::render
