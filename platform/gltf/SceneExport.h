#pragma once

// The view's model as it looks, written as a glTF 2.0 file: what the renderer would draw under
// the picture segment (faces, shells, lines and points with their colours, the applied textures
// with coordinates that place them as the renderer does, vertex colours), one node and mesh for
// each entity and for each other segment that draws something, the camera, and the notes as
// nodes at their anchors with their text in "extras" and their pointer lines as lines. What the
// view objects draw ("ViewObjects": overlays, the notes' own drawing) stays out.
//
//   SceneToExport scene{view.GetPictureKey(), 800, 600, entities, notes};
//   const Result<ExportSummary> written = ExportScene(scene, "scene.glb");

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dorv::gltf {

// A named part of the model: the segment whose drawing is exported under the name.
struct ExportEntity {
    std::string name;
    scenedb::Key segment = 0;
};

struct ExportNote {
    std::string name;
    std::string text; // UTF-8
    scenedb::Point anchor;
    bool pointer = false;
    scenedb::Point pointTo; // where the pointer line ends, when there is one
    scenedb::Rgb color;
};

struct SceneToExport {
    scenedb::Key picture = 0;
    int width = 800; // the view's size: the camera's aspect
    int height = 600;
    std::vector<ExportEntity> entities;
    std::vector<ExportNote> notes;
};

struct ExportSummary {
    std::size_t meshes = 0;
    std::size_t images = 0;
    std::size_t notes = 0;
};

// ".glb" writes the binary container, ".gltf" the text form with everything inside. A failure
// names the file and leaves it as it was.
Result<ExportSummary> ExportScene(const SceneToExport& scene, const std::string& path);

} // namespace dorv::gltf
