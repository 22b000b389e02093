#pragma once

// The camera as scripts and the command line write it: a JSON object with any of position,
// target and up ([x, y, z]), projection ("perspective" or "orthographic"), fieldWidth and
// fieldHeight (the size seen at the target).

#include "platform/base/Result.h"
#include "platform/view/CameraChange.h"

#include <string>

namespace dorv::pluginhost {

// The parts given, or an error naming the part that is wrong (an unknown name, a value of
// another kind, a value no camera takes: see CheckCameraParts); whether the parts make a camera
// together is for the view to say (ApplyCameraChange).
Result<view::CameraChange> ParseCameraJson(const std::string& text);

// The camera as ParseCameraJson reads it, each number as short as it is exact in single
// precision: {"position": [5.2, 4.05, -9], ...}.
std::string CameraJson(const scenedb::Camera& camera);

// A single-precision number as the double of its shortest exact decimal (5.2f gives 5.2).
double ShortestDouble(float value);

// "[0.31, 0.52, -0.2]", as a script writes it.
std::string PointText(const scenedb::Point& point);

} // namespace dorv::pluginhost
