// Model files through the importing child process: what comes back of small files the tests
// write, and one line naming the file for every bad input, with the host untouched.
#include "platform/base/Sanitizers.h"
#include "platform/model/ChildProcess.h"
#include "platform/model/Importer.h"
#include "tests/model/ModelFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace dorv;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

// Sample models of the assimp library. The tests that read from here fail where they are not
// installed.
const std::string kModels = "/usr/share/assimp/models/";

// ImportModel's model or reason, where the assertions below read them; true when it imported.
bool ImportInto(const std::string& file, const model::ImportLimits& limits, model::ModelData& model,
                std::string& error, double creaseDegrees = model::kDefaultCreaseDegrees) {
    Result<model::ModelData> imported = model::ImportModel(file, limits, creaseDegrees);
    if (!imported) {
        error = imported.GetError().Reason();
        return false;
    }
    model = std::move(imported).Value();
    return true;
}

// Gives each test a fresh folder. TearDown also runs after a failed ASSERT, so the files go away
// then too.
class Import : public testing::Test {
protected:
    void SetUp() override { m_folder = test::TestFolder("import"); }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::filesystem::path m_folder;
};

// The nth mesh of the node, counted from 0, or null when there are fewer. The count goes down only
// on a matching name, because && stops at a mismatch. The pointer leads into the model and holds
// only while its meshes stay unchanged.
const model::MeshData* MeshAt(const model::ModelData& model, const std::string& node, int nth = 0) {
    for (const model::MeshData& mesh : model.meshes)
        if (mesh.node == node && nth-- == 0)
            return &mesh;
    return nullptr;
}

// Every vertex's coordinates of the mesh, part after part.
std::vector<float> Points(const model::MeshData& mesh) {
    std::vector<float> points;
    for (const model::MeshPart& part : mesh.parts)
        points.insert(points.end(), part.points.begin(), part.points.end());
    return points;
}

std::string Nodes(const model::ModelData& model) {
    std::string text;
    for (const model::MeshData& mesh : model.meshes)
        text += "'" + mesh.node + "' ";
    return text;
}

TEST_F(Import, ObjGroupsAreMeshesWithTheirMaterialColours) {
    model::ModelData model;
    std::string error;
    ASSERT_TRUE(ImportInto(test::WriteTwoGroupObj(m_folder), {}, model, error)) << error;
    EXPECT_EQ(model.meshes.size(), 2u);
    const model::MeshData* left = MeshAt(model, "left");
    const model::MeshData* right = MeshAt(model, "right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->TriangleCount(), 2u); // the square, triangulated
    EXPECT_EQ(left->VertexCount(), 4u);   // sharing its corners
    EXPECT_EQ(left->parts.size(), 1u);    // flat: one face
    EXPECT_FLOAT_EQ(left->look.color[0], 1);
    EXPECT_FLOAT_EQ(left->look.color[2], 0);
    EXPECT_FLOAT_EQ(right->look.color[2], 1);
    const std::vector<float> points = Points(*right);
    EXPECT_TRUE(
        std::all_of(points.begin(), points.end(), [](float v) { return v >= 0 && v <= 3; }));
    EXPECT_FLOAT_EQ(*std::max_element(points.begin(), points.end()), 3);
}

TEST_F(Import, StlTrianglesShareTheirPointsAndLeaveFaceNormalsToTheRenderer) {
    for (const auto& file : {test::WriteAsciiStl(m_folder), test::WriteBinaryStl(m_folder)}) {
        SCOPED_TRACE(file);
        // One face (no crease stops it): the tetrahedron's four corners, shared.
        model::ModelData model;
        std::string error;
        ASSERT_TRUE(ImportInto(file, {}, model, error, 180)) << error;
        ASSERT_EQ(model.meshes.size(), 1u);
        const model::MeshData& mesh = model.meshes[0];
        ASSERT_EQ(mesh.parts.size(), 1u);
        EXPECT_EQ(mesh.TriangleCount(), 4u);
        EXPECT_EQ(mesh.VertexCount(), 4u);
        EXPECT_TRUE(mesh.parts[0].normals.empty());
        const std::vector<float> points = Points(mesh);
        EXPECT_FLOAT_EQ(*std::max_element(points.begin(), points.end()), 2);
        // At 30 degrees its sides are four faces.
        ASSERT_TRUE(ImportInto(file, {}, model, error)) << error;
        EXPECT_EQ(model.meshes[0].parts.size(), 4u);
    }
}

TEST_F(Import, GltfNodesGivePathsAndTheirTransforms) {
    model::ModelData model;
    std::string error;
    ASSERT_TRUE(ImportInto(test::WriteGltf(m_folder), {}, model, error)) << error;
    ASSERT_EQ(model.meshes.size(), 3u);
    // The scene's one top node is the root: paths start below it.
    const model::MeshData* body = MeshAt(model, "body");
    const model::MeshData* red = MeshAt(model, "wheel/front left", 0);
    const model::MeshData* blue = MeshAt(model, "wheel/front left", 1);
    ASSERT_TRUE(body && red && blue) << Nodes(model);
    EXPECT_FLOAT_EQ(body->look.color[1], 1);
    EXPECT_FLOAT_EQ(red->look.color[0], 1);
    EXPECT_FLOAT_EQ(blue->look.color[2], 1);
    // Both translations apply: x from 5 to 6, z at 1.
    const std::vector<float> points = Points(*red);
    for (std::size_t i = 0; i < points.size() / 3; ++i) {
        EXPECT_GE(points[3 * i], 5);
        EXPECT_LE(points[3 * i], 6);
        EXPECT_FLOAT_EQ(points[3 * i + 2], 1);
    }
}

TEST_F(Import, NormalsAFlatteningTransformSpoilsAreLeftToTheRenderer) {
    // A triangle with its own normals in a node that scales z to nothing.
    const float data[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.6f, 0.8f, 0.6f, 0, 0.8f, 0, 0, 1};
    const std::string buffer(reinterpret_cast<const char*>(data), sizeof data);
    test::WriteText(m_folder / "flat.gltf", R"({"asset": {"version": "2.0"}, "scene": 0,
      "scenes": [{"nodes": [0]}], "nodes": [{"name": "flat", "scale": [1, 1, 0], "mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
         "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"}],
      "bufferViews": [{"buffer": 0, "byteLength": 72}],
      "buffers": [{"byteLength": 72, "uri": "data:application/octet-stream;base64,)" +
                                                test::Base64(buffer) + R"("}]})");
    model::ModelData model;
    std::string error;
    ASSERT_TRUE(ImportInto((m_folder / "flat.gltf").string(), {}, model, error)) << error;
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].TriangleCount(), 1u);
    EXPECT_TRUE(model.meshes[0].parts[0].normals.empty());
}

TEST_F(Import, VertexColoursComeThrough) {
    model::ModelData model;
    std::string error;
    ASSERT_TRUE(ImportInto(kModels + "OBJ/cube_with_vertexcolors.obj", {}, model, error)) << error;
    ASSERT_FALSE(model.meshes.empty());
    for (const model::MeshPart& part : model.meshes[0].parts)
        EXPECT_EQ(part.colors.size(), part.points.size());
}

TEST(ImportFormats, TheLibrarysFormatsAreListed) {
    const Result<std::vector<std::string>> listed = model::ImportFormats();
    ASSERT_TRUE(listed) << listed.GetError().Reason();
    const std::vector<std::string>& formats = listed.Value();
    for (const char* format : {"obj", "stl", "ply", "gltf", "glb", "3mf", "dae", "fbx"})
        EXPECT_NE(std::find(formats.begin(), formats.end(), format), formats.end()) << format;
}

// Peak resident memory of this process alone (children not counted), in kilobytes.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The first bytes of a file, at most the given size. A shorter file gives what it has, and one
// that cannot be opened gives an empty string, since gcount is then 0.
std::string Head(const std::string& file, std::size_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST_F(Import, BadInputsAreOneLineNamingTheFile) {
    const auto path = [&](const char* name) { return (m_folder / name).string(); };
    ASSERT_EQ(mkfifo(path("pipe.stl").c_str(), 0600), 0);
    std::filesystem::create_directories(path("folder.obj"));
    test::WriteText(path("empty.obj"), "");
    test::WriteText(path("noise.xyz"), "no model format looks like this\n");
    // Points too large for a float are infinite: a triangle with one is left out.
    test::WriteText(path("infinite.obj"), "v 1e39 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    test::WriteText(path("broken.glb"), "glTF\x02\0\0\0garbage that is no chunk at all");
    // A truncated copy of one of the library's own test models: it aborts in triangulation.
    test::WriteText(path("truncated.ply"), Head(kModels + "PLY/cube_uv.ply", 1095));
    // A header that declares 400 million vertices: the library asks for gigabytes.
    test::WriteText(path("huge.ply"), "ply\nformat binary_little_endian 1.0\n"
                                      "element vertex 400000000\nproperty float x\n"
                                      "property float y\nproperty float z\nelement face 1\n"
                                      "property list uchar int vertex_indices\nend_header\n" +
                                          std::string(1200, '\0'));
    struct Case {
        const char* file;
        const char* reason;
    } cases[] = {
        {"missing.obj", "no such file"},
        {"pipe.stl", "is a FIFO, not a regular file"},
        {"folder.obj", "is a folder"},
        {"empty.obj", "is empty"},
        {"noise.xyz", "o suitable reader"},
        {"infinite.obj", "every triangle has a point that is not a finite number"},
        {"broken.glb", "No suitable reader"},
        {"truncated.ply", "crashed on it (Aborted)"},
        {"huge.ply", "memory limit of 512 MB"},
    };
    model::ImportLimits limits;
    limits.memoryMegabytes = 512;
    limits.seconds = 20;
    const long before = PeakKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        model::ModelData model;
        model.meshes.resize(1);
        std::string error;
        EXPECT_FALSE(ImportInto(path(c.file), limits, model, error));
        EXPECT_THAT(error, StartsWith("'" + path(c.file) + "': "));
        EXPECT_THAT(error, HasSubstr(c.reason));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(model.meshes.size(), 1u);
    }
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "the host's own memory grew";
}

TEST_F(Import, AnImportThatNeverEndsIsStoppedAtTheTimeLimit) {
    // A cut copy of another of the library's models sends its reader round for ever.
    const std::string file = (m_folder / "endless.ply").string();
    test::WriteText(file, Head(kModels + "PLY/cube_uv.ply", 150));
    model::ImportLimits limits;
    limits.seconds = 2;
    model::ModelData model;
    std::string error;
    EXPECT_FALSE(ImportInto(file, limits, model, error));
    EXPECT_THAT(error, HasSubstr("longer than 2 s"));
}

TEST_F(Import, VertexAndTriangleLimitsAreKept) {
    const std::string file = kModels + "STL/Spider_binary.stl";
    struct Case {
        std::uint64_t vertices, triangles;
        const char* reason;
    } cases[] = {{100, 4'000'000, "more than the limit of 100"},
                 {10'000'000, 100, "triangles, more than the limit of 100"}};
    for (const Case& c : cases) {
        model::ImportLimits limits;
        limits.maxVertices = c.vertices;
        limits.maxTriangles = c.triangles;
        model::ModelData model;
        std::string error;
        EXPECT_FALSE(ImportInto(file, limits, model, error));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
    model::ModelData model;
    std::string error;
    EXPECT_TRUE(ImportInto(file, {}, model, error)) << error;
}

} // namespace

namespace {

// A glTF of one triangle whose buffer is the file uri names.
std::string GltfWithBuffer(const std::string& uri) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                     "min": [0, 0, 0], "max": [1, 1, 1]}],
      "bufferViews": [{"buffer": 0, "byteLength": 36}],
      "buffers": [{"byteLength": 36, "uri": ")" +
           uri + R"("}]})";
}

const char* const kTriangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST_F(Import, AGltfBufferOutsideItsFolderIsRefusedAsOneWhetherOrNotItExists) {
    std::filesystem::create_directories(m_folder / "model");
    test::WriteText(m_folder / "secret.bin", std::string(36, 'A'));
    test::WriteText(m_folder / "model" / "inside.bin", std::string(36, '\0'));
    // Links in the folder to places outside, there or not, and one out and back in.
    std::filesystem::create_symlink("../secret.bin", m_folder / "model" / "to-secret.bin");
    std::filesystem::create_symlink("../secret.bim", m_folder / "model" / "to-nothing.bin");
    std::filesystem::create_symlink("..", m_folder / "model" / "up");
    std::filesystem::create_directories(m_folder / "model" / "sub");
    test::WriteText(m_folder / "model" / "sub" / "deep.bin", std::string(36, '\0'));
    std::filesystem::create_directories(m_folder / "out");
    std::filesystem::create_symlink("../model", m_folder / "out" / "back");
    std::filesystem::create_symlink("../out", m_folder / "model" / "to-out");
    struct Case {
        const char* uri;
        const char* error; // empty: loads
    } cases[] = {
        {"inside.bin", ""},
        {"../secret.bin", "refers to '../secret.bin', outside its folder (refused)"},
        {"../secret.bim", "refers to '../secret.bim', outside its folder (refused)"},
        {"../../../../../../../../etc/passwd",
         "refers to '../../../../../../../../etc/passwd', outside its folder (refused)"},
        {"to-secret.bin", "refers to 'to-secret.bin', outside its folder (refused)"},
        {"to-nothing.bin", "refers to 'to-nothing.bin', outside its folder (refused)"},
        {"up/model/inside.bin", ""}, // up the folder's own path and down again
        {"to-out/back/sub/deep.bin",
         "refers to 'to-out/back/sub/deep.bin', outside its folder (refused)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const std::string file = (m_folder / "model" / "buffer.gltf").string();
        test::WriteText(file, GltfWithBuffer(c.uri));
        model::ModelData model;
        std::string error;
        EXPECT_EQ(ImportInto(file, {}, model, error), *c.error == 0) << error;
        if (*c.error) {
            EXPECT_EQ(error, "'" + file + "': " + c.error);
        }
    }
}

TEST_F(Import, ARefusedMaterialLibraryIsAWarningAndTheGeometryLoads) {
    const auto path = [&](const char* name) { return (m_folder / name).string(); };
    ASSERT_EQ(mkfifo(path("pipe.mtl").c_str(), 0600), 0);
    std::filesystem::create_directories(path("folder.mtl"));
    test::WriteText(m_folder / "secret.mtl", "newmtl red\nKd 1 0 0\n");
    std::filesystem::create_directories(path("model"));
    struct Case {
        const char* library;
        const char* warning;
    } cases[] = {
        // A FIFO would block the library's reader for ever.
        {"../pipe.mtl", "refers to '../pipe.mtl', outside its folder (refused)"},
        {"pipe.mtl", "refers to 'pipe.mtl', a FIFO, not a regular file (refused)"},
        // The library said "File read error".
        {"folder.mtl", "refers to 'folder.mtl', a folder, not a file (refused)"},
        {"../secret.mtl", "refers to '../secret.mtl', outside its folder (refused)"},
        {"none.mtl", "refers to 'none.mtl', which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const bool outside = std::string(c.library).starts_with("../");
        const std::string file = path(outside ? "model/m.obj" : "m.obj");
        test::WriteText(file, std::string("mtllib ") + c.library + "\n" + kTriangleObj);
        model::ImportLimits limits;
        limits.seconds = 10;
        model::ModelData model;
        std::string error;
        ASSERT_TRUE(ImportInto(file, limits, model, error)) << error;
        EXPECT_EQ(model.meshes.size(), 1u);
        EXPECT_EQ(model.warnings, std::vector<std::string>{c.warning});
    }
}

} // namespace

namespace {

TEST_F(Import, TheImportingProcessKeepsItsOwnTimeLimit) {
    // Without the host's deadline (as when the host is stopped, not killed), the importer ends
    // a little after the time it was given.
    const std::string file = (m_folder / "endless.ply").string();
    test::WriteText(file, Head(kModels + "PLY/cube_uv.ply", 150));
    const auto start = std::chrono::steady_clock::now();
    const model::ChildResult run =
        model::RunChild({model::ImporterPath(), file, "--seconds", "1"}, model::ChildLimits{});
    EXPECT_EQ(run.signal, SIGALRM);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace

namespace {

TEST_F(Import, TheDefaultLimitsAgreeTriangleCountAndMemory) {
    // About 300 bytes a triangle at the importing process's peak: half a million triangles in
    // 256 MB (the library's own vertex joining took twice that), so that the default 4,000,000
    // triangles fit in the default 2048 MB.
    std::vector<std::array<float, 9>> triangles;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            const float a = float(x), b = float(y), z = 0.01f * float((x * y) % 7);
            triangles.push_back({a, b, z, a + 1, b, z, a + 1, b + 1, z});
            triangles.push_back({a, b, z, a + 1, b + 1, z, a, b + 1, z});
        }
    test::WriteText(m_folder / "half.stl", test::BinaryStl(triangles));
    model::ImportLimits limits;
    // The sanitizer's own bookkeeping would not fit in the same memory.
    limits.memoryMegabytes = DORV_ADDRESS_SANITIZER ? 2048 : 256;
    model::ModelData model;
    std::string error;
    EXPECT_TRUE(ImportInto((m_folder / "half.stl").string(), limits, model, error)) << error;
    const model::ImportLimits defaults;
    EXPECT_LE(defaults.maxTriangles * 300, defaults.memoryMegabytes << 20);
}

} // namespace

namespace {

// A glTF quad whose base colour is the image given, as a data: URI.
std::string QuadWithImage(const std::string& image) {
    return test::TexturedQuadGltf("data:application/octet-stream;base64," + test::Base64(image));
}

// Points and lines the file gives no colour get ink that reads on the view's light background
// (the library's default material is white in PLY, light grey in OBJ); a colour of the file's
// own is kept.
TEST_F(Import, PointsAndLinesWithoutAColourOfTheirOwnAreInk) {
    test::WriteText(m_folder / "bare.ply", "ply\nformat ascii 1.0\nelement vertex 3\n"
                                           "property float x\nproperty float y\n"
                                           "property float z\nend_header\n0 0 0\n1 0 0\n0 1 0\n");
    test::WriteText(m_folder / "bare.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n");
    const struct {
        std::filesystem::path file;
        float red;
    } cases[] = {{m_folder / "bare.ply", 0.18f},
                 {m_folder / "bare.obj", 0.18f},
                 {test::WriteLinesObj(m_folder), 0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        model::ModelData model;
        std::string error;
        ASSERT_TRUE(ImportInto(c.file.string(), {}, model, error)) << error;
        ASSERT_FALSE(model.meshes.empty());
        EXPECT_NE(model.meshes[0].primitive, model::Primitive::Triangles);
        EXPECT_FLOAT_EQ(model.meshes[0].look.color[0], c.red);
    }
}

// A PBR material's base colour multiplies its image (the image is sent once, tinted); an OBJ's
// diffuse colour leaves its map as it is.
TEST_F(Import, ABaseColourFactorTintsItsImageADiffuseColourDoesNot) {
    const std::string ppm = std::string("P6\n2 1\n255\n") + "\xFF\xFF\xFF" + "\xC8\x64\x32";
    const std::vector<std::uint8_t> plain = {255, 255, 255, 255, 200, 100, 50, 255};
    const std::string gltf = (m_folder / "quad.gltf").string();
    test::WriteText(m_folder / "image.ppm", ppm);
    test::WriteText(m_folder / "look.mtl", "newmtl look\nKd 0.5 0.5 0.5\nmap_Kd image.ppm\n");
    test::WriteText(m_folder / "quad.obj", "mtllib look.mtl\nusemtl look\nv 0 0 0\nv 1 0 0\n"
                                           "v 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\n");
    const struct {
        std::string file, content;
        std::vector<std::uint8_t> rgba;
    } cases[] = {
        {gltf,
         test::TexturedQuadGltf("image.ppm", "[1, 0.5, 0, 1]"),
         {255, 128, 0, 255, 200, 50, 0, 255}},
        {gltf, test::TexturedQuadGltf("image.ppm", "[1, 1, 1, 0.5]"), plain},
        {gltf, test::TexturedQuadGltf("image.ppm"), plain},
        {(m_folder / "quad.obj").string(), "", plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.empty() ? c.file : c.content.substr(c.content.find("materials")));
        if (!c.content.empty())
            test::WriteText(c.file, c.content);
        model::ModelData model;
        std::string error;
        ASSERT_TRUE(ImportInto(c.file, {}, model, error)) << error;
        ASSERT_EQ(model.images.size(), 1u);
        ASSERT_EQ(model.meshes.size(), 1u);
        EXPECT_EQ(model.meshes[0].look.image, 0);
        EXPECT_EQ(model.images[0].rgba, c.rgba);
        EXPECT_TRUE(model.warnings.empty());
    }
}

TEST_F(Import, ImagesTheDecoderWouldMisreadAreReadRightOrRefused) {
    const std::string file = (m_folder / "quad.gltf").string();
    // 16 bits a channel: red, then blue. Read as 8-bit pixels they came back in other colours,
    // from past the end of the decoder's pixels.
    std::string ppm = "P6\n2 1\n65535\n";
    for (unsigned char byte : {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF})
        ppm += char(byte);
    test::WriteText(file, QuadWithImage(ppm));
    model::ModelData model;
    std::string error;
    ASSERT_TRUE(ImportInto(file, {}, model, error)) << error;
    ASSERT_EQ(model.images.size(), 1u);
    EXPECT_EQ(model.images[0].width, 2u);
    EXPECT_EQ(model.images[0].rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_TRUE(model.warnings.empty());

    // A JPEG Huffman table of 300 codes: the decoder wrote them past its tables of 256.
    std::string jpeg = "\xFF\xD8\xFF\xC4";
    jpeg += char(0x01), jpeg += char(0x3D), jpeg += char(0x00); // length 317, table 0
    jpeg += std::string(14, '\0') + char(45) + char(255) + std::string(300, '\x01');
    jpeg += "\xFF\xD9";
    test::WriteText(file, QuadWithImage(jpeg));
    ASSERT_TRUE(ImportInto(file, {}, model, error)) << error;
    EXPECT_TRUE(model.images.empty());
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_EQ(model.meshes[0].look.image, -1);
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_THAT(model.warnings[0],
                HasSubstr("which is not an image it can read (a Huffman table of more than 256 "
                          "codes)"));

    // A PNM width past the int the decoder reads it into.
    test::WriteText(file, QuadWithImage("P6\n16\n" + std::string(40, '5') + "\n255\n"));
    ASSERT_TRUE(ImportInto(file, {}, model, error)) << error;
    EXPECT_TRUE(model.images.empty());
    ASSERT_EQ(model.warnings.size(), 1u);
    EXPECT_THAT(model.warnings[0],
                HasSubstr("which is not an image it can read (a number in its header too large)"));
}

} // namespace
