#pragma once

// The first half of rendering: walks a picture segment, following inheritance, includes and
// windows, into window passes of plain drawing items. No OpenGL here.

#include "platform/hoops/Scene.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dorv::render {

using scenedb::Point;
using scenedb::Rgb;

// A rectangle of the frame in pixels, origin at the bottom left, y up.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct Material {
    Rgb diffuse{0.8f, 0.8f, 0.8f};
    Rgb specular{0, 0, 0};
    float opacity = 1;
    const scenedb::Image* texture = nullptr; // replaces the diffuse colour when set
    // The texture's image item (0: none in the database) and its edits, which the renderer
    // keeps its texture by.
    scenedb::Key textureKey = 0;
    std::uint32_t textureEdits = 0;
    bool repeat = false;
    bool worldParameters = false;
    bool uvParameters = false; // the shell's own texture coordinates, where it has them
    bool modulate = false;     // the texture times the diffuse colour
    bool interpolate = false;  // "texture interpolation": bilinear, else nearest texel
    bool blend = false;        // "transparency": the texture's alpha blends
    float cutoff = 0;          // "alpha cutoff": less alpha than this shows nothing
};

// Lights in scope: directions towards the lights, in world coordinates.
struct LightSet {
    std::vector<Point> directions;
    std::vector<Rgb> colors;
};

// How a face or a mesh is drawn. source: the segment the item lies in (an include's, for
// what an include brings), for readers of the pass other than the painter.
struct Surface {
    const scenedb::Segment* source = nullptr;
    Material material;
    bool showFace = true;
    bool showEdges = false;
    Rgb edgeColor;
    int camera = 0;  // index into WindowPass::cameras
    int lights = -1; // index into WindowPass::lightSets, -1 unlit
};

struct Face : Surface {
    std::vector<Point> points;
    Point normal;
};

// The item a drawn shell or image is, which the renderer keeps its buffers by: 0 when it is
// not in the database, with the edits counted on it.
struct ItemId {
    scenedb::Key key = 0;
    std::uint32_t edits = 0;
};

// A shell, drawn as one: its faces share points and, when it has them, per-point normals and
// colours.
struct Mesh : Surface {
    const scenedb::Shell* shell = nullptr;
    ItemId item;
};

// points: the polyline's own (in the database, or kept by whoever made the pass).
struct Line {
    const scenedb::Segment* source = nullptr;
    std::span<const Point> points;
    Rgb color;
    int camera = 0;
    bool disjoint = false;  // pairs of points
    bool overModel = false; // under "no hidden surfaces": drawn over what the window shows
};

// A shell without faces: its points as dots, in their colours or the markers' colour.
struct PointCloud {
    const scenedb::Segment* source = nullptr;
    const scenedb::Shell* shell = nullptr;
    Rgb color;
    float size = 3; // pixels, "point size"
    int camera = 0;
    ItemId item;
};

struct Label {
    Point anchor;
    std::u16string text;
    Rgb color;
    std::string fontName; // as the text font names it; found through fontconfig
    float size = 12;      // in pixels, or world units when sizeInWorld
    bool sizeInWorld = false;
    char horizontal = '*'; // '<', '*' or '>'
    char vertical = '*';   // '^', '*' or 'v'
    int camera = 0;
};

struct Picture {
    Point anchor;
    const scenedb::Image* image = nullptr;
    int camera = 0;
    ItemId item;
};

// One window: its rectangle, pattern and frame, what it draws, then its subwindows in order.
struct WindowPass {
    PixelRect rect;
    bool fill = true; // false: "clear", what is behind shows through
    Rgb background{1, 1, 1};
    bool frame = false;
    std::vector<scenedb::Camera> cameras;
    std::vector<LightSet> lightSets;
    std::vector<Face> faces;
    std::vector<Mesh> meshes;
    std::vector<Line> lines;
    std::vector<PointCloud> points;
    std::vector<Label> labels;
    std::vector<Picture> pictures;
    std::vector<WindowPass> children;
};

// Walks picture (a segment with or without a window of its own) for a frame of width x height
// pixels. Items refer into the database: keep it unchanged while the pass is drawn.
WindowPass WalkScene(const scenedb::Segment& picture, int width, int height);

} // namespace dorv::render
