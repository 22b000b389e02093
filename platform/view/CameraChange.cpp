/*
 * Computes new cameras from old ones without touching a view. One function lays a partial change
 * over the current camera and reports an error when the result would show nothing usable; the
 * other places a camera so that given bounds fill the picture, and hands the camera back unchanged
 * when it cannot. Both compute in double and store floats, and both derive the field's width from
 * its height and the view's aspect, so the two always agree.
 */
#include "platform/view/CameraChange.h"

#include "platform/hoops/Coordinates.h"

#include <algorithm>
#include <cmath>

namespace dorv::view {

namespace {

using scenedb::Point;

bool Usable(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxCameraCoordinate;
}

// A part that was not given leaves the point as it is.
void TakePoint(const std::optional<std::array<double, 3>>& given, Point& point) {
    if (given)
        point = {float((*given)[0]), float((*given)[1]), float((*given)[2])};
}

double Dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

Result<scenedb::Camera> ApplyCameraChange(const scenedb::Camera& current,
                                          const CameraChange& change, double aspect) {
    // Comes first, before the given doubles are narrowed to float.
    TRY(CheckCameraParts(change));
    scenedb::Camera camera = current;
    TakePoint(change.position, camera.position);
    TakePoint(change.target, camera.target);
    TakePoint(change.up, camera.up);
    if (change.projection)
        camera.projection = *change.projection;
    // Written as a negation so that NaN is caught as well.
    if (!(aspect > 0))
        aspect = 1;
    double height = camera.fieldHeight;
    // The larger height wins, so both requested sizes fit: width 8 and height 3 at aspect 2 give
    // max(3, 4) = 4, and the width stays 8. With only one given, the other follows from the
    // aspect.
    if (change.fieldWidth && change.fieldHeight)
        height = std::max(*change.fieldHeight, *change.fieldWidth / aspect);
    else if (change.fieldWidth)
        height = *change.fieldWidth / aspect;
    else if (change.fieldHeight)
        height = *change.fieldHeight;
    const double width = height * aspect;
    // The float tests catch sizes such as 1e-50, which are positive as doubles but become 0 when
    // stored.
    if (!(height > 0) || !Usable(width) || !Usable(height) || float(width) <= 0 ||
        float(height) <= 0)
        return Error("the field is too large or too small for the view's aspect");
    camera.fieldWidth = float(width);
    camera.fieldHeight = float(height);
    // Taken from the stored floats, so points that differ only before narrowing count as equal.
    const double view[3] = {double(camera.target.x) - camera.position.x,
                            double(camera.target.y) - camera.position.y,
                            double(camera.target.z) - camera.position.z};
    const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
    const double viewLength = std::sqrt(Dot(view, view)), upLength = std::sqrt(Dot(up, up));
    // The limit grows with the eye's distance from the origin, as float spacing does: coordinates
    // adding up to 1000 need more than 1e-6 between eye and target.
    if (!(viewLength > 1e-9 * std::max(1.0, std::fabs(double(camera.position.x)) +
                                                std::fabs(double(camera.position.y)) +
                                                std::fabs(double(camera.position.z)))))
        return Error("the position is the target: the camera looks nowhere");
    // Refuses up within about 0.08 degrees of the line of sight, either way along it. The zero
    // length is tested first because the second test divides by it.
    if (!(upLength > 0) || std::fabs(Dot(view, up)) / (viewLength * upLength) > 1 - 1e-6)
        return Error("up runs along the line of sight: it must point across it");
    scenedb::CameraFrame frame;
    // The frame itself is not used; building it is the last test of the camera.
    if (!scenedb::MakeCameraFrame(camera, frame))
        return Error("the camera gives no view");
    return camera;
}

scenedb::Camera FitCamera(const scenedb::Camera& camera, const Bounds& b, const float backIn[3],
                          const float upIn[3], double aspect) {
    if (b.empty || !(aspect > 0))
        return camera;
    const double center[3] = {(double(b.low[0]) + b.high[0]) / 2.0,
                              (double(b.low[1]) + b.high[1]) / 2.0,
                              (double(b.low[2]) + b.high[2]) / 2.0};
    // The camera's frame: back from the target to the eye, right and up across it (the world
    // is left-handed: right = up x forward = back x up).
    double back[3] = {backIn[0], backIn[1], backIn[2]};
    // The caller must give a back that is not zero and an up that is not parallel to it, or these
    // divisions have no usable result.
    const double backLength = std::sqrt(Dot(back, back));
    for (double& v : back)
        v /= backLength;
    const double upGiven[3] = {upIn[0], upIn[1], upIn[2]};
    // Back (0, 0, -1) and up (0, 1, 0) give right (1, 0, 0).
    double right[3] = {back[1] * upGiven[2] - back[2] * upGiven[1],
                       back[2] * upGiven[0] - back[0] * upGiven[2],
                       back[0] * upGiven[1] - back[1] * upGiven[0]};
    const double rightLength = std::sqrt(Dot(right, right));
    for (double& v : right)
        v /= rightLength;
    // Up made square to the view; it has length 1 already, being the product of two perpendicular
    // unit vectors.
    const double up[3] = {right[1] * back[2] - right[2] * back[1],
                          right[2] * back[0] - right[0] * back[2],
                          right[0] * back[1] - right[1] * back[0]};
    const bool perspective = camera.projection == "perspective";
    // The eye keeps the first view's distance per height of view; the height grows until every
    // corner of the bounds projects inside the picture, with a margin.
    const double ratio = std::sqrt(Dot(kFirstEye, kFirstEye)) / kFirstFieldHeight;
    double size = 0;
    for (int i = 0; i < 3; ++i)
        size = std::max(size, double(b.high[i]) - b.low[i]);
    // Relative to the model's own size: a model 1e-10 across is a model too.
    const double least = size > 0 ? size * 1e-6 : 1e-6;
    double height = std::max(size, least);
    // In perspective the eye's distance depends on the height being sought, so the estimate is
    // refined over several rounds. Without it the distance cancels out and one round is exact.
    for (int round = 0; round < (perspective ? 8 : 1); ++round) {
        const double distance = ratio * height;
        double needed = least;
        for (int corner = 0; corner < 8; ++corner) {
            const double p[3] = {corner & 1 ? b.high[0] : b.low[0],
                                 corner & 2 ? b.high[1] : b.low[1],
                                 corner & 4 ? b.high[2] : b.low[2]};
            double d[3];
            for (int i = 0; i < 3; ++i)
                d[i] = p[i] - center[i];
            // Corners on the eye's side of the center are nearer and so look larger.
            const double depth = perspective ? distance - Dot(d, back) : distance;
            const double x = Dot(d, right), y = Dot(d, up);
            // A corner level with the eye or behind it has no projection, and dividing by its
            // depth would give nonsense.
            if (depth <= 0)
                continue;
            // Size as seen at the target's plane: y = 1 at distance 10 and depth 8 needs a height
            // of 2.5. The x line divides by the aspect to turn a width into a height.
            needed = std::max(needed, 2 * std::fabs(y) * distance / depth);
            needed = std::max(needed, 2 * std::fabs(x) * distance / depth / aspect);
        }
        height = needed * 1.1;
    }
    // An orthographic eye stands outside the box, which it sees whole at any distance.
    const double distance = perspective ? ratio * height : ratio * height + size;
    scenedb::Camera fitted = camera;
    fitted.target = {float(center[0]), float(center[1]), float(center[2])};
    fitted.position = {float(center[0] + back[0] * distance), float(center[1] + back[1] * distance),
                       float(center[2] + back[2] * distance)};
    // Stores up as given, not the squared one used for measuring.
    fitted.up = {upIn[0], upIn[1], upIn[2]};
    fitted.fieldHeight = float(height);
    fitted.fieldWidth = float(height * aspect);
    return fitted;
}

} // namespace dorv::view
