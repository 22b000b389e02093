// Notes drawn by the host's note holder, measured in the rendered picture: each frame encloses
// its text with the same padding on every side; text in other scripts against a reference.
// To take a new reference: DORV_UPDATE_GOLDEN=1 build/bin/render_tests --gtest_filter='Note*'
#include "ImageCompare.h"
#include "tests/support/FakeView.h"
#include "tests/support/SceneFixture.h"

#include "host/core/TextItem3D.h"
#include "platform/hoops/Database.h"
#include "platform/render/SceneRenderer.h"
#include "platform/textnote/TextNoteHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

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

    render::RgbaImage Draw(const std::wstring& text, const std::wstring& font, float x = -0.9f,
                           int textDir = 1, int upDir = 2) {
        holder->AddCustomItem(new DorvCore::TextItem3D(
            L"n", true, text, x, 0.0f, 0.0f, static_cast<DorvCore::TextDirection>(textDir),
            static_cast<DorvCore::TextDirection>(upDir), true, false, 0, 0, 0, font,
            DorvCore::RGBAColor(0, 0, 0, 255), DorvCore::RGBAColor(255, 0, 0, 255)));
        static render::SceneRenderer renderer;
        render::RgbaImage frame;
        std::string error;
        EXPECT_TRUE(renderer.Render(view->GetPictureKey(), kWidth, kHeight, frame, error)) << error;
        return frame;
    }

    std::unique_ptr<test::FakeView> view;
    std::unique_ptr<textnote::TextNoteHolder> holder;
};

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
                const render::RgbaImage picture = Draw(text, font, 0.0f, textDir, upDir);
                const PixelBox frame = BoxOf(picture, FrameRed);
                // The ink inside the frame's lines.
                const PixelBox ink = BoxOf(picture, TextInk);
                ASSERT_FALSE(frame.Empty());
                ASSERT_FALSE(ink.Empty());
                EXPECT_GT(ink.left, frame.left);
                EXPECT_GT(ink.top, frame.top);
                EXPECT_LT(ink.right, frame.right);
                EXPECT_LT(ink.bottom, frame.bottom);
                const int margins[] = {ink.left - frame.left, frame.right - ink.right,
                                       ink.top - frame.top, frame.bottom - ink.bottom};
                const auto [low, high] =
                    std::minmax_element(std::begin(margins), std::end(margins));
                EXPECT_LE(*high - *low, 1) << "left " << margins[0] << ", right " << margins[1]
                                           << ", top " << margins[2] << ", bottom " << margins[3];
            }
}

TEST_F(NoteRender, TextInOtherScriptsIsShapedWithFallbackFonts) {
    const render::RgbaImage picture =
        Draw(L"Latin Größe Ωμέγα Привет\n日本語のテキスト\nمرحبا بالعالم", L"DejaVu Sans", -0.8f);
    std::string message;
    EXPECT_TRUE(test::MatchesGolden("note_scripts", picture, test::kText, message)) << message;
}

} // namespace
