#pragma once

// Changes to the view's camera as scripts and the command line give them, checked before they
// reach the picture segment, and the camera that fits a box.

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"
#include "platform/view/Bounds.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace dorv::view {

// Any of the camera's parts; what is not given stays as it is.
struct CameraChange {
    std::optional<std::array<double, 3>> position;
    std::optional<std::array<double, 3>> target;
    std::optional<std::array<double, 3>> up;
    std::optional<std::string> projection; // "perspective" or "orthographic"
    std::optional<double> fieldWidth;
    std::optional<double> fieldHeight;
};

// Coordinates and field sizes the view takes, in absolute value.
inline constexpr double kMaxCameraCoordinate = 1e15;

// The checks of each part on its own (header only, for the command line): coordinates finite
// and within kMaxCameraCoordinate, fields above 0, a projection the view has. An error naming
// the part.
inline Result<void> CheckCameraParts(const CameraChange& change) {
    const auto usable = [](double value) {
        return std::isfinite(value) && std::fabs(value) <= kMaxCameraCoordinate;
    };
    for (const auto& [point, name] :
         {std::pair{&change.position, "position"}, {&change.target, "target"}, {&change.up, "up"}})
        if (*point)
            for (double value : **point)
                if (!usable(value))
                    return Error(
                        std::string(name) +
                        " has a coordinate that is not a finite number within 1e15 of zero");
    if (change.projection && *change.projection != "perspective" &&
        *change.projection != "orthographic")
        return Error("projection is \"perspective\" or \"orthographic\", not \"" +
                     *change.projection + "\"");
    for (const auto& [field, name] :
         {std::pair{&change.fieldWidth, "fieldWidth"}, {&change.fieldHeight, "fieldHeight"}})
        if (*field && !(usable(**field) && **field > 0))
            return Error(std::string(name) + " is a size above 0 (and at most 1e15)");
    return {};
}

// The camera with the change applied, for a view of aspect width / height: the field keeps
// the view's aspect (one side given: the other follows; both given: the field grows on one
// side until it has the aspect, so that both are seen). An error naming the part for a change
// that gives no usable camera (an eye at its target, an up along the view, a field of no size,
// a coordinate that is not finite or beyond kMaxCameraCoordinate).
Result<scenedb::Camera> ApplyCameraChange(const scenedb::Camera& current,
                                          const CameraChange& change, double aspect);

// The built-in model's first view: the eye relative to its target, and the height of view.
// A perspective fit keeps its distance per height of view (an angle of view of about 30
// degrees).
inline constexpr double kFirstEye[3] = {5.2, 4.05, -9.0};
inline constexpr double kFirstFieldHeight = 6.0;

// Looks at the box's centre along back (from the target towards the eye, unit length) with up,
// the field grown until every corner of the box projects inside it with a margin; keeps the
// camera's projection. An empty box leaves the camera as it is.
scenedb::Camera FitCamera(const scenedb::Camera& camera, const Bounds& box, const float back[3],
                          const float up[3], double aspect);

} // namespace dorv::view
