#pragma once

// The mouse camera of the window: orbit, pan, zoom and fit on the view's picture-segment
// camera, so that pictures rendered afterwards (Host.render, --png) show the same viewpoint.

#include "platform/hoops/Scene.h"
#include "platform/view/Entity.h"

#include <vector>

namespace dorv::pluginhost {

struct Box3 {
    scenedb::Point min{1e30f, 1e30f, 1e30f};
    scenedb::Point max{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return min.x > max.x; }
    scenedb::Point Centre() const;
    void Add(scenedb::Point p);
};

// Radians the camera turns per pixel of an orbit drag.
constexpr float kOrbitPerPixel = 0.01f;

// Turns eye, target and up about centre: dx about the world's y axis, dy about the camera's
// right axis (a drag down looks from above). The pitch stops short of the poles.
scenedb::Camera Orbit(const scenedb::Camera& camera, scenedb::Point centre, float dx, float dy);
// Moves eye and target so that the point under the cursor follows a drag of dx, dy pixels
// (x right, y down) in a view of viewHeight pixels.
scenedb::Camera Pan(const scenedb::Camera& camera, float dx, float dy, int viewHeight);
// Wheel steps: positive zooms in (the field shrinks by 10 % a step).
scenedb::Camera Zoom(const scenedb::Camera& camera, float steps);
// Looks at the box's centre from the same direction with the box filling the view's height
// (aspect: width / height of the view).
scenedb::Camera Fit(const scenedb::Camera& camera, const Box3& box, float aspect);

// The model's extent: every point of the entities' polygons and shells.
Box3 EntityBounds(const std::vector<view::Entity>& entities);

// The picture segment's own camera; false when it has none.
bool ReadCamera(scenedb::Key picture, scenedb::Camera& camera);
// Sets the camera on the picture segment through the graphics calls.
void WriteCamera(scenedb::Key picture, const scenedb::Camera& camera);

} // namespace dorv::pluginhost
