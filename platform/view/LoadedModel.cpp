/*
 * Turns an imported model into segments of the scene database, one shell per mesh, and returns an
 * entity for each. BuildLoadedModel has MeshNames settle all names first, then opens the file's
 * segment and, inside it, one segment per mesh for InsertMesh to fill. The zUp flag comes in from
 * the caller and turns points and normals alike. The database calls work on whichever segment is
 * open, so each open needs its close on every path, the failing one included.
 */
#include "platform/view/LoadedModel.h"

#include "host/hoops/HC.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/Scene.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <set>

namespace dorv::view {

bool ZUp(const std::string& file, model::DeclaredUp declared, UpAxis override) {
    if (override != UpAxis::FromFile)
        return override == UpAxis::Z;
    if (declared == model::DeclaredUp::Z)
        return true;
    if (declared == model::DeclaredUp::Y)
        return false;
    // With neither override nor declaration the extension decides: "PART.STL" gives ".STL", then
    // "STL", then "stl", which is in the set. A name without an extension gives an empty string
    // and counts as y-up.
    static const std::set<std::string> kZUp = {"stl", "ply", "3mf", "amf", "3ds", "blend", "off"};
    std::string extension = std::filesystem::path(file).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return kZUp.count(scenedb::LowerCase(extension)) > 0;
}

std::vector<std::string> MeshNames(const std::string& baseName, const model::ModelData& model,
                                   const std::vector<Entity>& taken) {
    std::set<std::string> used;
    for (const Entity& entity : taken)
        used.insert(scenedb::LowerCase(entity.name));
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int>> perNode;
    for (const model::MeshData& mesh : model.meshes) {
        const std::string plain = mesh.node.empty() ? baseName : baseName + "/" + mesh.node;
        auto it = std::find_if(perNode.begin(), perNode.end(),
                               [&](const auto& entry) { return entry.first == mesh.node; });
        int count = it == perNode.end() ? 1 : ++it->second;
        if (it == perNode.end())
            perNode.emplace_back(mesh.node, 1);
        std::string name = count == 1 ? plain : plain + " #" + std::to_string(count);
        // The numbers tried here are not written back to perNode. With "car.glb/a" taken, the
        // first mesh of node "a" becomes "car.glb/a #2"; the second starts at #2 again, finds it
        // used and becomes #3.
        while (used.count(scenedb::LowerCase(name)))
            name = plain + " #" + std::to_string(++count);
        used.insert(scenedb::LowerCase(name));
        names.push_back(name);
    }
    return names;
}

namespace {

// Inserts one mesh as a shell in the open segment; 0 when the database refuses it.
HC_KEY InsertMesh(const model::MeshData& mesh, bool zUp, Bounds& bounds) {
    const std::size_t count = mesh.VertexCount();
    // A triangle takes four ints in the face list, so its count is held to a quarter of INT_MAX to
    // keep the list's length within an int.
    if (count > INT_MAX || mesh.triangles.size() / 3 > INT_MAX / 4)
        return 0;
    // A quarter turn about x rather than a swap of axes, so the triangles keep their winding: z-up
    // (0, 0, 1) becomes (0, 1, 0), and (0, 1, 0) becomes (0, 0, -1).
    auto turned = [zUp](const float* v) {
        return zUp ? HC_POINT{v[0], v[2], -v[1]} : HC_POINT{v[0], v[1], v[2]};
    };
    std::vector<HC_POINT> points(count);
    for (std::size_t i = 0; i < count; ++i) {
        points[i] = turned(&mesh.points[3 * i]);
        bounds.Add(points[i].x, points[i].y, points[i].z);
    }
    // Each face is its corner count followed by its point indices, so two triangles make eight
    // ints.
    std::vector<int> faces;
    faces.reserve(mesh.triangles.size() / 3 * 4);
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        faces.insert(faces.end(), {3, int(mesh.triangles[i]), int(mesh.triangles[i + 1]),
                                   int(mesh.triangles[i + 2])});
    const HC_KEY shell =
        HC_Insert_Shell(int(count), points.data(), int(faces.size()), faces.data());
    if (shell == 0)
        return 0;
    if (!mesh.normals.empty()) {
        for (std::size_t i = 0; i < count; ++i)
            points[i] = turned(&mesh.normals[3 * i]);
        HC_MSet_Vertex_Normals(shell, 0, int(count), points.data());
    }
    if (!mesh.colors.empty()) {
        std::vector<HC_RGB> colors(count);
        for (std::size_t i = 0; i < count; ++i)
            colors[i] = {mesh.colors[3 * i], mesh.colors[3 * i + 1], mesh.colors[3 * i + 2]};
        HC_MSet_Vertex_Colors_By_Value(shell, "faces", 0, "RGB", int(count), colors.data());
    }
    return shell;
}

} // namespace

std::vector<Entity> BuildLoadedModel(const model::ModelData& model, const std::string& baseName,
                                     std::uint64_t number, int load, bool zUp,
                                     const std::vector<Entity>& taken, Bounds& bounds,
                                     std::int64_t& segment, std::string& error) {
    const std::vector<std::string> names = MeshNames(baseName, model, taken);
    std::vector<Entity> entities;
    // Gathered apart from the caller's bounds, which stay as they were when a mesh is refused.
    Bounds own;
    const HC_KEY file = HC_Open_Segment(("file " + std::to_string(load)).c_str());
    HC_Set_Visibility("no edges");
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const model::MeshData& mesh = model.meshes[i];
        Entity entity;
        entity.name = names[i];
        entity.renderId = {number, i + 1};
        entity.segment = HC_Open_Segment(("mesh " + std::to_string(i + 1)).c_str());
        HC_Set_Color_By_Value("faces", "RGB", mesh.diffuse[0], mesh.diffuse[1], mesh.diffuse[2]);
        const bool inserted = InsertMesh(mesh, zUp, own) != 0;
        HC_Close_Segment();
        if (!inserted) {
            // The mesh's segment is closed by now, so this closes the file's; deleting that
            // removes the meshes inserted before the refused one too.
            HC_Close_Segment();
            HC_Delete_By_Key(file);
            error = "the scene database refuses mesh " + std::to_string(i + 1) + " ('" +
                    entity.name + "')";
            return {};
        }
        entities.push_back(std::move(entity));
    }
    HC_Close_Segment();
    bounds.Add(own);
    segment = file;
    return entities;
}

} // namespace dorv::view
