/*
 * Builds an orthonormal view frame from a camera and converts points between the world and that
 * frame's window, in both directions. MakeCameraFrame has to succeed first: the conversions divide
 * by its half sizes and distance, which it has found to be above zero. The two are each other's
 * inverse, so a change to one needs the matching change to the other.
 */
#include "platform/hoops/Coordinates.h"

#include <cmath>

namespace dorv::scenedb {

namespace {
Point Sub(Point a, Point b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point Add(Point a, Point b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point Scale(Point a, double s) {
    return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s)};
}
double Dot(Point a, Point b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
Point Cross(Point a, Point b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Normalize(Point& p) {
    double length = std::sqrt(Dot(p, p));
    // The negated comparison also rejects a NaN length.
    if (!(length > 1e-12))
        return false;
    p = Scale(p, 1 / length);
    return true;
}
} // namespace

bool MakeCameraFrame(const Camera& camera, CameraFrame& frame) {
    frame.eye = camera.position;
    frame.target = camera.target;
    Point forward = Sub(camera.target, camera.position);
    frame.distance = static_cast<float>(std::sqrt(Dot(forward, forward)));
    if (!Normalize(forward))
        return false;
    // Taking away the part of up that runs along the view leaves it at a right angle to forward.
    // When the two are parallel nothing is left, and Normalize fails.
    Point up = Sub(camera.up, Scale(forward, Dot(camera.up, forward)));
    if (!Normalize(up))
        return false;
    frame.forward = forward;
    frame.up = up;
    frame.right = Cross(up, forward);
    frame.halfWidth = camera.fieldWidth / 2;
    frame.halfHeight = camera.fieldHeight / 2;
    frame.perspective = camera.projection == "perspective";
    return frame.halfWidth > 0 && frame.halfHeight > 0;
}

bool WorldToLocalWindow(const CameraFrame& f, Point world, Point& window) {
    if (!f.perspective) {
        Point d = Sub(world, f.target);
        window = {static_cast<float>(Dot(d, f.right) / f.halfWidth),
                  static_cast<float>(Dot(d, f.up) / f.halfHeight),
                  static_cast<float>(-Dot(d, f.forward) / f.distance)};
        return true;
    }
    Point d = Sub(world, f.eye);
    double depth = Dot(d, f.forward);
    if (!(depth > 1e-9))
        return false;
    // With distance 5, depth 10 and halfWidth 1, a point 2 to the right lands at x = 2 * 0.5 / 1 =
    // 1, with z = (5 - 10) / 5 = -1.
    double scale = f.distance / depth;
    window = {static_cast<float>(Dot(d, f.right) * scale / f.halfWidth),
              static_cast<float>(Dot(d, f.up) * scale / f.halfHeight),
              static_cast<float>((f.distance - depth) / f.distance)};
    return true;
}

bool LocalWindowToWorld(const CameraFrame& f, Point window, Point& world) {
    if (!f.perspective) {
        world = Add(f.target, Add(Scale(f.right, double(window.x) * f.halfWidth),
                                  Add(Scale(f.up, double(window.y) * f.halfHeight),
                                      Scale(f.forward, -double(window.z) * f.distance))));
        return true;
    }
    // The same numbers back: z = -1 gives depth 5 * 2 = 10 and scale 2, so x = 1 becomes 2 to the
    // right. A z of 1 is the eye itself and is refused.
    double depth = f.distance * (1 - double(window.z));
    if (!(depth > 1e-9))
        return false;
    double scale = depth / f.distance;
    world = Add(f.eye, Add(Scale(f.right, double(window.x) * f.halfWidth * scale),
                           Add(Scale(f.up, double(window.y) * f.halfHeight * scale),
                               Scale(f.forward, depth))));
    return true;
}

} // namespace dorv::scenedb
