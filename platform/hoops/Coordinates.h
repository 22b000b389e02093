#pragma once

// Camera geometry shared by HC_Compute_Coordinates and the renderer. The world is left-handed
// as the library's is: right = up x forward, so the default camera (at z = -5 looking at the
// origin) sees x to the right and y up. The field maps onto the segment's window exactly (no
// correction for the window's aspect ratio).
//
// Local window coordinates: x and y from -1 to 1 across the window, y up; z is the distance
// in front of the target plane divided by the eye's distance from the target.

#include "platform/hoops/Scene.h"

namespace dorv::scenedb {

struct CameraFrame {
    Point eye;
    Point target;
    Point right;
    Point up;
    Point forward;
    float halfWidth = 1;
    float halfHeight = 1;
    float distance = 1;
    bool perspective = true;
};

// False when the camera has no direction (eye at the target, up along the view).
bool MakeCameraFrame(const Camera& camera, CameraFrame& frame);
// False for a point at or behind the eye of a perspective camera.
bool WorldToLocalWindow(const CameraFrame& frame, Point world, Point& window);
bool LocalWindowToWorld(const CameraFrame& frame, Point window, Point& world);

} // namespace dorv::scenedb
