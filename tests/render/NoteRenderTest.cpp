// Notes drawn by the host's note holder, measured in the rendered picture: each frame encloses
// its text with the same padding on every side; text in other scripts against a reference.
// To take a new reference: DORV_UPDATE_GOLDEN=1 build/bin/render_tests --gtest_filter='Note*'
#include "ImageCompare.h"
#include "tests/support/FakeView.h"
#include "tests/support/SceneFixture.h"

#include "host/core/TextItem3D.h"
#include "platform/hoops/Coordinates.h"
#include "platform/hoops/Database.h"
#include "platform/hoops/HCExtra.h"
#include "platform/render/SceneRenderer.h"
#include "platform/textnote/TextNoteHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>

using namespace dorv;

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 160;

struct PixelBox {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // inclusive
    bool Empty() const { return right < left; }
    void Add(int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The box of the pixels that match.
template <class Match> PixelBox BoxOf(const render::RgbaImage& picture, Match match) {
    PixelBox box;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (match(picture.At(x, y)))
                box.Add(x, y);
    return box;
}

bool FrameRed(const std::uint8_t* p) {
    return p[0] > 150 && p[1] < 110 && p[2] < 110;
}
// Text is black on the white background: its ink is where a pixel is darker than half.
bool TextInk(const std::uint8_t* p) {
    return p[0] < 128 && p[1] < 128 && p[2] < 128;
}

class NoteRender : public test::SceneTest {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        view = std::make_unique<test::FakeView>();
        view->width = kWidth;
        view->height = kHeight;
        holder = std::make_unique<textnote::TextNoteHolder>(*view);
        holder->Render();
    }
    void TearDown() override {
        holder.reset();
        view.reset();
        SceneFixture::TearDown();
    }

    void Add(const std::wstring& text, const std::wstring& font, float x = -0.9f, int textDir = 1,
             int upDir = 2, bool pointer = false) {
        holder->AddCustomItem(new DorvCore::TextItem3D(
            L"n", true, text, x, 0.0f, 0.0f, static_cast<DorvCore::TextDirection>(textDir),
            static_cast<DorvCore::TextDirection>(upDir), true, pointer, 0, -1.0f, 0, font,
            DorvCore::RGBAColor(0, 0, 0, 255), DorvCore::RGBAColor(255, 0, 0, 255)));
    }
    // The picture as the view draws it: its objects refreshed first.
    render::RgbaImage Picture() {
        holder->Display();
        static render::SceneRenderer renderer;
        dorv::Result<render::RgbaImage> frame =
            renderer.Render(view->GetPictureKey(), view->width, view->height);
        EXPECT_TRUE(frame) << frame.GetError().Reason();
        return frame ? std::move(frame).Value() : render::RgbaImage();
    }
    render::RgbaImage Draw(const std::wstring& text, const std::wstring& font, float x = -0.9f,
                           int textDir = 1, int upDir = 2) {
        Add(text, font, x, textDir, upDir);
        return Picture();
    }

    std::unique_ptr<test::FakeView> view;
    std::unique_ptr<textnote::TextNoteHolder> holder;
};

// The frame's distances to the text's ink in the picture, equal on every side.
void ExpectEqualPadding(const render::RgbaImage& picture) {
    const PixelBox frame = BoxOf(picture, FrameRed);
    // The ink inside the frame's lines (a pointer line leaves the frame).
    PixelBox ink;
    for (int y = frame.top + 1; y < frame.bottom; ++y)
        for (int x = frame.left + 1; x < frame.right; ++x)
            if (TextInk(picture.At(x, y)))
                ink.Add(x, y);
    ASSERT_FALSE(frame.Empty());
    ASSERT_FALSE(ink.Empty());
    EXPECT_GT(ink.left, frame.left);
    EXPECT_GT(ink.top, frame.top);
    EXPECT_LT(ink.right, frame.right);
    EXPECT_LT(ink.bottom, frame.bottom);
    const int margins[] = {ink.left - frame.left, frame.right - ink.right, ink.top - frame.top,
                           frame.bottom - ink.bottom};
    const auto [low, high] = std::minmax_element(std::begin(margins), std::end(margins));
    EXPECT_LE(*high - *low, 1) << "left " << margins[0] << ", right " << margins[1] << ", top "
                               << margins[2] << ", bottom " << margins[3];
}

// Wide, narrow and multi-line texts in two fonts, and the text on each side of its point
// (read along +x or -x, up along +y or -y).
TEST_F(NoteRender, EachFrameEnclosesItsTextWithEqualPaddingOnEverySide) {
    const wchar_t* texts[] = {L"WWWWWWWWWWWWWW", L"iiiiiiiiiiiiii", L"Wide and narrow\nii\ngy,|"};
    const std::pair<int, int> directions[] = {{1, 2}, {4, 2}, {1, 5}, {4, 5}};
    for (const wchar_t* font : {L"DejaVu Sans", L"DejaVu Serif"})
        for (const wchar_t* text : texts)
            for (const auto& [textDir, upDir] : directions) {
                SCOPED_TRACE(testing::Message() << std::string(font, font + wcslen(font)) << ": "
                                                << std::string(text, text + wcslen(text)) << ", "
                                                << textDir << "/" << upDir);
                ExpectEqualPadding(Draw(text, font, 0.0f, textDir, upDir));
            }
}

// The first point of the note's pointer line in the view's pixels (y down).
bool PointerStart(HC_KEY holderSegment, int width, int height, float& x, float& y) {
    const auto& db = scenedb::Database::Instance();
    const scenedb::Segment* holder = db.FindSegment(holderSegment);
    const scenedb::Segment* note = holder ? holder->FindChild("n") : nullptr;
    const scenedb::Segment* pointer = note ? note->FindChild("pointer line") : nullptr;
    if (!pointer || pointer->items.empty())
        return false;
    const auto& line = std::get<scenedb::Polyline>(pointer->items.front().geometry);
    scenedb::CameraFrame frame;
    scenedb::Point local;
    if (!scenedb::MakeCameraFrame(scenedb::NetCamera(*pointer), frame) ||
        !scenedb::WorldToLocalWindow(frame, line.points.front(), local))
        return false;
    x = (local.x + 1) / 2 * float(width);
    y = (1 - local.y) / 2 * float(height);
    return true;
}

// A note placed once, then seen after the camera turns 60 degrees about its target, after a
// zoom and after the view is resized: each time the frame encloses the text as in the first
// view, and the pointer line starts at the frame's lower-left corner.
TEST_F(NoteRender, FramesAndPointerLinesFollowTheCameraAndTheViewsSize) {
    scenedb::Camera camera;
    camera.position = {0, 0, -5};
    camera.fieldHeight = 2;
    camera.fieldWidth = 2.0f * kWidth / kHeight;
    auto setCamera = [&] {
        HC_Open_Segment_By_Key(view->GetPictureKey());
        HC_Set_Camera_Position(camera.position.x, camera.position.y, camera.position.z);
        HC_Set_Camera_Field(camera.fieldWidth, camera.fieldHeight);
        HC_Close_Segment();
    };
    setCamera();
    Add(L"Apex of the pyramid", L"DejaVu Sans", -0.5f, 1, 2, true);
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"first view", [] {}},
        {"turned 60 degrees",
         [&] {
             const float turn = std::numbers::pi_v<float> / 3;
             camera.position = {-5 * std::sin(turn), 0, -5 * std::cos(turn)};
             setCamera();
         }},
        {"zoomed",
         [&] {
             camera.fieldWidth /= 1.5f;
             camera.fieldHeight /= 1.5f;
             setCamera();
         }},
        {"resized",
         [&] {
             view->width = 400;
             view->height = 300;
             camera.fieldWidth = camera.fieldHeight * 400 / 300;
             setCamera();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const render::RgbaImage picture = Picture();
        ExpectEqualPadding(picture);
        const PixelBox frame = BoxOf(picture, FrameRed);
        float x = 0, y = 0;
        ASSERT_TRUE(PointerStart(holder->SegmentKey(), view->width, view->height, x, y));
        EXPECT_NEAR(x, float(frame.left), 1.5f);
        EXPECT_NEAR(y, float(frame.bottom), 1.5f);
    }
}

// A face between the eye and the note hides none of it: frame, text and pointer line are all
// drawn over the model.
TEST_F(NoteRender, AFaceInFrontOfTheNoteHidesNoneOfIt) {
    HC_Open_Segment_By_Key(view->GetPictureKey());
    HC_Open_Segment("model");
    HC_Set_Color_By_Value("faces", "RGB", 0.2, 0.3, 0.9);
    const HC_POINT wall[] = {{-9, -9, -2}, {9, -9, -2}, {9, 9, -2}, {-9, 9, -2}};
    HC_Insert_Polygon(4, wall);
    HC_Close_Segment();
    HC_Close_Segment();
    Add(L"Behind the wall", L"DejaVu Sans", -0.5f, 1, 2, true);
    const render::RgbaImage picture = Picture();
    ExpectEqualPadding(picture);
    // The pointer line, from the frame's corner down to (0, -1, 0), below the frame.
    const PixelBox frame = BoxOf(picture, FrameRed);
    EXPECT_GT(BoxOf(picture, TextInk).bottom, frame.bottom + 10);
    // The wall is drawn.
    EXPECT_EQ(BoxOf(picture, [](const std::uint8_t* p) { return p[2] > p[0] + 30; }).left, 0);
}

TEST_F(NoteRender, TextInOtherScriptsIsShapedWithFallbackFonts) {
    const render::RgbaImage picture =
        Draw(L"Latin Größe Ωμέγα Привет\n日本語のテキスト\nمرحبا بالعالم", L"DejaVu Sans", -0.8f);
    std::string message;
    EXPECT_TRUE(test::MatchesGolden("note_scripts", picture, test::kText, message)) << message;
}

} // namespace
