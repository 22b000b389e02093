#pragma once

// Perceptual comparison of rendered pictures with their references.

#include "platform/render/RgbaImage.h"

#include <string>

namespace dorv::test {

// Mean structural similarity (7x7 windows) of the red, green and blue channels, the lowest
// of the three: 1 for equal pictures. Pictures of different sizes give 0.
double Ssim(const render::RgbaImage& a, const render::RgbaImage& b);

// |a - b| per channel, amplified 4 times, opaque.
render::RgbaImage Difference(const render::RgbaImage& a, const render::RgbaImage& b);

// Compares frame with golden/<name>.png at least threshold similar. On failure writes
// <name>-actual.png, <name>-expected.png and <name>-difference.png to the output folder and
// explains in message. With DORV_UPDATE_GOLDEN=1 in the environment it writes frame as the
// new reference instead and passes.
bool MatchesGolden(const std::string& name, const render::RgbaImage& frame, double threshold,
                   std::string& message);

} // namespace dorv::test
