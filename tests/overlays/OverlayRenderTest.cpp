// The overlays as the host's view draws them.
#include "overlays/SetOutput3D.h"
#include "overlays/SetPicture2D.h"
#include "platform/core/HostApplication.h"
#include "platform/render/RgbaImage.h"
#include "platform/view/HostView3D.h"
#include "tests/overlays/OverlayFixture.h"
#include "tests/support/Succeeded.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The tests take their positions as fractions of this size in whole pixels: the overlay's lower
// edge, 37.5 % of 300, becomes 300 * 3 / 8 = 112.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Sets up a real host view in a fresh session in place of the fake one. It does not derive from
// OverlayTest, so it has to remove the tests' temporary folder itself.
class OverlayRenderTest : public dorv::test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        session = &DorvCore::HostApplication::Instance().OpenSession();
        auto owned =
            std::make_unique<dorv::view::HostView3D>(dorv::view::ViewOptions{kWidth, kHeight});
        // The pointer is taken before ownership moves to the session and may be used only until
        // the session closes.
        view = owned.get();
        session->AddView(std::move(owned));
    }
    void TearDown() override {
        // The session with its view goes before the scene is torn down, the reverse of the order
        // in SetUp.
        DorvCore::HostApplication::Instance().CloseSession();
        std::error_code ignored;
        // The error_code form does not throw, and a test that wrote no file has no folder to
        // remove.
        std::filesystem::remove_all(dorv::test::TestFolder(), ignored);
        SceneFixture::TearDown();
    }

    // A failed render is reported as a test failure and gives an empty image.
    dorv::render::RgbaImage Frame() {
        dorv::Result<dorv::render::RgbaImage> frame = view->Render();
        EXPECT_TRUE(dorv::test::Succeeded(frame));
        return frame ? std::move(frame).Value() : dorv::render::RgbaImage();
    }

    DorvCore::HostSession* session = nullptr;
    dorv::view::HostView3D* view = nullptr;
};

// Each channel of after is before blended with white: 90 % of it let through.
void ExpectWhiteVeil(const dorv::render::RgbaImage& before, const dorv::render::RgbaImage& after,
                     int x, int y) {
    for (int c = 0; c < 3; ++c) {
        // A channel of 100 becomes 90 + 25.5 = 115.5, and white stays 255. The tolerance of 4
        // leaves room for rounding.
        const double expected = 0.9 * before.At(x, y)[c] + 0.1 * 255;
        EXPECT_NEAR(after.At(x, y)[c], expected, 4) << "at " << x << ", " << y << " channel " << c;
    }
}

TEST_F(OverlayRenderTest, OutputOverlayVeilsTheModelAndShowsTheText) {
    // Taken before the overlay exists, as the reference for the comparisons below.
    const dorv::render::RgbaImage before = Frame();

    Dorv::Demo::SetOutput3D command;
    command.SetOn(true);
    command.RunImpl();
    // The message goes to the session, not to the overlay, so the command must have connected the
    // two.
    session->PrintMessage(L"MMMMMMMM", DorvCore::MessageInfo);
    const dorv::render::RgbaImage after = Frame();

    // Inside the default window (left half, upper 37.5 %), below the text: the darkest
    // pixel of the model there, where the veil shows most.
    int darkX = 0;
    int darkY = 0;
    // Starts at the sum for pure white, so the first darker pixel replaces it.
    int darkest = 3 * 255;
    // Starts at row 40 to stay below the text and stops two pixels inside the window's edges,
    // where a blended border could disturb the result.
    for (int y = 40; y < kHeight * 3 / 8 - 2; ++y)
        for (int x = 2; x < kWidth / 2 - 2; ++x) {
            const std::uint8_t* p = before.At(x, y);
            if (p[0] + p[1] + p[2] < darkest) {
                darkest = p[0] + p[1] + p[2];
                darkX = x;
                darkY = y;
            }
        }
    // On white ground the veil changes nothing, so without a pixel darker than 160 on average the
    // comparison would prove little.
    ASSERT_LT(darkest, 3 * 160) << "the model reaches into the overlay";
    ExpectWhiteVeil(before, after, darkX, darkY);
    // The point (190, 102), close to the window's lower right corner.
    ExpectWhiteVeil(before, after, kWidth / 2 - 10, kHeight * 3 / 8 - 10);
    // Outside it nothing changes.
    for (int c = 0; c < 3; ++c) {
        // (300, 75) is to the right of the window and the next point, (100, 280), below it; both
        // must be equal to the last bit.
        EXPECT_EQ(after.At(kWidth * 3 / 4, kHeight / 4)[c],
                  before.At(kWidth * 3 / 4, kHeight / 4)[c]);
        EXPECT_EQ(after.At(kWidth / 4, kHeight - 20)[c], before.At(kWidth / 4, kHeight - 20)[c]);
    }
    // The text: dark pixels in its first line, near the top-left corner.
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            dark += after.At(x, y)[0] < 100 && after.At(x, y)[1] < 100 && after.At(x, y)[2] < 100;
    // Counted over 80 * 20 = 1600 pixels. The threshold is low because thin strokes leave much of
    // the area light.
    EXPECT_GT(dark, 20);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OverlayRenderTest, FittedPictureTakesItsShareOfTheView) {
    // 100 × 50 pixels in a 400 × 300 view: fitted to 100 / 400 = a quarter of each side.
    const std::string file = dorv::test::WriteBmp("red.bmp", 100, 50, 0xFF0000);
    Dorv::Demo::SetPicture2D command;
    command.SetName(L"red");
    command.SetOn(true);
    command.SetBmpFile(dorv::test::Wide(file));
    command.SetFitWindow(true);
    command.RunImpl();
    ASSERT_TRUE(command.GetSuccess());
    const dorv::render::RgbaImage frame = Frame();

    int red = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Counts nearly pure red pixels, which leaves out blended ones at the picture's
            // border.
            const std::uint8_t* p = frame.At(x, y);
            red += p[0] > 240 && p[1] < 15 && p[2] < 15;
        }
    // 100 * 75 = 7500 pixels, not the 100 * 50 = 5000 of the file. The tolerance of 750 is small
    // enough to tell the two apart.
    const int expected = (kWidth / 4) * (kHeight / 4);
    EXPECT_NEAR(red, expected, expected / 10);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(OverlayRenderTest, NamesDifferingOnlyInCaseAddressOnePicture) {
    // The scene reads segment names without regard to case, and so does the host's list of
    // view objects: "Logo" and "logo" are one picture with one segment.
    const std::string file = dorv::test::WriteBmp("red.bmp", 10, 10, 0xFF0000);
    // The second run must find the picture made by the first, although the name is written
    // differently.
    for (const wchar_t* name : {L"Logo", L"logo"}) {
        Dorv::Demo::SetPicture2D command;
        command.SetName(name);
        command.SetOn(true);
        command.SetBmpFile(dorv::test::Wide(file));
        command.RunImpl();
    }
    // A third spelling, and no file: switching off needs only the name.
    Dorv::Demo::SetPicture2D hide;
    hide.SetName(L"LOGO");
    hide.SetOn(false);
    hide.RunImpl();

    auto* objects = view->GetViewObjects();
    DorvCore::AViewObject* picture = objects->FindViewObject("Picture2D_Logo");
    // Switched off means hidden: the object is still in the list, and only IsShown changes.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(objects->FindViewObject("Picture2D_logo"), picture);
    EXPECT_FALSE(picture->IsShown());
    const auto* segments = db().FindSegment(view->GetPictureKey())->FindChild("ViewObjects");
    ASSERT_NE(segments, nullptr);
    int pictures = 0;
    // Counts by prefix, so a second segment would be found whichever spelling it had after
    // "Picture2D_".
    for (const auto& child : segments->Subsegments())
        pictures += child->Name().rfind("Picture2D_", 0) == 0;
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(printed.empty()) << printed.front();
}

} // namespace
