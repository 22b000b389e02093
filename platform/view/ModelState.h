#pragma once

// What the view knows of its model beside the scene database: the faces scripts address, the
// bounds the camera fits, the numbers the next load takes and where each loaded file came from.
// A saved scene keeps it, and undo puts it back.

#include "platform/hoops/Scene.h"
#include "platform/view/Bounds.h"
#include "platform/view/Entity.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorv::view {

enum class UpAxis { FromFile, Y, Z };

// One model file in the view, as it was loaded.
struct ModelSource {
    std::string file;             // absolute path
    UpAxis up = UpAxis::FromFile; // as the load was told
    std::uint64_t number = 0;     // first part of its render ids
    int load = 0;                 // its segment is "file <load>" under the model
    std::int64_t segment = 0;     // key of that segment
    std::uint64_t size = 0;       // of the file when it was loaded
    std::int64_t modified = 0;    // its modification time then, in nanoseconds
    double creaseDegrees = 30;    // how its meshes were cut into faces
    float pointSize = 3;          // of its point clouds, pixels
};

struct ModelState {
    std::int64_t modelSegment = 0; // "dorvlights/model" under the picture
    std::vector<Entity> entities;
    Bounds bounds;
    std::uint64_t nextModel = 4;
    int loads = 0;
    std::vector<ModelSource> sources;
    std::optional<scenedb::Camera> home; // the camera the last load fitted
    bool edges = false;                  // the feature edges shown
};

// Told by the view before its model state changes (a load, the edges shown), and of every camera
// it puts in place (Host.camera, a fit, a standard view; not the window's drag as it goes).
class ViewObserver {
public:
    virtual ~ViewObserver() = default;
    virtual void ModelChanging(const ModelState& before) = 0;
    virtual void CameraChanged(const scenedb::Camera& camera) = 0;
};

// Size and modification time of a file; false when it cannot be looked at.
bool FileStamp(const std::string& file, std::uint64_t& size, std::int64_t& modified);

} // namespace dorv::view
