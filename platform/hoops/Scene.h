#pragma once

// The scene database's data model: segments with attributes, textures, geometry items and
// subsegments. Everything here is plain data; Database owns the tree and the keys.

#include "platform/hoops/OutOfLine.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace dorv::scenedb {

using Key = std::int64_t;

struct Point {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Point&) const = default;
};

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

// One colour channel: a value, or the name of a texture when texture is not empty.
struct ColorValue {
    Rgb rgb;
    std::string texture;
    bool IsTexture() const { return !texture.empty(); }
};

// Colours by geometry kind ("faces", "edges", "lines", "markers", "text", "lights",
// "windows") and then by channel ("diffuse", "specular", "transmission", "emission",
// "mirror"). Only what a segment sets is present.
using ChannelColors = std::map<std::string, ColorValue>;
using ColorAttribute = std::map<std::string, ChannelColors>;

// Settings by canonical name (lower case, single blanks) with canonical values: "on", "off",
// a word ("hardware z-buffer") or a list "(visibility)".
using OptionMap = std::map<std::string, std::string>;

// A window in the parent window's coordinates, -1..1 with y up.
struct Window {
    float left = -1;
    float right = 1;
    float bottom = -1;
    float top = 1;
};

// The library's default camera looks from (0, 0, -5) at the origin; the field is the width and
// height seen at the target. Projection: "perspective", "orthographic" or "stretched".
struct Camera {
    Point position{0, 0, -5};
    Point target{0, 0, 0};
    Point up{0, 1, 0};
    float fieldWidth = 2;
    float fieldHeight = 2;
    std::string projection = "perspective";
    bool operator==(const Camera&) const = default;
};

struct Attributes {
    ColorAttribute color;
    OptionMap visibility;    // kind -> "on" / "off"
    OptionMap rendering;     // "hsra", "technology", "lod", "attribute lock", ...
    OptionMap heuristics;    // "polygon handedness", "hidden surfaces", "culling", ...
    OptionMap selectability; // kind -> "on" / "off"
    OptionMap textFont;      // "name", "size" ("10 px"), ...
    std::optional<std::string> textAlignment; // "<^": horizontal <, > or *, vertical ^, v or *
    std::optional<Window> window;
    OutOfLine<std::string> windowPattern; // "clear" or "solid"
    std::optional<bool> windowFrame;
    OutOfLine<Camera> camera;

    // Number of attribute kinds set.
    int Count() const;
    void Clear() { *this = Attributes{}; }
};

struct Texture {
    std::string name;
    OptionMap options; // "tiling", "parameterization source", "source", ...
    // The image item the source named when the texture was defined: a later image of the same
    // name does not change what the texture shows. 0 when not bound.
    Key image = 0;
    std::string Source() const;
};

struct Polygon {
    std::vector<Point> points;
};
// Texture coordinates of a point: (0, 0) the image's top left, (1, 1) its bottom right.
struct Uv {
    float u = 0;
    float v = 0;
};
// disjoint: the points in pairs, each pair a segment of its own.
struct Polyline {
    std::vector<Point> points;
    bool disjoint = false;
};
// faces: for each face its vertex count followed by that many indices into points; none: the
// points are a point cloud, drawn as markers. normals, colors and uvs: empty, or one per point.
struct Shell {
    std::vector<Point> points;
    std::vector<int> faces;
    std::vector<Point> normals;
    std::vector<Rgb> colors;
    std::vector<Uv> uvs;
};
struct Text {
    Point position;
    std::u16string text; // UTF-16 units, line breaks kept
};
enum class ImageFormat { Rgb, Rgba, Grey };
struct Image {
    Point position;
    ImageFormat format = ImageFormat::Rgb;
    int width = 0;
    int height = 0;
    std::string name;
    // Displayed size as a fraction of the window (1, 1 fills it); none: one image pixel per
    // screen pixel.
    std::optional<std::pair<float, float>> size;
    std::vector<std::uint8_t> pixels; // rows top first, BytesPerPixel(format) bytes a pixel
};
struct DistantLight {
    Point direction; // towards the light
};
struct Include {
    Key segment = 0;
};

using Geometry = std::variant<Polygon, Polyline, Shell, Text, Image, DistantLight, Include>;

struct Item {
    Key key = 0;
    Geometry geometry;
    // Counts changes of the geometry in place (Database::TouchItem: a shell's normals or
    // colours set, an image's options; a step undone or redone), so that what is made from it,
    // such as the renderer's buffers, can tell it is out of date.
    std::uint32_t edits = 0;
};

int BytesPerPixel(ImageFormat format);
const char* FormatName(ImageFormat format); // "rgb", "rgba", "grey"
// Type word of an item as the contents search reports it: "polygon", "polyline", "shell",
// "text", "image", "distant light", "include".
const char* TypeName(const Geometry& geometry);

class Segment {
public:
    using Children = std::list<std::unique_ptr<Segment>>;

    Segment(Key key, std::string name, Segment* parent)
        : m_key(key), m_name(std::move(name)), m_parent(parent) {}
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    Key GetKey() const { return m_key; }
    const std::string& Name() const { return m_name; } // as first given, without quotes
    Segment* Parent() const { return m_parent; }
    // Full path with each name quoted, e.g. "/'tmp'"; the include library is "?include library".
    std::string Path() const;

    Attributes attributes;
    std::map<std::string, Texture> textures; // by lower-case name
    std::list<Item> items;                   // insertion order

    // Subsegments in drawing order: the last is drawn last (in front).
    const Children& Subsegments() const { return m_children; }
    Segment* FindChild(const std::string& name) const; // case-insensitive
    Segment& AddChild(std::unique_ptr<Segment> child);
    std::unique_ptr<Segment> RemoveChild(const Segment& child);
    void BringToFront(const Segment& child);
    // The child drawn after child, null for the last.
    Segment* After(const Segment& child) const;
    // Adds child before another child (null: last), as AddChild does.
    Segment& InsertChild(std::unique_ptr<Segment> child, const Segment* before);
    // Moves child before another child (null: last).
    void MoveBefore(const Segment& child, const Segment* before);

private:
    // A segment with few children finds them by looking through them; one with more keeps an
    // index by lower-case name.
    static constexpr std::size_t kIndexedFrom = 8;
    using NameIndex = std::unordered_map<std::string, Children::iterator>;
    // The child of a name (case-insensitive), or end().
    Children::const_iterator Place(const std::string& name) const;
    // The place of this very child, or end().
    Children::iterator PlaceOf(const Segment* child);

    Key m_key;
    std::string m_name;
    Segment* m_parent;
    Children m_children;
    std::unique_ptr<NameIndex> m_byName; // null below kIndexedFrom children
};

std::string LowerCase(std::string text);

} // namespace dorv::scenedb
