// Shells drawn as meshes: per-point colours and normals, faces larger than triangles, edges.
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace dorv;

namespace {

// With the 2 x 2 camera field, one unit is 60 pixels both ways.
constexpr int kW = 120, kH = 120;

// Built on first use and kept for the whole run, so whatever the renderer caches outlives a single
// test.
render::SceneRenderer& Renderer() {
    static render::SceneRenderer renderer;
    return renderer;
}

// Plain ints, so that channel differences can go negative before std::abs.
struct Rgb8 {
    int r, g, b;
};

class MeshRender : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the segment is opened, so that each test starts from an empty database.
        scenedb::Database::Instance().Reset();
        // Some tests provoke errors on purpose; they are still recorded, just not printed.
        scenedb::Database::Instance().GetErrors().SetPrinting(false);
        // Stays open until TearDown, so tests insert straight into it. A test that opens further
        // segments must close them itself.
        m_picture = HC_Open_Segment("/picture");
        HC_Set_Window(-1, 1, -1, 1);
        HC_Set_Color("windows = white");
        HC_Set_Camera_Projection("orthographic");
        // Looks along +z, so normals with negative z face the viewer. World x and y from -1 to 1
        // fill the window.
        HC_Set_Camera_Position(0, 0, -5);
        HC_Set_Camera_Target(0, 0, 0);
        HC_Set_Camera_Up_Vector(0, 1, 0);
        HC_Set_Camera_Field(2, 2);
        HC_Set_Visibility("no edges");
    }
    void TearDown() override {
        HC_Close_Segment();
        scenedb::Database::Instance().GetErrors().SetPrinting(true);
    }
    // A square seen whole, as one face of four points or as two triangles.
    static HC_KEY Square(bool quad) {
        const HC_POINT points[] = {
            {-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0.8f, 0.8f, 0}, {-0.8f, 0.8f, 0}};
        // Each face is its point count followed by that many indices, hence list lengths of 5 and
        // 8. The two triangles share the diagonal from point 0 to point 2.
        const int quadFaces[] = {4, 0, 1, 2, 3};
        const int triangles[] = {3, 0, 1, 2, 3, 0, 2, 3};
        return quad ? HC_Insert_Shell(4, points, 5, quadFaces)
                    : HC_Insert_Shell(4, points, 8, triangles);
    }
    render::RgbaImage Draw() {
        render::RgbaImage frame;
        std::string error;
        EXPECT_TRUE(Renderer().Render(m_picture, kW, kH, frame, error)) << error;
        return frame;
    }
    // The pixel at local window coordinates.
    static Rgb8 At(const render::RgbaImage& f, double x, double y) {
        // Row 0 is the top, so y is flipped: (-0.7, 0) reads column 18, row 60. Nothing is
        // clamped: x must stay below 1 and y above -1.
        const std::uint8_t* p = f.At(int((x + 1) / 2 * f.width), int((1 - y) / 2 * f.height));
        return {p[0], p[1], p[2]};
    }
    HC_KEY m_picture = 0;
};

void ExpectNear(Rgb8 actual, Rgb8 expected, const char* what, int tolerance = 24) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << what << ": red " << actual.r;
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << what << ": green " << actual.g;
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << what << ": blue " << actual.b;
}

TEST_F(MeshRender, PointColoursTakeThePlaceOfTheFaceColour) {
    for (bool quad : {false, true}) {
        // Removes the shell of the previous round, which would otherwise lie in the same place.
        HC_Flush_Contents(".", "geometry");
        HC_Set_Color("faces = green");
        const HC_KEY shell = Square(quad);
        // Points 0 and 3 are on the left, 1 and 2 on the right, so colour varies with x alone and
        // both ways of cutting the square must look alike.
        const HC_RGB colors[] = {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {1, 0, 0}};
        HC_MSet_Vertex_Colors_By_Value(shell, "faces", 0, "RGB", 4, colors);
        const render::RgbaImage frame = Draw();
        // 0.1 of the 1.6 width from the red side: 255 * 0.9375 is about 239 red and 16 blue. Green
        // would mean that the face colour still shows.
        ExpectNear(At(frame, -0.7, 0), {240, 15, 15}, "near the red points");
        ExpectNear(At(frame, 0.7, 0), {15, 15, 240}, "near the blue points");
        ExpectNear(At(frame, 0.95, 0.95), {255, 255, 255}, "outside");
    }
}

TEST_F(MeshRender, PointNormalsShadeAFlatShellAsACurvedOne) {
    HC_Open_Segment("lights");
    HC_Insert_Distant_Light(0, 0, -1);
    HC_Set_Color("faces = white");
    const HC_KEY shell = Square(false);
    // Drawn before the normals are set, as the baseline that the light itself is even.
    const render::RgbaImage flat = Draw();
    // Its own normal faces the light: lit alike all over.
    ExpectNear(At(flat, -0.7, 0), At(flat, 0.7, 0), "flat", 2);
    // z is -0.2 at every point, so the middle gets brighter only if the interpolated normal is
    // brought to unit length before lighting: (0, 0, -0.2) then faces the light fully, while at x
    // = -0.7 the z part is only about 0.22.
    const HC_POINT normals[] = {{-1, 0, -0.2f}, {1, 0, -0.2f}, {1, 0, -0.2f}, {-1, 0, -0.2f}};
    HC_MSet_Vertex_Normals(shell, 0, 4, normals);
    const render::RgbaImage curved = Draw();
    // Closes "lights", so that TearDown closes the picture.
    HC_Close_Segment();
    // Normals turned away from the light at both sides, towards it in the middle.
    EXPECT_GT(At(curved, 0, 0).r, At(curved, -0.7, 0).r + 40);
    EXPECT_GT(At(curved, 0, 0).r, At(curved, 0.7, 0).r + 40);
}

TEST_F(MeshRender, PointAttributesOutsideTheShellAreRefused) {
    const HC_KEY shell = Square(false);
    const HC_RGB colors[2] = {};
    const HC_POINT normals[2] = {};
    auto& errors = scenedb::Database::Instance().GetErrors();
    const std::size_t before = errors.Errors().size();
    // Points 3 and 4 of a shell that has 0 to 3: one valid index does not save the call.
    HC_MSet_Vertex_Colors_By_Value(shell, "faces", 3, "RGB", 2, colors);
    HC_MSet_Vertex_Normals(shell, -1, 2, normals);
    // The key of a segment, not of a shell.
    HC_MSet_Vertex_Normals(m_picture, 0, 1, normals);
    HC_MSet_Vertex_Colors_By_Value(shell, "edges", 0, "RGB", 1, colors);
    EXPECT_EQ(errors.Errors().size(), before + 4);
    const auto* item = scenedb::Database::Instance().FindItem(shell);
    const auto& stored = std::get<scenedb::Shell>(item->geometry);
    // A refused call stores nothing, not even the part that was in range.
    EXPECT_TRUE(stored.colors.empty());
    EXPECT_TRUE(stored.normals.empty());
}

TEST_F(MeshRender, EdgesOfAShellFollowItsFaces) {
    HC_Set_Visibility("edges, no faces");
    HC_Set_Color("edges = black");
    Square(true);
    const render::RgbaImage frame = Draw();
    // The outline, not the diagonal a triangulation would add.
    int darkest = 255;
    // The side at 0.8 falls on column 108; scanning columns 105 to 110 leaves room for where the
    // line is rasterised.
    for (double x = 0.76; x <= 0.84; x += 0.01)
        darkest = std::min(darkest, At(frame, x, 0).r);
    EXPECT_LT(darkest, 200) << "no side";
    // Lies on the line between points 0 and 2, where a cut into triangles would show.
    ExpectNear(At(frame, 0.3, 0.3), {255, 255, 255}, "on the diagonal");
    ExpectNear(At(frame, -0.3, 0.3), {255, 255, 255}, "on the other diagonal");
}

} // namespace
