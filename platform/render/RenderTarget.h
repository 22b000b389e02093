#pragma once

// Where the renderer draws: something that makes an OpenGL context current on a frame of a
// given size and hands the finished frame back. The off-screen target draws into memory
// through OSMesa; a window can implement the same interface to show the frames.

#include "platform/base/Result.h"
#include "platform/render/RgbaImage.h"

#include <memory>
#include <string>

namespace dorv::render {

class RenderTarget {
public:
    virtual ~RenderTarget();
    // Makes a context current on a width x height frame.
    virtual Result<void> Begin(int width, int height) = 0;
    // An OpenGL entry point of the current context, null when missing.
    virtual void* ProcAddress(const char* name) = 0;
    // Finishes the frame and gives it, rows top first.
    virtual Result<RgbaImage> End() = 0;
    // Leaves the context no longer current, so that another context can be made current
    // safely (Mesa's software driver crashes when one is switched for another unreleased).
    virtual void Release() {}
};

// Draws into memory with Mesa's OSMesa (software, no display needed).
std::unique_ptr<RenderTarget> MakeOffscreenTarget();

} // namespace dorv::render
