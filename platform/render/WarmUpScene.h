#pragma once

// A small scene with one item of each kind the painter draws (lit, unlit, see-through and
// textured faces, meshes with normals and colours, with normals only and without, edges, lines,
// scaled and unscaled pictures with sides of a power of two and not, text, a framed clear
// subwindow). Drawing it once makes the driver compile the shader variants a first real frame
// needs; the items come in the order a frame draws them, what the built-in model and the
// overlays need first, then (in a last subwindow) what models and lines of many colours need.

#include "platform/render/SceneWalk.h"

namespace dorv::render {

struct WarmUpScene {
    WarmUpScene(int width, int height);
    WarmUpScene(const WarmUpScene&) = delete;
    WarmUpScene& operator=(const WarmUpScene&) = delete;

    scenedb::Shell shell;       // a mesh with normals and colours
    scenedb::Shell normalShell; // one with normals only, as most model files have them
    scenedb::Shell bareShell;   // one without
    scenedb::Image image;       // drawn at its size and scaled
    scenedb::Image scaledImage;
    scenedb::Image oddImage; // sides of no power of two, which the driver compiles apart
    scenedb::Image oddScaledImage;
    WindowPass pass;
};

} // namespace dorv::render
