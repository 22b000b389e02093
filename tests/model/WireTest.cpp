// The compact answer of the importing process: what it carries, and that the host's decoder
// refuses every damaged or oversized answer before it keeps anything.
#include "platform/model/Wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace dorv::model;

namespace {

// Decode's model or reason, where the assertions below read them; true when it decoded.
bool DecodeInto(std::string_view bytes, const ImportLimits& limits, ModelData& model,
                std::string& error) {
    dorv::Result<ModelData> decoded = Decode(bytes, limits);
    // The caller's model is written only on success, which lets a test see that a refused answer
    // left it as it was.
    if (!decoded) {
        error = decoded.GetError().Reason();
        return false;
    }
    model = std::move(decoded).Value();
    return true;
}

// Two meshes: a square of two triangles in two faces (normals, uvs, an image) and a point
// cloud of three coloured points.
ModelData Sample() {
    ModelData model;
    model.up = DeclaredUp::Z;
    MeshData a;
    a.node = "car/wheel";
    a.look.color[0] = 1, a.look.color[1] = 0.5f, a.look.color[2] = 0, a.look.color[3] = 0.25f;
    a.look.alpha = AlphaMode::Blend;
    // An index into model.images, which holds a single image, so 0 is the only one that names an
    // image.
    a.look.image = 0;
    MeshPart first, second;
    // The four corners of a unit square, three floats each, with normals along +z.
    first.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    first.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    first.uvs = {0, 0, 1, 0, 0, 1, 1, 1};
    first.indices = {0, 1, 2};
    // The second face repeats the four vertices instead of sharing them, so together with the
    // cloud the file counts 4 + 4 + 3 = 11 vertices.
    second = first;
    second.indices = {2, 1, 3};
    a.parts = {first, second};
    MeshData b;
    b.primitive = Primitive::Points;
    MeshPart cloud;
    cloud.points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    cloud.colors = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    b.parts = {cloud};
    model.meshes = {a, b};
    // 2 by 1 pixels at four bytes each make the eight bytes.
    model.images = {{"wood.png", 2, 1, {255, 0, 0, 255, 0, 255, 0, 128}}};
    // The second warning holds an escape and a newline. Each comes back as '?', while the
    // printable "[2J" between them stays.
    model.warnings = {"refers to 'a.png', outside its folder (refused)",
                      "refers to 'b\x1b[2J\n.png', which does not exist"};
    return model;
}

// Byte offsets in the encoded sample.
constexpr std::size_t kFirstPart = 8 + 4 + 4 + (4 + 9) + 4 + 16 + 4 + 4 + 4 + 4;
// Three four-byte fields open a part: vertex count, index count and flags. kFirstPart adds up to
// 65, so the first point starts at byte 77.
constexpr std::size_t kFirstPoint = kFirstPart + 12;
// Points and normals take 4 vertices * 12 bytes each and the uvs 4 * 8, so the first index is at
// 77 + 96 + 32 = 205. A change to the first mesh's name or first part in Sample shifts the offsets
// the damage test relies on.
constexpr std::size_t kFirstIndex = kFirstPoint + 4 * 12 * 2 + 4 * 8;

TEST(Wire, CarriesMeshesWhole) {
    const ModelData model = Sample();
    ModelData back;
    std::string error;
    ASSERT_TRUE(DecodeInto(Encode(model), ImportLimits{}, back, error)) << error;
    EXPECT_EQ(back.up, DeclaredUp::Z);
    ASSERT_EQ(back.meshes.size(), 2u);
    const MeshData& a = back.meshes[0];
    EXPECT_EQ(a.node, "car/wheel");
    ASSERT_EQ(a.parts.size(), 2u);
    // The second part is compared because it is read after the first: a wrong length there would
    // shift everything here.
    EXPECT_EQ(a.parts[1].points, model.meshes[0].parts[1].points);
    EXPECT_EQ(a.parts[1].normals, model.meshes[0].parts[1].normals);
    EXPECT_EQ(a.parts[1].uvs, model.meshes[0].parts[1].uvs);
    EXPECT_EQ(a.parts[1].indices, model.meshes[0].parts[1].indices);
    // An array the sample leaves out comes back empty, not filled with defaults.
    EXPECT_TRUE(a.parts[0].colors.empty());
    EXPECT_FLOAT_EQ(a.look.color[1], 0.5f);
    EXPECT_FLOAT_EQ(a.look.color[3], 0.25f);
    EXPECT_EQ(a.look.alpha, AlphaMode::Blend);
    EXPECT_EQ(a.look.image, 0);
    // One triangle from each of the two parts.
    EXPECT_EQ(a.TriangleCount(), 2u);
    EXPECT_EQ(back.meshes[1].primitive, Primitive::Points);
    EXPECT_EQ(back.meshes[1].parts[0].colors, model.meshes[1].parts[0].colors);
    EXPECT_TRUE(back.meshes[1].parts[0].indices.empty());
    ASSERT_EQ(back.images.size(), 1u);
    EXPECT_EQ(back.images[0].rgba, model.images[0].rgba);
    EXPECT_EQ(back.images[0].name, "wood.png");
    // Warnings are shown on a terminal: a name's control characters do not reach it.
    EXPECT_EQ(back.warnings,
              (std::vector<std::string>{model.warnings[0],
                                        "refers to 'b?[2J?.png', which does not exist"}));
}

TEST(Wire, EveryCutShortAnswerIsRefused) {
    const std::string bytes = Encode(Sample());
    // Runs from the empty answer to one byte short of the whole.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        ModelData back;
        // A marker mesh: the size check below would show it if a refused decode had emptied the
        // model or put the sample's two meshes in.
        back.meshes.resize(1);
        std::string error;
        EXPECT_FALSE(
            DecodeInto(std::string_view(bytes).substr(0, size), ImportLimits{}, back, error))
            << size;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(back.meshes.size(), 1u) << "kept something of a refused answer";
    }
    ModelData back;
    std::string error;
    // One byte too many is refused as well: the answer has to end exactly where its contents do.
    EXPECT_FALSE(DecodeInto(bytes + "x", ImportLimits{}, back, error));
}

TEST(Wire, DamagedAnswersAreRefusedWithTheReason) {
    const std::string good = Encode(Sample());
    // Overwrites size bytes at one offset in a copy of the good answer, so a row damages one place
    // and leaves the rest intact.
    auto patched = [&](std::size_t at, const void* value, std::size_t size) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, value, size);
        return bytes;
    };
    // The first part has 4 vertices and 3 indices. As an index, four is one past the highest valid
    // value, 3; as an index count, it does not divide into triangles. Seven lies outside what the
    // up axis and primitive accept and beyond the single image.
    const std::uint32_t huge = 0xFFFFFFFFu, seven = 7, four = 4;
    // A NaN fills the four bytes of a float like any number, so only a check of the value itself
    // can catch it.
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"magic", patched(0, "X", 1), "header"},
        {"up axis", patched(8, &seven, 4), "up axis"},
        {"mesh count", patched(12, &huge, 4), "cut short"},
        {"name length", patched(16, &huge, 4), "node name"},
        {"primitive", patched(29, &seven, 4), "primitive"},
        {"colour", patched(33, &nan, 4), "colour"},
        {"image", patched(57, &seven, 4), "image it does not hold"},
        {"part count", patched(61, &huge, 4), "part count"},
        {"vertex count", patched(kFirstPart, &huge, 4), "vertices"},
        {"index count", patched(kFirstPart + 4, &four, 4), "uneven"},
        {"flags", patched(kFirstPart + 8, &huge, 4), "flags"},
        {"point", patched(kFirstPoint, &nan, 4), "finite"},
        {"index", patched(kFirstIndex, &four, 4), "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData back;
        std::string error;
        EXPECT_FALSE(DecodeInto(c.bytes, ImportLimits{}, back, error));
        // Matching a word of the reason shows that the intended check refused the answer, not
        // another one that happened to trip over the damage.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Wire, LimitsOnVerticesAndTrianglesCountTheWholeFile) {
    const std::string bytes = Encode(Sample()); // 11 vertices, 2 triangles
    struct Case {
        std::uint64_t vertices, triangles;
        bool ok;
    } cases[] = {{11, 2, true}, {10, 2, false}, {11, 1, false}};
    // The limits are inclusive: exactly 11 and 2 pass. The meshes have 8 and 3 vertices and no
    // part has more than one triangle, so limits of 10 and 1 are exceeded only by the totals.
    for (const Case& c : cases) {
        ImportLimits limits;
        limits.maxVertices = c.vertices;
        limits.maxTriangles = c.triangles;
        ModelData back;
        std::string error;
        EXPECT_EQ(DecodeInto(bytes, limits, back, error), c.ok) << c.vertices << " " << c.triangles;
    }
}

} // namespace
