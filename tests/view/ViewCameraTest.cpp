// The view's camera as scripts drive it (set, standard views, fit, home), picking and extents,
// on the built-in model.
#include "host/hoops/HC.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/view/HostView3D.h"
#include "platform/view/StandardViews.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

using namespace dorv;
using scenedb::Camera;
using scenedb::Point;

namespace {

class ViewCamera : public test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        made.emplace(view::ViewOptions{800, 600});
    }
    void TearDown() override {
        made.reset();
        SceneFixture::TearDown();
    }

    const view::Entity& Named(const std::string& name) {
        for (const view::Entity& entity : view.Entities())
            if (entity.name == name)
                return entity;
        ADD_FAILURE() << "no entity " << name;
        static const view::Entity none;
        return none;
    }
    // Where a world point lands in the view, from its upper left.
    Point Pixel(Point world) {
        scenedb::CameraFrame frame;
        EXPECT_TRUE(scenedb::MakeCameraFrame(view.Camera(), frame));
        Point local;
        EXPECT_TRUE(scenedb::WorldToLocalWindow(frame, world, local));
        return {(local.x + 1) / 2 * 800, (1 - local.y) / 2 * 600, local.z};
    }
    // A point a third of the way up the face's extent, at its middle otherwise.
    Point InsideFace(const std::string& name) {
        const view::Bounds b = view.EntityBounds(Named(name));
        return {(b.low[0] + b.high[0]) / 2, b.low[1] + (b.high[1] - b.low[1]) / 3,
                (b.low[2] + b.high[2]) / 2};
    }

    std::optional<view::HostView3D> made;
    view::HostView3D& view = *made;
};

float Dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A pixel of the built-in model's first view gives its face, a point on that face that shows
// at that pixel, and the face's normal towards the camera; from other views too. The sky and
// the floor give no entity.
TEST_F(ViewCamera, PickGivesTheFaceDrawnAtAPixelAndThePointOnIt) {
    const struct {
        const char* view; // "" for the first view
        const char* face;
        Point normal; // outwards
    } cases[] = {
        {"", "pyramid/front", {0, 0.4281f, -0.9037f}},
        {"", "box/top", {0, 1, 0}},
        {"", "prism/side 6", {1, 0, 0}},
        {"top", "box/top", {0, 1, 0}},
        {"left", "box/left", {-1, 0, 0}},
        {"back", "pyramid/back", {0, 0.4281f, 0.9037f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + c.face);
        if (*c.view) {
            ASSERT_TRUE(test::Succeeded(view.SetStandardView(c.view)));
        }
        const Point pixel = Pixel(InsideFace(c.face));
        const auto hit = view.Pick(pixel.x, pixel.y);
        ASSERT_TRUE(hit.has_value());
        ASSERT_GE(hit->entity, 0);
        EXPECT_EQ(view.Entities()[std::size_t(hit->entity)].name, c.face);
        // On the face's plane, inside its extent, where the pixel shows it.
        const Point back = Pixel(hit->point);
        EXPECT_NEAR(back.x, pixel.x, 0.01);
        EXPECT_NEAR(back.y, pixel.y, 0.01);
        const view::Bounds b = view.EntityBounds(Named(c.face));
        for (int i = 0; i < 3; ++i) {
            const float p[3] = {hit->point.x, hit->point.y, hit->point.z};
            EXPECT_GE(p[i], b.low[i] - 1e-4f);
            EXPECT_LE(p[i], b.high[i] + 1e-4f);
        }
        EXPECT_NEAR(Dot(hit->normal, c.normal), 1, 1e-3);
        view.Home();
    }
    EXPECT_FALSE(view.Pick(400, 3).has_value()); // the sky
    const Point corner = Pixel({-3.4f, -0.76f, -1.2f});
    const auto floor = view.Pick(corner.x, corner.y);
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(floor->entity, -1);
}

// Every standard view looks along its own direction at the model's centre, the whole model in
// the picture; an unknown name is refused with the list, the camera as it was.
TEST_F(ViewCamera, StandardViewsLookAlongTheirAxesAtTheWholeModel) {
    const view::Bounds& model = view.ModelBounds();
    const Point centre{(model.low[0] + model.high[0]) / 2, (model.low[1] + model.high[1]) / 2,
                       (model.low[2] + model.high[2]) / 2};
    for (const view::StandardView& standard : view::kStandardViews) {
        SCOPED_TRACE(std::string(standard.name));
        ASSERT_TRUE(test::Succeeded(view.SetStandardView(std::string(standard.name))));
        const Camera camera = view.Camera();
        EXPECT_NEAR(camera.target.x, centre.x, 1e-4);
        EXPECT_NEAR(camera.target.y, centre.y, 1e-4);
        EXPECT_NEAR(camera.target.z, centre.z, 1e-4);
        const Point back{camera.position.x - camera.target.x, camera.position.y - camera.target.y,
                         camera.position.z - camera.target.z};
        const Point direction{standard.back[0], standard.back[1], standard.back[2]};
        EXPECT_NEAR(Dot(back, direction) / std::sqrt(Dot(back, back)), 1, 1e-5);
        EXPECT_NEAR(camera.fieldWidth / camera.fieldHeight, 800.0f / 600, 1e-4);
        for (int corner = 0; corner < 8; ++corner) {
            const Point p = Pixel({corner & 1 ? model.high[0] : model.low[0],
                                   corner & 2 ? model.high[1] : model.low[1],
                                   corner & 4 ? model.high[2] : model.low[2]});
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 800);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.y, 600);
        }
    }
    // The front view shows x to the right and y up; the top view x to the right, z up.
    ASSERT_TRUE(test::Succeeded(view.SetStandardView("front")));
    EXPECT_LT(Pixel(InsideFace("box/front")).x, Pixel(InsideFace("prism/side 6")).x);
    ASSERT_TRUE(test::Succeeded(view.SetStandardView("top")));
    EXPECT_GT(Pixel({0, 0, -1}).y, Pixel({0, 0, 1}).y) << "the front at the bottom";
    const Camera before = view.Camera();
    const Result<void> refused = view.SetStandardView("isometric");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.GetError().Reason(),
              "no view \"isometric\" (front, back, left, right, top, bottom or iso)");
    EXPECT_EQ(view.Camera().position.y, before.position.y);
}

// Parts given change, the rest stays; the field keeps the view's aspect; a camera that looks
// nowhere is refused by the part at fault and changes nothing.
TEST_F(ViewCamera, SetCameraChangesWhatIsGivenAndRefusesCamerasThatShowNothing) {
    view::CameraChange change;
    change.position = {{1, 2, -10}};
    change.fieldHeight = 3;
    ASSERT_TRUE(test::Succeeded(view.SetCamera(change)));
    Camera camera = view.Camera();
    EXPECT_EQ(camera.position.z, -10);
    EXPECT_EQ(camera.target.x, 0);
    EXPECT_EQ(camera.fieldHeight, 3);
    EXPECT_EQ(camera.fieldWidth, 4);
    change = {};
    change.fieldWidth = 2;
    change.fieldHeight = 1;
    change.projection = "orthographic";
    ASSERT_TRUE(test::Succeeded(view.SetCamera(change)));
    camera = view.Camera();
    EXPECT_EQ(camera.projection, "orthographic");
    EXPECT_FLOAT_EQ(camera.fieldHeight, 1.5f); // grown until 2 wide at 4:3
    EXPECT_FLOAT_EQ(camera.fieldWidth, 2);

    const struct {
        const char* name;
        view::CameraChange change;
        const char* error;
    } bad[] = {
        {"eye at the target", {{{0, 0, 0}}, {}, {}, {}, {}, {}}, "the position is the target"},
        {"up along the view", {{{0, 5, 0}}, {}, {{0, 1, 0}}, {}, {}, {}}, "up runs along"},
        {"no up", {{}, {}, {{0, 0, 0}}, {}, {}, {}}, "up runs along"},
        {"not a number", {{{NAN, 0, 0}}, {}, {}, {}, {}, {}}, "position has a coordinate"},
        {"too far", {{}, {{1e16, 0, 0}}, {}, {}, {}, {}}, "target has a coordinate"},
        {"no field", {{}, {}, {}, {}, {}, {0.0}}, "fieldHeight is a size above 0"},
        {"negative field", {{}, {}, {}, {}, {-2.0}, {}}, "fieldWidth is a size above 0"},
        {"projection", {{}, {}, {}, {"fisheye"}, {}, {}}, "projection is \"perspective\" or"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        const Result<void> refused = view.SetCamera(c.change);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.GetError().Reason().rfind(c.error, 0), 0u) << refused.GetError().Reason();
        EXPECT_EQ(view.Camera().position.z, -10);
        EXPECT_EQ(view.Camera().projection, "orthographic");
    }
}

// Home goes back to the first view at the current aspect; Fit keeps the direction.
TEST_F(ViewCamera, HomeAndFit) {
    const Camera first = view.Camera();
    view::CameraChange change;
    change.position = {{0, 30, -1}};
    change.fieldHeight = 100;
    ASSERT_TRUE(test::Succeeded(view.SetCamera(change)));
    view.Fit();
    const Camera fitted = view.Camera();
    EXPECT_LT(fitted.fieldHeight, 20);
    EXPECT_GT(fitted.position.y - fitted.target.y,
              0.9 * std::hypot(fitted.position.x - fitted.target.x,
                               fitted.position.y - fitted.target.y,
                               fitted.position.z - fitted.target.z));
    ASSERT_TRUE(test::Succeeded(view.Resize(600, 600)));
    view.Home();
    const Camera home = view.Camera();
    EXPECT_EQ(home.position.x, first.position.x);
    EXPECT_EQ(home.target.y, first.target.y);
    EXPECT_EQ(home.fieldHeight, first.fieldHeight);
    EXPECT_EQ(home.fieldWidth, first.fieldHeight);
}

TEST_F(ViewCamera, BoundsOfAFaceAndOfTheModel) {
    const view::Bounds top = view.EntityBounds(Named("box/top"));
    ASSERT_FALSE(top.empty);
    EXPECT_FLOAT_EQ(top.low[1], top.high[1]);
    EXPECT_FLOAT_EQ(top.high[0] - top.low[0], 1.6f);
    const view::Bounds& model = view.ModelBounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(model.low[i], top.low[i]);
        EXPECT_GE(model.high[i], top.high[i]);
    }
    EXPECT_EQ(view.FindEntity({1, 5}), &Named("box/top"));
    EXPECT_EQ(view.FindEntity({1, 99}), nullptr);
}

} // namespace

namespace {

// A white ball of flat faces in every direction, seen from the first view, from behind and
// from above: the lights follow the camera, so the side that faces it is lit alike each time,
// and no face is lit white, so that a white surface shows its shape.
TEST_F(ViewCamera, LightsFollowTheCameraAndLeaveNoFaceWhite) {
    made.reset();
    scenedb::Database::Instance().Reset();
    made.emplace(view::ViewOptions{200, 200, false});
    const scenedb::Segment* picture =
        scenedb::Database::Instance().FindSegment(view.GetPictureKey());
    const scenedb::Segment* model =
        picture->FindChild("dorvlights")->FindChild("fill")->FindChild("model");
    ASSERT_NE(model, nullptr);
    HC_Open_Segment_By_Key(model->GetKey());
    HC_Set_Color_By_Value("faces", "RGB", 1, 1, 1);
    HC_Set_Visibility("no edges");
    constexpr int kRings = 24, kSectors = 48;
    auto at = [](int ring, int sector) {
        const double theta = M_PI * ring / kRings, phi = 2 * M_PI * sector / kSectors;
        return HC_POINT{float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                        float(std::sin(theta) * std::sin(phi))};
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int sector = 0; sector < kSectors; ++sector) {
            const HC_POINT quad[] = {at(ring, sector), at(ring + 1, sector),
                                     at(ring + 1, sector + 1), at(ring, sector + 1)};
            HC_Insert_Polygon(4, quad);
        }
    HC_Close_Segment();
    view::CameraChange change;
    change.target = {{0, 0, 0}};
    change.fieldHeight = 2.4;
    int brightestFirst = 0;
    for (const auto& eye : {std::array<double, 3>{5.2, 4.05, -9}, {-5.2, 4.05, 9}, {0, 11, 0.1}}) {
        SCOPED_TRACE(testing::Message() << eye[0] << ", " << eye[1] << ", " << eye[2]);
        change.position = eye;
        ASSERT_TRUE(test::Succeeded(view.SetCamera(change)));
        const Result<render::RgbaImage> drawn = view.Render();
        ASSERT_TRUE(test::Succeeded(drawn));
        const render::RgbaImage& frame = drawn.Value();
        int brightest = 0, middle = frame.At(100, 100)[0];
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (const std::uint8_t* p = frame.At(x, y); p[0] == p[1] && p[1] == p[2])
                    brightest = std::max<int>(brightest, p[0]);
        EXPECT_LT(brightest, 240);
        EXPECT_GT(brightest, 190);
        EXPECT_GT(middle, 170); // the side facing the eye is lit
        if (brightestFirst == 0)
            brightestFirst = brightest;
        EXPECT_NEAR(brightest, brightestFirst, 6);
    }
}

} // namespace
