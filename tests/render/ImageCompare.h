#pragma once

// Perceptual comparison of rendered pictures with their references.

#include "platform/render/RgbaImage.h"

#include <string>

namespace dorv::test {

// Mean structural similarity (7x7 windows) of the red, green and blue channels, the lowest
// of the three: 1 for equal pictures. Pictures of different sizes give 0.
double Ssim(const render::RgbaImage& a, const render::RgbaImage& b);

// How alike two pictures must be: structural similarity at least ssim, and at most share of
// the pixels off by more than levels in a channel (so that a flat colour change, which
// similarity forgives, still counts).
struct Tolerance {
    double ssim;
    double share;
    int levels = 8;
};
constexpr Tolerance kGeometry{0.99, 0.005};
constexpr Tolerance kText{0.92, 0.03};

// Share of pixels whose channels differ by more than levels; 1 for different sizes.
double ShareDifferent(const render::RgbaImage& a, const render::RgbaImage& b, int levels);
// True when a and b are alike within tolerance; otherwise why says how they differ.
bool Alike(const render::RgbaImage& a, const render::RgbaImage& b, const Tolerance& tolerance,
           std::string& why);

// |a - b| per channel, amplified 4 times, opaque.
render::RgbaImage Difference(const render::RgbaImage& a, const render::RgbaImage& b);

// Compares frame with golden/<name>.png within tolerance. On failure writes
// <name>-actual.png, <name>-expected.png and <name>-difference.png to the output folder and
// explains in message. With DORV_UPDATE_GOLDEN=1 in the environment it writes frame as the
// new reference instead and passes.
bool MatchesGolden(const std::string& name, const render::RgbaImage& frame,
                   const Tolerance& tolerance, std::string& message);

} // namespace dorv::test
