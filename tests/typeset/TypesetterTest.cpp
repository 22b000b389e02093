#include "platform/typeset/Typesetter.h"
#include "platform/typeset/BidiRuns.h"
#include "platform/typeset/FontLookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace dorv::typeset;
using testing::HasSubstr;

Block LaidOut(const std::u16string& text, const std::string& font = "DejaVu Sans",
              char horizontal = '<') {
    static Typesetter typesetter;
    dorv::Result<Block> block = typesetter.LayOut(font, 14, text, horizontal);
    EXPECT_TRUE(block) << block.GetError().Reason();
    return block ? std::move(block).Value() : Block();
}

TEST(FontLookup, TheNamedFontFirstGenericNamesAndFallbacksAfter) {
    const std::vector<FontFile> sans = FontFilesFor("DejaVu Sans");
    ASSERT_FALSE(sans.empty());
    EXPECT_THAT(sans.front().path, HasSubstr("DejaVuSans.ttf"));
    EXPECT_THAT(FontFilesFor("Mono").front().path, HasSubstr("DejaVuSansMono"));
    EXPECT_THAT(FontFilesFor("typewriter").front().path, HasSubstr("DejaVuSansMono"));
    EXPECT_THAT(FontFilesFor("roman").front().path, HasSubstr("DejaVuSerif"));
    EXPECT_THAT(FontFilesFor("no such font, size = 99").front().path, HasSubstr("DejaVuSans"));
    // The system's fonts follow, one of them with Japanese.
    EXPECT_TRUE(std::any_of(sans.begin(), sans.end(), [](const FontFile& file) {
        return file.path.find("CJK") != std::string::npos;
    }));
}

// No character of another script is left to an empty box (glyph 0), in any of the fonts
// notes and the output overlay use.
TEST(Typesetter, EveryScriptFindsAGlyph) {
    for (const char* font : {"DejaVu Sans", "typewriter", "serif"}) {
        SCOPED_TRACE(font);
        const Block block = LaidOut(u"Größe Ωμέγα Привет 日本語 مرحبا", font);
        ASSERT_FALSE(block.glyphs.empty());
        for (const PlacedGlyph& glyph : block.glyphs)
            EXPECT_NE(glyph.index, 0u);
        EXPECT_GT(block.width, 0);
    }
}

// Arabic letters take their joined forms and read from right to left.
TEST(Typesetter, ArabicIsJoinedAndRightToLeft) {
    const FT_UInt alone = LaidOut(u"ب").glyphs.at(0).index;
    const Block joined = LaidOut(u"بب");
    ASSERT_EQ(joined.glyphs.size(), 2u);
    EXPECT_NE(joined.glyphs[0].index, alone);
    EXPECT_NE(joined.glyphs[1].index, alone);
    // Alef then beh (alef joins nothing after it): the alef is drawn on the right.
    const FT_UInt alef = LaidOut(u"ا").glyphs.at(0).index;
    const Block word = LaidOut(u"اب");
    ASSERT_EQ(word.glyphs.size(), 2u);
    const auto right =
        std::max_element(word.glyphs.begin(), word.glyphs.end(),
                         [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
    EXPECT_EQ(right->index, alef);
    // Left-to-right text around it keeps its order: "a" left of the Arabic, "z" right of it.
    const Block mixed = LaidOut(u"a اب z");
    const FT_UInt a = LaidOut(u"a").glyphs.at(0).index;
    const FT_UInt z = LaidOut(u"z").glyphs.at(0).index;
    ASSERT_GE(mixed.glyphs.size(), 5u);
    EXPECT_EQ(mixed.glyphs.front().index, a);
    EXPECT_EQ(mixed.glyphs.back().index, z);
}

// The block is measured from the advances and the font's line height; the ink lies inside it.
TEST(Typesetter, BlocksFollowAdvancesAndLines) {
    const Block wide = LaidOut(u"WWWWWWWWWWWWWW");
    const Block narrow = LaidOut(u"iiiiiiiiiiiiii");
    EXPECT_GT(wide.width, 3 * narrow.width);
    EXPECT_EQ(wide.height, wide.lineHeight);
    const Block lines = LaidOut(u"one\ntwo, longer\nthree");
    EXPECT_EQ(lines.height, 3 * lines.lineHeight);
    EXPECT_EQ(lines.width, LaidOut(u"two, longer").width);
    for (const Block* block : {&wide, &narrow, &lines}) {
        ASSERT_FALSE(block->ink.empty);
        EXPECT_GE(block->ink.left, 0);
        EXPECT_LE(block->ink.right, static_cast<float>(block->width));
        EXPECT_GE(block->ink.top, 0);
        EXPECT_LE(block->ink.bottom, static_cast<float>(block->height));
    }
    // Lines aligned to the right end at the block's right edge.
    const Block right = LaidOut(u"a\nlonger line", "DejaVu Sans", '>');
    EXPECT_GT(right.glyphs.front().x >> 6, right.width / 2);
    EXPECT_TRUE(LaidOut(u"").ink.empty);
    EXPECT_EQ(LaidOut(u"").width, 0);
}

TEST(BidiRuns, RunsAtHigherLevelsAreReversed) {
    EXPECT_EQ(VisualOrder({0, 1, 1, 0}), (std::vector<std::size_t>{0, 2, 1, 3}));
    EXPECT_EQ(VisualOrder({1, 2, 1}), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_EQ(VisualOrder({0, 0}), (std::vector<std::size_t>{0, 1}));
    const std::vector<int> levels = BidiLevels(U"ab \u0627\u0628 cd");
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels[3] % 2, 1);
    EXPECT_EQ(BidiLevels(U"\u0627\u0628 ab").front(), 1); // a right-to-left line
}

} // namespace
