/*
 * Holds one process-wide atomic cap on picture pixels, shared by its getter and its setter, and
 * passes on the vector path chosen elsewhere.
 */
#include "platform/core/HostLimits.h"

#include "platform/base/VectorPath.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t>& PictureLimit() {
    static std::atomic<std::uint64_t> limit{DorvCore::kDefaultMaxPicturePixels};
    return limit;
}

} // namespace

namespace DorvCore {

std::uint64_t MaxPicturePixels() {
    return PictureLimit().load();
}

VectorPath WidestVectorPath() {
    return dorv::ChosenVectorPath();
}

} // namespace DorvCore

namespace dorv::core {

void SetMaxPicturePixels(std::uint64_t pixels) {
    // Zero stands for the default, so no picture limit of 0 can be set.
    PictureLimit() = pixels == 0 ? DorvCore::kDefaultMaxPicturePixels : pixels;
}

} // namespace dorv::core
