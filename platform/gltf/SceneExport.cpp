/*
 * Turns what the renderer would draw for a picture into a glTF file. ExportScene walks the scene
 * once, and the Collector sorts the faces, meshes, lines and points of that pass under owners,
 * which are entities or other segments. Finish then writes a mesh and a node for each owner with
 * something to draw; notes and the camera follow, and the document is written last. Points are
 * converted to right-handed axes on the way into the document, while texture coordinates and
 * windings are worked out from the unconverted ones.
 */
#include "platform/gltf/SceneExport.h"

#include "platform/codec/PngEncoder.h"
#include "platform/gltf/GltfDocument.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/Handedness.h"
#include "platform/render/SceneWalk.h"
#include "platform/render/TextureCoordinates.h"
#include "platform/render/Triangulate.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <unordered_map>

namespace dorv::gltf {

namespace {

using scenedb::Point;
using scenedb::Segment;
using scenedb::ToRightHanded;

// The file's points are right-handed (Handedness.h).
std::vector<Point> InFile(std::span<const Point> points) {
    std::vector<Point> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        out[i] = ToRightHanded(points[i]);
    return out;
}

// The drawing of one node: an entity's, or another segment's.
struct Part {
    std::string name;
    std::vector<MeshPart> parts;
};

// Gathers drawing by owner, then writes it. Add must come before Finish, and Finish is called
// once, as a second call would write the meshes again. The picture and the document are held by
// reference and must outlive it.
class Collector {
public:
    Collector(const SceneToExport& scene, const Segment& picture, GltfDocument& document)
        : m_picture(picture), m_document(document) {
        // If this is null, OwnerOf excludes nothing, because its loop never compares a null
        // segment.
        m_viewObjects = picture.FindChild("ViewObjects");
        // Entities are registered before any drawing is seen, so OwnerOf finds them before it
        // would create an owner for a segment inside them. If two entities name the same segment,
        // the later one receives the drawing.
        for (const ExportEntity& entity : scene.entities) {
            m_ownerOf[entity.segment] = m_owners.size();
            m_owners.push_back({entity.name, {}});
        }
    }

    void Add(const render::WindowPass& pass) {
        for (const render::Face& face : pass.faces)
            if (face.showFace)
                if (Part* owner = OwnerOf(face.source))
                    owner->parts.push_back(FacePart(face));
        for (const render::Mesh& mesh : pass.meshes)
            if (mesh.showFace && mesh.shell)
                if (Part* owner = OwnerOf(mesh.source))
                    owner->parts.push_back(MeshPartOf(mesh));
        for (const render::Line& line : pass.lines)
            if (Part* owner = OwnerOf(line.source)) {
                // Disjoint points are joined in pairs, others in one run: four points make two
                // separate lines or a strip of three.
                MeshPart part{
                    {InFile(line.points), {}, {}, {}, {}},
                    line.disjoint ? PrimitiveMode::Lines : PrimitiveMode::LineStrip,
                    m_document.AddMaterial({line.color.r, line.color.g, line.color.b, 1}, -1)};
                owner->parts.push_back(std::move(part));
            }
        for (const render::PointCloud& cloud : pass.points)
            if (cloud.shell)
                if (Part* owner = OwnerOf(cloud.source)) {
                    const scenedb::Shell& shell = *cloud.shell;
                    MeshPart part{{InFile(shell.points), {}, {}, {}, {}},
                                  PrimitiveMode::Points,
                                  m_document.AddMaterial(
                                      {cloud.color.r, cloud.color.g, cloud.color.b, 1}, -1)};
                    // glTF multiplies vertex colours by the material's colour, so the material
                    // turns white to leave them as they are.
                    if (shell.colors.size() == shell.points.size()) {
                        part.data.colors = shell.colors;
                        part.material = m_document.AddMaterial({1, 1, 1, 1}, -1);
                    }
                    owner->parts.push_back(std::move(part));
                }
    }

    // Writes a mesh and node for every owner that draws something; the meshes written.
    std::size_t Finish() {
        std::size_t meshes = 0;
        // Entities come first, in the order given, then the other segments in the order they were
        // first met.
        for (const Part& owner : m_owners) {
            const int mesh = m_document.AddMesh(owner.name, owner.parts);
            // An entity that draws nothing has no parts, gets -1 here and appears neither as a
            // mesh nor as a node.
            if (mesh < 0)
                continue;
            m_document.AddNode(owner.name, mesh);
            ++meshes;
        }
        return meshes;
    }

    std::size_t Images() const { return m_images.size(); }

private:
    // The entity a segment belongs to, the segment itself for what no entity holds, or null
    // for what the view objects draw.
    Part* OwnerOf(const Segment* source) {
        if (!source)
            return nullptr;
        // Climbs from the source towards the picture and takes the first registered segment. With
        // an entity on a segment and a line drawn two levels below it, the third step finds the
        // entity. The picture itself is not tested in the loop.
        for (const Segment* s = source; s && s != &m_picture; s = s->Parent()) {
            if (s == m_viewObjects)
                return nullptr;
            if (auto it = m_ownerOf.find(s->GetKey()); it != m_ownerOf.end())
                return &m_owners[it->second];
        }
        // The size is taken before the push below, so it is the index the new owner is about to
        // get. If the key is already known, nothing is added and its owner is returned.
        auto [it, added] = m_ownerOf.try_emplace(source->GetKey(), m_owners.size());
        if (added)
            m_owners.push_back({UniqueName(source->Name()), {}});
        return &m_owners[it->second];
    }

    std::string UniqueName(const std::string& name) {
        std::string unique = name.empty() ? "segment" : name;
        // insert fails while the name is taken, so three segments called "hole" become "hole",
        // "hole #2" and "hole #3".
        for (int n = 2; !m_names.insert(unique).second; ++n)
            unique = name + " #" + std::to_string(n);
        return unique;
    }

    int ImageOf(const scenedb::Image& image) {
        // Found by address, so an image used by many materials is encoded once. A failed encoding
        // is remembered as -1 too and is not tried again.
        if (auto it = m_images.find(&image); it != m_images.end())
            return it->second;
        // Declared out here because rows points into it until EncodePng has run.
        std::vector<std::uint8_t> rgb;
        codec::PixelRows rows{image.pixels.data(), image.width, image.height, codec::Channels::Rgb,
                              0};
        if (image.format == scenedb::ImageFormat::Rgba) {
            rows.channels = codec::Channels::Rgba;
        } else if (image.format == scenedb::ImageFormat::Grey) {
            // Grey is spread over three channels: the pixels 10 and 200 become 10, 10, 10, 200,
            // 200, 200.
            rgb.reserve(image.pixels.size() * 3);
            for (std::uint8_t v : image.pixels)
                rgb.insert(rgb.end(), {v, v, v});
            rows.data = rgb.data();
        }
        const Result<std::vector<std::uint8_t>> png = codec::EncodePng(rows, {});
        // A failed encoding does not stop the export: MaterialOf then keeps the diffuse colour and
        // the part goes out without its texture.
        const int index = png ? m_document.AddPngImage(png.Value(), image.name) : -1;
        m_images.emplace(&image, index);
        return index;
    }

    int MaterialOf(const render::Material& m) {
        const bool textured = m.texture != nullptr;
        const int image = textured ? ImageOf(*m.texture) : -1;
        Rgba color{m.diffuse.r, m.diffuse.g, m.diffuse.b, m.opacity};
        // Without modulation the texture shows its own colours, but glTF multiplies them by the
        // base colour, so that becomes white. The opacity stays.
        if (image >= 0 && !m.modulate)
            color.r = color.g = color.b = 1;
        // Blending and cutoff are passed on only for a textured material; an untextured one is
        // blended by its opacity alone.
        return m_document.AddMaterial(color, image, {m.repeat, m.interpolate}, textured && m.blend,
                                      textured ? m.cutoff : 0);
    }

    MeshPart FacePart(const render::Face& face) {
        MeshPart part;
        part.material = MaterialOf(face.material);
        part.data.points = InFile(face.points);
        // Newell's normal points into the solid here, out of it in the file (Handedness.h).
        const Point n = ToRightHanded(face.normal);
        part.data.normals.assign(face.points.size(), Point{-n.x, -n.y, -n.z});
        if (face.material.texture) {
            // Extent, normal and points are all in the scene's own axes here; mixing in the
            // converted points would shift the texture.
            const render::TextureExtent extent =
                render::ExtentOf(face.points.data(), face.points.size());
            for (const Point& p : face.points) {
                const render::TextureCoordinate st = render::FaceTextureCoordinate(
                    face.normal, face.material.worldParameters, p, extent);
                part.data.uvs.push_back({st.s, st.t});
            }
        }
        // Each triangle wound as the face is, whichever way the clipping gave it.
        const std::vector<int> triangles = render::Triangulate(face.points, face.normal);
        // Three indices into face.points make a triangle; the bound skips an incomplete group at
        // the end.
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            std::uint32_t a = std::uint32_t(triangles[i]), b = std::uint32_t(triangles[i + 1]),
                          c = std::uint32_t(triangles[i + 2]);
            const Point t = render::PolygonNormal({face.points[a], face.points[b], face.points[c]});
            // A negative dot product means the triangle runs against the face. With face normal
            // (0, 0, 1) and triangle normal (0, 0, -2) it is -2, so (a, b, c) is stored as (a, c,
            // b).
            if (t.x * face.normal.x + t.y * face.normal.y + t.z * face.normal.z < 0)
                std::swap(b, c);
            part.data.indices.insert(part.data.indices.end(), {a, b, c});
        }
        return part;
    }

    MeshPart MeshPartOf(const render::Mesh& mesh) {
        const scenedb::Shell& shell = *mesh.shell;
        const render::Material& m = mesh.material;
        MeshPart part;
        part.material = MaterialOf(m);
        const bool normals = shell.normals.size() == shell.points.size();
        // The shell's own coordinates count only if there is one for each point and the material
        // asks for them.
        const bool ownUvs = shell.uvs.size() == shell.points.size() && m.uvParameters;
        std::vector<std::uint32_t> triangles = render::ShellTriangles(shell);
        // The coordinate depends on the triangle's normal, so a point shared by two triangles may
        // need two values and cannot stay shared. Two triangles over four points give six points
        // here.
        if (m.texture && !ownUvs) {
            // Coordinates as the renderer gives them, triangle by triangle over the shell's
            // extent: each triangle its own corners.
            const render::TextureExtent extent =
                render::ExtentOf(shell.points.data(), shell.points.size());
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const Point corner[3] = {shell.points[triangles[i]], shell.points[triangles[i + 1]],
                                         shell.points[triangles[i + 2]]};
                const Point normal = render::PolygonNormal({corner[0], corner[1], corner[2]});
                for (int k = 0; k < 3; ++k) {
                    const render::TextureCoordinate st =
                        render::FaceTextureCoordinate(normal, m.worldParameters, corner[k], extent);
                    part.data.points.push_back(ToRightHanded(corner[k]));
                    part.data.uvs.push_back({st.s, st.t});
                    if (normals)
                        part.data.normals.push_back(
                            ToRightHanded(shell.normals[triangles[i + std::size_t(k)]]));
                }
            }
            // No indices are set: the points already stand three by three in triangle order.
            // Vertex colours are not used on this path, as the texture takes their place.
            return part;
        }
        part.data.points = InFile(shell.points);
        // Converted but not negated, unlike the normal in FacePart, which is computed from the
        // order of the points.
        if (normals)
            part.data.normals = InFile(shell.normals);
        if (shell.colors.size() == shell.points.size() && !m.texture) {
            part.data.colors = shell.colors;
            // Vertex colours replace the material's colour, as the renderer draws them.
            Rgba white{1, 1, 1, m.opacity};
            part.material = m_document.AddMaterial(white, -1);
        }
        if (ownUvs)
            part.data.uvs = shell.uvs;
        // Moved last, since the triangles are not needed after this.
        part.data.indices = std::move(triangles);
        return part;
    }

    const Segment& m_picture;
    const Segment* m_viewObjects = nullptr;
    GltfDocument& m_document;
    std::vector<Part> m_owners;
    // Segment key to index in m_owners. Indices stay valid when that vector grows, which pointers
    // would not.
    std::unordered_map<scenedb::Key, std::size_t> m_ownerOf;
    std::set<std::string> m_names;
    // The document's image index for each source image, or -1 where encoding failed.
    std::map<const scenedb::Image*, int> m_images;
};

void AddNotes(const std::vector<ExportNote>& notes, GltfDocument& document) {
    for (const ExportNote& note : notes) {
        std::vector<Extra> extras{{"text", note.text, {}}};
        const Point anchor = ToRightHanded(note.anchor), pointTo = ToRightHanded(note.pointTo);
        int mesh = -1;
        if (note.pointer) {
            // The node is moved to the anchor, so the line is given relative to it. With anchor
            // (1, 2, 3) and end (4, 2, 3) the line runs from (0, 0, 0) to (3, 0, 0), while the
            // extras keep (4, 2, 3).
            const Point end{pointTo.x - anchor.x, pointTo.y - anchor.y, pointTo.z - anchor.z};
            MeshPart line{{{{0, 0, 0}, end}, {}, {}, {}, {}},
                          PrimitiveMode::Lines,
                          document.AddMaterial({note.color.r, note.color.g, note.color.b, 1}, -1)};
            mesh = document.AddMesh(note.name + " pointer", {line});
            extras.push_back({"pointer", {}, {pointTo.x, pointTo.y, pointTo.z}});
        }
        // A note without a pointer still gets its node, with mesh -1, so its text and place are
        // kept.
        document.AddNode(note.name, mesh, anchor, extras);
    }
}

} // namespace

Result<ExportSummary> ExportScene(const SceneToExport& scene, const std::string& path) {
    const Segment* picture = scenedb::Database::Instance().FindSegment(scene.picture);
    if (!picture)
        return Error("'" + path + "': the view has no picture to export");
    GltfDocument document;
    Collector collector(scene, *picture, document);
    // The view's own window; overlays are windows inside it and stay out.
    collector.Add(render::WalkScene(*picture, scene.width, scene.height));
    ExportSummary summary;
    summary.meshes = collector.Finish();
    summary.images = collector.Images();
    AddNotes(scene.notes, document);
    summary.notes = scene.notes.size();
    // Eye, target and up vector must all be converted, or the view would not match the converted
    // points.
    scenedb::Camera camera = scenedb::NetCamera(*picture);
    camera.position = ToRightHanded(camera.position);
    camera.target = ToRightHanded(camera.target);
    camera.up = ToRightHanded(camera.up);
    // The maximum prevents a division by zero for a height of 0; 800 by 600 gives 1.333. The
    // result is not checked: if no frame can be made for the camera, the file is written without
    // one.
    document.AddCamera(camera, float(scene.width) / float(std::max(1, scene.height)));
    TRY(document.Write(path));
    return summary;
}

} // namespace dorv::gltf
