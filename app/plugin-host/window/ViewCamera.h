#pragma once

// The mouse camera of the window: orbit, pan and zoom on the view's picture-segment camera, so
// that pictures rendered afterwards (Host.render, --png) show the same viewpoint. Fitting,
// standard views and picking are the view's own (platform/view).

#include "platform/hoops/Scene.h"

namespace dorv::pluginhost {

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
// The picture segment's own camera; false when it has none.
bool ReadCamera(scenedb::Key picture, scenedb::Camera& camera);
// Sets the camera on the picture segment through the graphics calls.
void WriteCamera(scenedb::Key picture, const scenedb::Camera& camera);

} // namespace dorv::pluginhost
