/*
 * Turns a parsed model file into a tree of scene segments and the list of entities that address
 * them. BuildLoadedModel first fixes all names, then defines the textures, then opens one segment
 * per mesh, sets its look and inserts its parts. The HC calls act on whichever segment is open, so
 * the helpers rely on being called between the matching open and close. Geometry is consumed on
 * the way: a model that has been through the build cannot be built again. A refused part or a
 * model without parts deletes the whole file segment and returns an error.
 */
#include "platform/view/LoadedModel.h"

#include "host/hoops/HC.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/Handedness.h"
#include "platform/hoops/InsertGeometry.h"
#include "platform/hoops/Scene.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <set>

namespace dorv::view {

// The first source with an answer wins: the caller's override, then the file's own declaration,
// then the extension. "part.STL" with neither gives ".STL", then "stl", which is in the set, so z
// is up; a name without an extension falls through to y up.
bool ZUp(const std::string& file, model::DeclaredUp declared, UpAxis override) {
    if (override != UpAxis::FromFile)
        return override == UpAxis::Z;
    if (declared == model::DeclaredUp::Z)
        return true;
    if (declared == model::DeclaredUp::Y)
        return false;
    static const std::set<std::string> kZUp = {"stl", "ply", "3mf", "amf", "3ds", "blend", "off"};
    std::string extension = std::filesystem::path(file).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return kZUp.count(scenedb::LowerCase(extension)) > 0;
}

namespace {

// The entity names of one mesh whose name is plain.
std::vector<std::string> NamesOf(const std::string& plain, const model::MeshData& mesh) {
    // Point and line meshes get a single name however many parts they have; triangle meshes get
    // one per part.
    if (mesh.primitive == model::Primitive::Points)
        return {plain + "/points"};
    if (mesh.primitive == model::Primitive::Lines)
        return {plain + "/lines"};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < mesh.parts.size(); ++i)
        names.push_back(plain + "/face " + std::to_string(i + 1));
    return names;
}

} // namespace

std::vector<std::vector<std::string>> EntityNames(const std::string& baseName,
                                                  const model::ModelData& model,
                                                  const std::vector<Entity>& taken) {
    // Holds lower-case names only, so each lookup and insert has to lower its name first.
    std::set<std::string> used;
    for (const Entity& entity : taken)
        used.insert(scenedb::LowerCase(entity.name));
    auto free = [&used](const std::vector<std::string>& names) {
        return std::none_of(names.begin(), names.end(), [&used](const std::string& name) {
            return used.count(scenedb::LowerCase(name)) > 0;
        });
    };
    std::vector<std::vector<std::string>> result;
    std::vector<std::pair<std::string, int>> perNode;
    for (const model::MeshData& mesh : model.meshes) {
        const std::string plain = mesh.node.empty() ? baseName : baseName + "/" + mesh.node;
        auto it = std::find_if(perNode.begin(), perNode.end(),
                               [&](const auto& entry) { return entry.first == mesh.node; });
        // The first mesh of a node counts as 1 and keeps the plain name; the next one raises the
        // stored count to 2 and becomes "#2".
        int count = it == perNode.end() ? 1 : ++it->second;
        if (it == perNode.end())
            perNode.emplace_back(mesh.node, 1);
        std::vector<std::string> names =
            NamesOf(count == 1 ? plain : plain + " #" + std::to_string(count), mesh);
        // A mesh moves to the next number as a whole, so all its faces share one prefix. If
        // "car.glb/wheel/face 1" is taken, the first wheel mesh becomes "car.glb/wheel #2". The
        // stored count stays at 1, so the second wheel mesh tries "#2" too, finds it used and ends
        // at "#3".
        while (!free(names))
            names = NamesOf(plain + " #" + std::to_string(++count), mesh);
        for (const std::string& name : names)
            used.insert(scenedb::LowerCase(name));
        result.push_back(std::move(names));
    }
    return result;
}

namespace {

// A number with a point whatever the locale.
std::string Decimal(double value) {
    char text[64];
    // to_chars writes no terminating zero, so the string is built from the range it filled.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// DefineTextures and SetLook must agree on this name, as it is the only link between a mesh and
// its texture. The load number keeps files apart: load 2, image 0 gives "dorv_file2_image1".
std::string TextureName(int load, std::size_t image) {
    return "dorv_file" + std::to_string(load) + "_image" + std::to_string(image + 1);
}

// The file's images, not drawn themselves, and a texture of each on the open segment.
void DefineTextures(const model::ModelData& model, int load) {
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        const model::ImageData& image = model.images[i];
        const std::string name = TextureName(load, i);
        HC_Insert_Image(0, 0, 0, ("rgba, name = " + name).c_str(), int(image.width),
                        int(image.height), image.rgba.data());
        HC_Define_Texture(
            name.c_str(),
            ("source = " + name + ", parameterization source = uv, tiling = repeat").c_str());
    }
}

// The material's look on the open (mesh) segment.
void SetLook(const model::MeshData& mesh, int load) {
    const model::Look& look = mesh.look;
    const float* c = look.color;
    const char* kind = mesh.primitive == model::Primitive::Points  ? "markers"
                       : mesh.primitive == model::Primitive::Lines ? "lines"
                                                                   : "faces";
    HC_Set_Color_By_Value(kind, "RGB", c[0], c[1], c[2]);
    // Textures and opacity below are set for faces only; markers and lines keep just the colour.
    if (mesh.primitive != model::Primitive::Triangles)
        return;
    if (look.image >= 0)
        HC_Set_Color(
            ("faces = (diffuse = " + TextureName(load, std::size_t(look.image)) + ")").c_str());
    if (look.alpha == model::AlphaMode::Blend) {
        // Transmission is the complement of opacity: an alpha of 0.25 gives 0.75 in all three
        // channels.
        const std::string clear = Decimal(1 - double(c[3]));
        HC_Set_Color(
            ("faces = (transmission = (r=" + clear + " g=" + clear + " b=" + clear + "))").c_str());
        HC_Set_Rendering_Options("transparency");
    } else if (look.alpha == model::AlphaMode::Mask) {
        HC_Set_Rendering_Options(("alpha cutoff = " + Decimal(look.cutoff)).c_str());
    }
}

using scenedb::Point;

// The part's points (or normals) in the scene's left-handed world, turned to y up where the
// file is z up.
std::vector<Point> Points(const std::vector<float>& values, bool zUp, Bounds* bounds) {
    std::vector<Point> points(values.size() / 3);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float* v = &values[3 * i];
        // A quarter turn about x: the file's up (0, 0, 1) becomes (0, 1, 0). Being a rotation, it
        // leaves the data right-handed, which FromRightHanded expects next.
        const Point yUp = zUp ? Point{v[0], v[2], -v[1]} : Point{v[0], v[1], v[2]};
        points[i] = scenedb::FromRightHanded(yUp);
        if (bounds)
            bounds->Add(points[i].x, points[i].y, points[i].z);
    }
    return points;
}

// Inserts a part in the open segment, freeing it as it goes; 0 when the database refuses it.
HC_KEY InsertPart(model::MeshPart& part, model::Primitive primitive, bool zUp, Bounds& bounds) {
    // Counts and indices become int further down. The face list needs four ints for every three
    // indices, so the limit of INT_MAX / 2 indices leaves at most 1,431,655,764 entries, still
    // within int.
    if (part.VertexCount() > INT_MAX || part.indices.size() > INT_MAX / 2)
        return 0;
    // The bounds grow from the converted points, so they are in world coordinates, not the file's.
    std::vector<Point> points = Points(part.points, zUp, &bounds);
    part.points = {};
    if (primitive == model::Primitive::Lines) {
        scenedb::Polyline line;
        line.disjoint = true;
        line.points.reserve(part.indices.size());
        // Points are written out once per index, so a shared vertex is repeated: indices 0, 1, 1,
        // 2 give four points.
        for (std::uint32_t index : part.indices)
            line.points.push_back(points[index]);
        return scenedb::InsertPolyline(std::move(line));
    }
    scenedb::Shell shell;
    shell.points = std::move(points);
    // Normals take the same turn as the points but are directions, so they must not widen the
    // bounds.
    shell.normals = Points(part.normals, zUp, nullptr);
    part.normals = {};
    shell.colors.resize(part.colors.size() / 3);
    for (std::size_t i = 0; i < shell.colors.size(); ++i)
        shell.colors[i] = {part.colors[3 * i], part.colors[3 * i + 1], part.colors[3 * i + 2]};
    part.colors = {};
    shell.uvs.resize(part.uvs.size() / 2);
    for (std::size_t i = 0; i < shell.uvs.size(); ++i)
        shell.uvs[i] = {part.uvs[2 * i], part.uvs[2 * i + 1]};
    part.uvs = {};
    shell.faces.reserve(part.indices.size() / 3 * 4);
    // Each triangle is stored as its corner count and three indices: 0, 1, 2, 2, 1, 3 becomes 3,
    // 0, 1, 2, 3, 2, 1, 3. One or two indices left over at the end are ignored. Without indices
    // the shell has points and no faces.
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
        shell.faces.insert(shell.faces.end(), {3, int(part.indices[i]), int(part.indices[i + 1]),
                                               int(part.indices[i + 2])});
    part.indices = {};
    return scenedb::InsertShell(std::move(shell));
}

} // namespace

Result<BuiltModel> BuildLoadedModel(model::ModelData& model, const std::string& baseName,
                                    const BuildOptions& options, const std::vector<Entity>& taken) {
    // Must come before the build, because the number of face names is taken from mesh.parts, which
    // is cleared mesh by mesh below.
    const std::vector<std::vector<std::string>> names = EntityNames(baseName, model, taken);
    BuiltModel built;
    std::vector<Entity>& entities = built.entities;
    Bounds& own = built.bounds;
    const HC_KEY file = HC_Open_Segment(("file " + std::to_string(options.load)).c_str());
    HC_Set_Visibility("edges = off, images = off");
    HC_Set_Rendering_Options(
        ("texture interpolation, point size = " + Decimal(options.pointSize)).c_str());
    DefineTextures(model, options.load);
    model.images.clear();
    std::uint64_t next = 0;
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        model::MeshData& mesh = model.meshes[i];
        const HC_KEY meshSegment = HC_Open_Segment(("mesh " + std::to_string(i + 1)).c_str());
        SetLook(mesh, options.load);
        bool inserted = true;
        for (std::size_t j = 0; j < mesh.parts.size() && inserted; ++j) {
            Entity entity;
            // The clamp gives every part of a point or line mesh the one name it has; for triangle
            // meshes j is already in range.
            entity.name = names[i][std::min(j, names[i].size() - 1)];
            // The counter runs on across meshes: in file 4, a first mesh of three faces takes {4,
            // 1} to {4, 3} and the next mesh starts at {4, 4}.
            entity.renderId = {options.number, ++next};
            const bool face = mesh.primitive == model::Primitive::Triangles;
            // Only triangle parts get a segment of their own. Point and line parts go straight
            // into the mesh segment, so their entities share its key.
            entity.segment =
                face ? HC_Open_Segment(("face " + std::to_string(j + 1)).c_str()) : meshSegment;
            inserted = InsertPart(mesh.parts[j], mesh.primitive, options.zUp, own) != 0;
            if (face)
                HC_Close_Segment();
            // Added even when the insert failed, since the error message below takes the refused
            // part's name from the last entity.
            entities.push_back(std::move(entity));
        }
        HC_Close_Segment();
        if (!inserted) {
            // The mesh segment is closed already; closing the file segment as well leaves the
            // caller's segment open, as it was on entry, before the file segment is deleted with
            // all it holds.
            HC_Close_Segment();
            HC_Delete_By_Key(file);
            return Error("the scene database refuses mesh " + std::to_string(i + 1) + " ('" +
                         entities.back().name + "')");
        }
        // Destroys the mesh's parts before the next mesh is built, so converted and unconverted
        // geometry do not pile up together.
        mesh.parts.clear();
    }
    HC_Close_Segment();
    if (entities.empty()) {
        HC_Delete_By_Key(file);
        return Error("the file holds no triangles, lines or points");
    }
    built.segment = file;
    return built;
}

} // namespace dorv::view
