/*
 * Works out new cameras for mouse steps and moves cameras to and from a picture segment. Orbit,
 * Pan and Zoom change nothing themselves: they return an altered copy, which takes effect once it
 * goes through WriteCamera. Orbit and Pan take their axes from MakeCameraFrame and hand the camera
 * back unchanged when it yields no frame.
 */
#include "app/plugin-host/window/ViewCamera.h"

#include "host/hoops/HC.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"

#include <algorithm>
#include <cmath>

namespace dorv::pluginhost {

namespace {

using scenedb::Camera;
using scenedb::Point;

Point Sub(Point a, Point b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point Sum(Point a, Point b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point Scale(Point a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point Cross(Point a, Point b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Rodrigues' rotation of v about the unit axis by angle.
Point Rotate(Point v, Point axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Sum(Sum(Scale(v, c), Scale(Cross(axis, v), s)), Scale(axis, Dot(axis, v) * (1 - c)));
}

} // namespace

Camera Orbit(const Camera& camera, Point centre, float dx, float dy) {
    scenedb::CameraFrame frame;
    if (!scenedb::MakeCameraFrame(camera, frame))
        return camera;
    const Point worldUp{0, 1, 0};
    // Pitch first, limited so that the view never passes straight up or down.
    float pitch = dy * kOrbitPerPixel;
    // Positive when the camera looks down; the inner clamp keeps rounding from pushing asin out of
    // its domain. At an elevation of 1.3, a 50 pixel drag asks for 0.5 but gets 0.25, which ends
    // at 1.55, just short of a quarter turn.
    const float elevation = std::asin(std::clamp(-Dot(frame.forward, worldUp), -1.0f, 1.0f));
    constexpr float kLimit = 1.55f;
    pitch = std::clamp(elevation + pitch, -kLimit, kLimit) - elevation;
    const float yaw = dx * kOrbitPerPixel;
    // Points turn about centre, directions only rotate. Pitch comes before yaw because frame.right
    // belongs to the camera as it was before the turn.
    auto turn = [&](Point p, bool direction) {
        Point v = direction ? p : Sub(p, centre);
        v = Rotate(v, frame.right, pitch);
        v = Rotate(v, worldUp, yaw);
        return direction ? v : Sum(centre, v);
    };
    Camera turned = camera;
    turned.position = turn(camera.position, false);
    turned.target = turn(camera.target, false);
    turned.up = turn(frame.up, true);
    return turned;
}

Camera Pan(const Camera& camera, float dx, float dy, int viewHeight) {
    scenedb::CameraFrame frame;
    if (!scenedb::MakeCameraFrame(camera, frame) || viewHeight <= 0)
        return camera;
    // World units per pixel: a field 2 high over 400 pixels gives 0.005, so a drag 10 to the right
    // moves the camera 0.05 left.
    const float perPixel = camera.fieldHeight / float(viewHeight);
    const Point shift = Sum(Scale(frame.right, -dx * perPixel), Scale(frame.up, dy * perPixel));
    Camera moved = camera;
    moved.position = Sum(camera.position, shift);
    moved.target = Sum(camera.target, shift);
    return moved;
}

Camera Zoom(const Camera& camera, float steps) {
    const float factor = std::pow(0.9f, steps);
    Camera zoomed = camera;
    // The width follows the clamped height, so the field keeps its proportions at the limits too.
    const float height = std::clamp(camera.fieldHeight * factor, 1e-4f, 1e6f);
    zoomed.fieldWidth = camera.fieldWidth * height / camera.fieldHeight;
    zoomed.fieldHeight = height;
    return zoomed;
}

// Also false when the key finds no segment; camera is then left as it was.
bool ReadCamera(scenedb::Key picture, Camera& camera) {
    const scenedb::Segment* segment = scenedb::Database::Instance().FindSegment(picture);
    if (!segment || !segment->attributes.camera)
        return false;
    camera = *segment->attributes.camera;
    return true;
}

void WriteCamera(scenedb::Key picture, const Camera& camera) {
    HC_Open_Segment_By_Key(picture);
    HC_Set_Camera_Position(camera.position.x, camera.position.y, camera.position.z);
    HC_Set_Camera_Target(camera.target.x, camera.target.y, camera.target.z);
    HC_Set_Camera_Up_Vector(camera.up.x, camera.up.y, camera.up.z);
    HC_Set_Camera_Field(camera.fieldWidth, camera.fieldHeight);
    HC_Close_Segment();
}

} // namespace dorv::pluginhost
