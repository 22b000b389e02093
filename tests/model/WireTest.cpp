// The compact answer of the importing process: what it carries, and that the host's decoder
// refuses every damaged or oversized answer before it keeps anything.
#include "platform/model/Wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace dorv::model;

namespace {

ModelData Sample() {
    ModelData model;
    model.up = DeclaredUp::Z;
    MeshData a;
    a.node = "car/wheel";
    a.diffuse[0] = 1, a.diffuse[1] = 0.5f, a.diffuse[2] = 0;
    a.points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    a.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    a.triangles = {0, 1, 2, 2, 1, 3};
    MeshData b;
    b.points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    b.colors = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    b.triangles = {0, 1, 2};
    model.meshes = {a, b};
    model.warnings = {"refers to 'a.png', outside its folder (refused)",
                      "refers to 'b\x1b[2J\n.png', which does not exist"};
    return model;
}

// Byte offset of mesh a's first index in the encoded sample.
std::size_t FirstIndexOffset() {
    return 8 + 4 + 4 + 4 + 9 + 12 + 12 + 12 * 4 * 2;
}

TEST(Wire, CarriesMeshesWhole) {
    const ModelData model = Sample();
    ModelData back;
    std::string error;
    ASSERT_TRUE(Decode(Encode(model), ImportLimits{}, back, error)) << error;
    EXPECT_EQ(back.up, DeclaredUp::Z);
    ASSERT_EQ(back.meshes.size(), 2u);
    EXPECT_EQ(back.meshes[0].node, "car/wheel");
    EXPECT_EQ(back.meshes[0].points, model.meshes[0].points);
    EXPECT_EQ(back.meshes[0].normals, model.meshes[0].normals);
    EXPECT_TRUE(back.meshes[0].colors.empty());
    EXPECT_EQ(back.meshes[0].triangles, model.meshes[0].triangles);
    EXPECT_FLOAT_EQ(back.meshes[0].diffuse[1], 0.5f);
    EXPECT_EQ(back.meshes[1].colors, model.meshes[1].colors);
    EXPECT_TRUE(back.meshes[1].node.empty());
    // Warnings are shown on a terminal: a name's control characters do not reach it.
    EXPECT_EQ(back.warnings,
              (std::vector<std::string>{model.warnings[0],
                                        "refers to 'b?[2J?.png', which does not exist"}));
}

TEST(Wire, EveryCutShortAnswerIsRefused) {
    const std::string bytes = Encode(Sample());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        ModelData back;
        back.meshes.resize(1);
        std::string error;
        EXPECT_FALSE(Decode(std::string_view(bytes).substr(0, size), ImportLimits{}, back, error))
            << size;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(back.meshes.size(), 1u) << "kept something of a refused answer";
    }
    ModelData back;
    std::string error;
    EXPECT_FALSE(Decode(bytes + "x", ImportLimits{}, back, error));
}

TEST(Wire, DamagedAnswersAreRefusedWithTheReason) {
    const std::string good = Encode(Sample());
    auto patched = [&](std::size_t at, const void* value, std::size_t size) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, value, size);
        return bytes;
    };
    const std::uint32_t huge = 0xFFFFFFFFu, seven = 7, four = 4;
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
        {"vertex count", patched(29, &huge, 4), "vertices"},
        {"flags", patched(37, &seven, 4), "flags"},
        {"point", patched(8 + 4 + 4 + 4 + 9 + 12 + 12, &nan, 4), "finite"},
        {"index", patched(FirstIndexOffset(), &four, 4), "out of range"},
    };
    for (const Case& c : cases) {
        ModelData back;
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, ImportLimits{}, back, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Wire, LimitsOnVerticesAndTrianglesCountTheWholeFile) {
    const std::string bytes = Encode(Sample()); // 7 vertices, 3 triangles
    struct Case {
        std::uint64_t vertices, triangles;
        bool ok;
    } cases[] = {{7, 3, true}, {6, 3, false}, {7, 2, false}};
    for (const Case& c : cases) {
        ImportLimits limits;
        limits.maxVertices = c.vertices;
        limits.maxTriangles = c.triangles;
        ModelData back;
        std::string error;
        EXPECT_EQ(Decode(bytes, limits, back, error), c.ok) << c.vertices << " " << c.triangles;
    }
}

} // namespace
