/*
 * Projects a point onto the axis plane its face most faces and turns the two coordinates left into
 * s and t. ExtentOf supplies the box the stretched form divides by; the world form ignores it.
 */
#include "platform/render/TextureCoordinates.h"

#include <algorithm>
#include <cmath>

namespace dorv::render {

using scenedb::Point;

TextureExtent ExtentOf(const Point* points, std::size_t count) {
    if (count == 0)
        return {};
    Point low = points[0], high = points[0];
    for (std::size_t i = 1; i < count; ++i) {
        const Point& p = points[i];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return {low, {high.x - low.x, high.y - low.y, high.z - low.z}};
}

TextureCoordinate FaceTextureCoordinate(Point normal, bool worldParameters, Point p,
                                        const TextureExtent& extent) {
    const Point n{std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)};
    float a, b, lowA, lowB, sizeA, sizeB;
    // Ties go to x, then y: a normal of (1, 1, 0) lands here.
    if (n.x >= n.y && n.x >= n.z) {
        a = p.z, b = p.y;
        lowA = extent.low.z, lowB = extent.low.y, sizeA = extent.size.z, sizeB = extent.size.y;
    } else if (n.y >= n.z) {
        a = p.x, b = p.z;
        lowA = extent.low.x, lowB = extent.low.z, sizeA = extent.size.x, sizeB = extent.size.z;
    } else {
        a = p.x, b = p.y;
        lowA = extent.low.x, lowB = extent.low.y, sizeA = extent.size.x, sizeB = extent.size.y;
    }
    if (worldParameters)
        return {a, -b};
    // t runs down from the top: with b from 2 to 6, b = 3 gives 1 - 1/4 = 0.75. A flat extent
    // gives 0 instead of a division by zero.
    return {sizeA > 0 ? (a - lowA) / sizeA : 0, sizeB > 0 ? 1 - (b - lowB) / sizeB : 0};
}

} // namespace dorv::render
