/*
 * Flattens a segment tree into nested window passes: lists of faces, meshes, points, lines, labels
 * and pictures whose colours, camera and lights are already settled. WalkScene opens the outermost
 * pass and hands the picture to Walker, which goes depth first: it folds a segment's attributes
 * into a State, gathers its lights, adds its items (walking an include where it stands) and then
 * visits the subsegments. The State is passed by value, so what a segment sets reaches its
 * contents but not its siblings. Cameras and light sets are kept per window and referred to by
 * index.
 */
#include "platform/render/SceneWalk.h"

#include "platform/hoops/Database.h"
#include "platform/render/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace dorv::render {

namespace {

using scenedb::Segment;

constexpr int kMaxDepth = 256; // deeper content is not drawn (and cannot overflow the stack)
const Rgb kBlack{0, 0, 0};
const Rgb kWhite{1, 1, 1};

// What a segment hands down to what it contains, along the drawing path (includes too).
struct State {
    scenedb::ColorAttribute color;
    std::map<std::string, bool> visible;
    // Kinds whose visibility was locked further out; Inherit ignores later settings for them.
    std::set<std::string> locked;
    scenedb::OptionMap textFont;
    scenedb::OptionMap rendering;
    bool hiddenSurfaces = true;
    std::string alignment = "**";
    scenedb::Camera camera;
    // Index into the lightSets of the window being filled, not of the whole scene; -1 while no
    // light is in scope.
    int lights = -1;
    // The segments from the picture down to the current one, innermost last. It serves to find
    // textures, to name the source of a surface and to detect include cycles.
    std::vector<const Segment*> path;
};

// A kind nobody has set counts as visible.
bool Visible(const State& state, const std::string& kind) {
    auto it = state.visible.find(kind);
    return it == state.visible.end() || it->second;
}

// Null when the channel was not set along the path. The pointer leads into the state's own map, so
// it holds as long as that state is left alone.
const scenedb::ColorValue* ColorOf(const State& state, const std::string& kind,
                                   const std::string& channel) {
    auto k = state.color.find(kind);
    if (k == state.color.end())
        return nullptr;
    auto c = k->second.find(channel);
    return c == k->second.end() ? nullptr : &c->second;
}

// A channel that names a texture has no plain colour, so it gives the fallback as well.
Rgb PlainColor(const State& state, const std::string& kind, Rgb fallback) {
    const scenedb::ColorValue* value = ColorOf(state, kind, "diffuse");
    return value && !value->IsTexture() ? value->rgb : fallback;
}

bool SameCamera(const scenedb::Camera& a, const scenedb::Camera& b) {
    auto same = [](Point p, Point q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return same(a.position, b.position) && same(a.target, b.target) && same(a.up, b.up) &&
           a.fieldWidth == b.fieldWidth && a.fieldHeight == b.fieldHeight &&
           a.projection == b.projection;
}

// Compares with the last camera alone, which is enough for runs of items that share one. A camera
// that returns after another is stored again, so indices differ without the cameras differing,
// while indices already handed out stay valid.
int CameraIndex(WindowPass& window, const scenedb::Camera& camera) {
    if (window.cameras.empty() || !SameCamera(window.cameras.back(), camera))
        window.cameras.push_back(camera);
    return static_cast<int>(window.cameras.size()) - 1;
}

// Depth first, a segment before its children, and the first match wins. The name must already be
// in lower case; owner is written just when something is found.
const scenedb::Texture* TextureInTree(const Segment& segment, const std::string& lower,
                                      const Segment*& owner) {
    auto it = segment.textures.find(lower);
    if (it != segment.textures.end()) {
        owner = &segment;
        return &it->second;
    }
    for (const auto& child : segment.Subsegments())
        if (const scenedb::Texture* found = TextureInTree(*child, lower, owner))
            return found;
    return nullptr;
}

// A texture by name: the drawing path first, nearest segment first; then anywhere in the
// database, as textures are often defined in a segment of their own ("/tmp").
const scenedb::Texture* FindTexture(const State& state, const std::string& name,
                                    const Segment*& owner) {
    std::string lower = scenedb::LowerCase(name);
    for (auto it = state.path.rbegin(); it != state.path.rend(); ++it) {
        auto found = (*it)->textures.find(lower);
        if (found != (*it)->textures.end()) {
            owner = *it;
            return &found->second;
        }
    }
    scenedb::Database& db = scenedb::Database::Instance();
    if (const scenedb::Texture* found = TextureInTree(db.Root(), lower, owner))
        return found;
    return TextureInTree(db.IncludeLibrary(), lower, owner);
}

std::string OptionOf(const scenedb::OptionMap& options, const std::string& name) {
    auto it = options.find(name);
    return it == options.end() ? std::string() : it->second;
}

Material FaceMaterial(const State& state) {
    Material material;
    if (const scenedb::ColorValue* diffuse = ColorOf(state, "faces", "diffuse")) {
        if (!diffuse->IsTexture()) {
            material.diffuse = diffuse->rgb;
        } else {
            const Segment* owner = nullptr;
            // The owner matters because a texture without an image key is resolved by its source
            // name, starting from the segment that defines it.
            if (const scenedb::Texture* texture = FindTexture(state, diffuse->texture, owner)) {
                // The image scenedb::TextureImage gives, by its item.
                const scenedb::Key key =
                    texture->image != 0 ? texture->image
                                        : scenedb::FindTextureSourceKey(*owner, texture->Source());
                const scenedb::Item* item =
                    key != 0 ? scenedb::Database::Instance().FindItem(key) : nullptr;
                // Stays null when the item holds some other geometry; the key and the edit count
                // are then left at their defaults.
                material.texture = item ? std::get_if<scenedb::Image>(&item->geometry) : nullptr;
                if (material.texture) {
                    material.textureKey = item->key;
                    material.textureEdits = item->edits;
                }
                material.repeat = OptionOf(texture->options, "tiling") == "repeat";
                const std::string source = OptionOf(texture->options, "parameterization source");
                material.worldParameters = source == "world";
                material.uvParameters = source == "uv" || source == "natural uv";
                // Here the option's mere presence switches it on, even with an empty value,
                // whereas interpolation and transparency below need a value other than "off".
                material.modulate = texture->options.count("modulate") > 0 &&
                                    OptionOf(texture->options, "modulate") != "off";
                std::string interpolation = OptionOf(state.rendering, "texture interpolation");
                material.interpolate = !interpolation.empty() && interpolation != "off";
            }
        }
    }
    const std::string transparency = OptionOf(state.rendering, "transparency");
    material.blend = !transparency.empty() && transparency != "off";
    const std::string cutoff = OptionOf(state.rendering, "alpha cutoff");
    if (!cutoff.empty()) {
        const float value = std::strtof(cutoff.c_str(), nullptr);
        // Text that is no number reads as 0, "1.5" is held to 1, and an infinite or NaN value
        // gives 0, since clamping would let a NaN through.
        material.cutoff = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0;
    }
    if (const scenedb::ColorValue* specular = ColorOf(state, "faces", "specular"))
        if (!specular->IsTexture())
            material.specular = specular->rgb;
    if (const scenedb::ColorValue* transmission = ColorOf(state, "faces", "transmission"))
        if (!transmission->IsTexture()) {
            const Rgb& t = transmission->rgb;
            // One opacity stands for the three channels, by their mean: a transmission of (1, 0.5,
            // 0) gives 0.5, and white gives 0, fully see-through.
            material.opacity = std::clamp(1 - (t.r + t.g + t.b) / 3, 0.0f, 1.0f);
        }
    return material;
}

bool Finite(const Point& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Text size "10 px", "12 pt", "0.05 sru" (of the window's height), world units otherwise.
void TextSize(const State& state, const PixelRect& window, Label& label) {
    std::string size = OptionOf(state.textFont, "size");
    // A size that is missing, unreadable, zero or negative leaves the label's default size in
    // place.
    if (size.empty())
        return;
    char* end = nullptr;
    double value = std::strtod(size.c_str(), &end);
    if (end == size.c_str() || !std::isfinite(value) || value <= 0)
        return;
    // What strtod left unread is the unit: "10 px" leaves " px", and the spaces are then dropped.
    // A bare number leaves an empty unit and so counts as world units.
    std::string unit = end;
    unit.erase(0, unit.find_first_not_of(' '));
    if (unit == "px") {
        label.size = static_cast<float>(value);
    } else if (unit == "pt") {
        // Points are turned into pixels at 96 to the inch, so 12 pt becomes 16.
        label.size = static_cast<float>(value * 96 / 72);
    } else if (unit == "sru") {
        // The window spans 2 units (-1 to 1) from bottom to top, hence the half: 0.05 sru in a
        // window 400 pixels high is 10 pixels.
        label.size = static_cast<float>(value * window.height / 2);
    } else {
        label.size = static_cast<float>(value);
        label.sizeInWorld = true;
    }
    label.size = std::min(label.size, 4096.0f);
}

// Fills the passes. It holds no data of its own: what changes on the way down is in the State and
// the WindowPass handed from call to call.
class Walker {
public:
    void Walk(const Segment& segment, State state, WindowPass& window, int depth) {
        // The path holds just the segments now being walked, so a segment included twice side by
        // side is drawn twice, and only one that contains itself is cut off. Depth counts
        // subsegments and includes alike.
        if (depth > kMaxDepth ||
            std::find(state.path.begin(), state.path.end(), &segment) != state.path.end())
            return; // an include cycle
        state.path.push_back(&segment);
        // Has to come before OpenWindow and Lights, which read this segment's own colours and
        // visibility from the state.
        Inherit(segment, state);

        WindowPass* target = &window;
        // At depth 0 the window was already opened by WalkScene; opening it here again would nest
        // the picture in itself.
        if (segment.attributes.window && depth > 0) {
            window.children.emplace_back();
            // The pointer stays good for this call, because anything walked from here adds its
            // windows to target's children, not to the list target lives in.
            target = &window.children.back();
            OpenWindow(segment, state, window.rect, *target);
            // Light sets are counted per window: the lights in scope start the new one's.
            if (state.lights >= 0) {
                target->lightSets.push_back(window.lightSets[std::size_t(state.lights)]);
                state.lights = 0;
            }
        }

        // Lights are gathered before the items are added, so a light listed after a face in the
        // same segment still lights it.
        Lights(segment, state, *target);
        for (const scenedb::Item& item : segment.items)
            Add(item, state, *target, depth);
        for (const auto& child : segment.Subsegments())
            Walk(*child, state, *target, depth + 1);
    }

    void OpenWindow(const Segment& segment, const State& state, const PixelRect& parent,
                    WindowPass& pass) {
        const scenedb::Window& w =
            segment.attributes.window ? *segment.attributes.window : scenedb::Window{};
        // Maps -1..1 onto the parent's rectangle, y upwards: left -0.5 and right 0.5 in a parent
        // 800 wide at x 0 give x 200 and width 400.
        pass.rect.x = parent.x + (w.left + 1) / 2 * parent.width;
        pass.rect.y = parent.y + (w.bottom + 1) / 2 * parent.height;
        pass.rect.width = (w.right - w.left) / 2 * parent.width;
        pass.rect.height = (w.top - w.bottom) / 2 * parent.height;
        const auto& pattern = segment.attributes.windowPattern;
        pass.fill = !(pattern && *pattern == "clear");
        pass.background = PlainColor(state, "windows", kWhite);
        pass.frame = segment.attributes.windowFrame.value_or(false);
    }

    // Maps are merged entry by entry, so a segment that sets the diffuse colour of faces keeps the
    // specular it was given; a camera or an alignment replaces the former one whole.
    static void Inherit(const Segment& segment, State& state) {
        const scenedb::Attributes& a = segment.attributes;
        for (const auto& [kind, channels] : a.color)
            for (const auto& [channel, value] : channels)
                state.color[kind][channel] = value;
        for (const auto& [kind, value] : a.visibility)
            if (!state.locked.count(kind))
                state.visible[kind] = value == "on";
        // Locking after the visibilities were merged lets the locking segment's own settings
        // stand. A kind it leaves unset is locked too, in its inherited state.
        if (scenedb::LocksVisibility(segment))
            for (const char* kind : {"faces", "edges", "lines", "markers", "text", "images",
                                     "vertices", "lights", "shadows", "windows", "cutting planes"})
                state.locked.insert(kind);
        for (const auto& [name, value] : a.textFont)
            state.textFont[name] = value;
        for (const auto& [name, value] : a.rendering)
            state.rendering[name] = value;
        if (auto it = a.heuristics.find("hidden surfaces"); it != a.heuristics.end())
            state.hiddenSurfaces = it->second != "off";
        if (a.textAlignment)
            state.alignment = *a.textAlignment;
        if (a.camera)
            state.camera = *a.camera;
    }

private:
    // Replaces the set in scope by a larger one: outer lights first, then this segment's. Hiding
    // lights keeps out the segment's own, while those inherited go on shining.
    static void Lights(const Segment& segment, State& state, WindowPass& window) {
        if (!Visible(state, "lights"))
            return;
        LightSet set;
        Rgb color = PlainColor(state, "lights", kWhite);
        for (const scenedb::Item& item : segment.items)
            if (const auto* light = std::get_if<scenedb::DistantLight>(&item.geometry)) {
                if (!Finite(light->direction))
                    continue;
                set.directions.push_back(light->direction);
                set.colors.push_back(color);
            }
        // Without lights of its own, a segment goes on using the set already in scope.
        if (set.directions.empty())
            return;
        if (state.lights >= 0) {
            // This reference leads into the vector that grows below, so the outer lights are
            // copied before the push.
            const LightSet& outer = window.lightSets[std::size_t(state.lights)];
            set.directions.insert(set.directions.begin(), outer.directions.begin(),
                                  outer.directions.end());
            set.colors.insert(set.colors.begin(), outer.colors.begin(), outer.colors.end());
        }
        window.lightSets.push_back(std::move(set));
        state.lights = static_cast<int>(window.lightSets.size()) - 1;
    }

    // How the state draws faces; false when it shows neither faces nor edges.
    static bool SurfaceOf(const State& state, WindowPass& window, Surface& surface) {
        surface.source = state.path.back();
        surface.showFace = Visible(state, "faces");
        surface.showEdges = Visible(state, "edges");
        // Returns before the camera is registered, so a hidden surface adds nothing to the window.
        if (!surface.showFace && !surface.showEdges)
            return false;
        surface.material = FaceMaterial(state);
        surface.edgeColor = PlainColor(state, "edges", kBlack);
        surface.camera = CameraIndex(window, state.camera);
        surface.lights = state.lights;
        return true;
    }

    void AddFace(std::vector<Point> points, const State& state, WindowPass& window) {
        if (points.size() < 3 || !std::all_of(points.begin(), points.end(), Finite))
            return;
        Face face;
        if (!SurfaceOf(state, window, face))
            return;
        // The normal is taken first, as the next line moves the points away.
        face.normal = PolygonNormal(points);
        face.points = std::move(points);
        window.faces.push_back(std::move(face));
    }

    void AddMesh(const scenedb::Shell& shell, ItemId item, const State& state, WindowPass& window) {
        if (shell.points.empty() || !std::all_of(shell.points.begin(), shell.points.end(), Finite))
            return;
        // A shell without faces is drawn as a cloud of points, governed by the "markers"
        // visibility and colour instead of those of faces and edges.
        if (shell.faces.empty()) {
            if (!Visible(state, "markers"))
                return;
            PointCloud cloud{state.path.back(),
                             &shell,
                             PlainColor(state, "markers", kBlack),
                             3,
                             CameraIndex(window, state.camera),
                             item};
            const std::string size = OptionOf(state.rendering, "point size");
            const float pixels = size.empty() ? 3 : std::strtof(size.c_str(), nullptr);
            // Without the option the size is 3; unreadable text reads as 0 and is raised to 1.
            cloud.size = std::isfinite(pixels) ? std::clamp(pixels, 1.0f, 64.0f) : 3;
            window.points.push_back(cloud);
            return;
        }
        Mesh mesh;
        if (!SurfaceOf(state, window, mesh))
            return;
        mesh.shell = &shell;
        mesh.item = item;
        window.meshes.push_back(mesh);
    }

    void Add(const scenedb::Item& item, const State& state, WindowPass& window, int depth) {
        if (const auto* polygon = std::get_if<scenedb::Polygon>(&item.geometry)) {
            AddFace(polygon->points, state, window);
        } else if (const auto* shell = std::get_if<scenedb::Shell>(&item.geometry)) {
            AddMesh(*shell, {item.key, item.edits}, state, window);
        } else if (const auto* polyline = std::get_if<scenedb::Polyline>(&item.geometry)) {
            if (!Visible(state, "lines") || polyline->points.size() < 2 ||
                !std::all_of(polyline->points.begin(), polyline->points.end(), Finite))
                return;
            window.lines.push_back(
                {state.path.back(), polyline->points, PlainColor(state, "lines", kBlack),
                 CameraIndex(window, state.camera), polyline->disjoint, !state.hiddenSurfaces});
        } else if (const auto* text = std::get_if<scenedb::Text>(&item.geometry)) {
            if (!Visible(state, "text") || text->text.empty() || !Finite(text->position))
                return;
            Label label;
            label.anchor = text->position;
            label.text = text->text;
            label.color = PlainColor(state, "text", kBlack);
            label.fontName = OptionOf(state.textFont, "name");
            TextSize(state, window.rect, label);
            // Characters may come in either order, and the last of each direction wins. Others,
            // such as the "*" of the default "**", leave the label's own default.
            for (char c : state.alignment) {
                if (c == '<' || c == '>')
                    label.horizontal = c;
                else if (c == '^' || c == 'v' || c == 'V')
                    label.vertical = c == '^' ? '^' : 'v';
            }
            label.camera = CameraIndex(window, state.camera);
            window.labels.push_back(std::move(label));
        } else if (const auto* image = std::get_if<scenedb::Image>(&item.geometry)) {
            if (!Visible(state, "images") || image->width <= 0 || image->height <= 0 ||
                !Finite(image->position))
                return;
            window.pictures.push_back({image->position,
                                       image,
                                       CameraIndex(window, state.camera),
                                       {item.key, item.edits}});
        } else if (const auto* include = std::get_if<scenedb::Include>(&item.geometry)) {
            // The included segment is walked with the includer's state and in its window, as if it
            // were a subsegment at this place among the items. A key that finds no segment draws
            // nothing.
            if (const Segment* included =
                    scenedb::Database::Instance().FindSegment(include->segment))
                Walk(*included, state, window, depth + 1);
        }
    }
};

} // namespace

// The result points at shells, images and segments in the database rather than copying them, so
// these must stay in place and unchanged while it is in use.
WindowPass WalkScene(const scenedb::Segment& picture, int width, int height) {
    WindowPass root;
    PixelRect frame{0, 0, static_cast<float>(width), static_cast<float>(height)};
    Walker walker;
    // The picture's own window (or the whole frame) is the outermost pass.
    State own;
    // This state serves just to find the outermost window's background. Walk starts from a fresh
    // one, because it inherits the picture's attributes itself.
    Walker::Inherit(picture, own);
    walker.OpenWindow(picture, own, frame, root);
    walker.Walk(picture, State{}, root, 0);
    return root;
}

} // namespace dorv::render
