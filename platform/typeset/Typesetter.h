#pragma once

// Lays out a block of text as the renderer draws it, without drawing it.
//
//   Typesetter typesetter;
//   const Result<Block> block = typesetter.LayOut("DejaVu Sans", 14, u"Größe\nمرحبا", '<');
//   if (block)
//       ... block->width, block->height, block->ink, block->glyphs
//
// Each line is put in visual order (FriBidi), split into runs of one direction, script and
// font, each run shaped by HarfBuzz in the first font of FontFilesFor(name) that has its
// characters; lines are a line height of the first font apart.

#include "host/core/Export.h"
#include "platform/base/Result.h"
#include "platform/typeset/BlockGeometry.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>
#include <vector>

namespace dorv::typeset {

// One glyph of a block: its face and index (as FreeType and a glyph cache take them) and its
// origin on the baseline in 26.6 pixels from the block's top-left corner, y down. The glyph's
// bitmap is drawn from the whole pixel PixelOf(x), PixelOf(y).
struct PlacedGlyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    long x = 0;
    long y = 0;
};

inline int PixelOf(long fixed26_6) {
    return static_cast<int>(fixed26_6 >> 6);
}

struct Block {
    int sizePx = 0;
    int width = 0;  // pixels: the widest line (its advances, or its ink where that reaches further)
    int height = 0; // pixels: lines times the line height
    int lineHeight = 0;
    int ascender = 0; // the first baseline's distance from the top
    std::vector<PlacedGlyph> glyphs;
    Box ink; // what the glyphs' outlines cover, within the block
};

class DORV_HOST_API Typesetter {
public:
    Typesetter();
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Lays out text (UTF-16; "\n" breaks lines, a tab is four spaces) in the font named at a
    // pixel size, each line aligned within the block by horizontal ('<', '*' or '>'). An
    // error when no font can be loaded; an empty text gives a block of width 0.
    Result<Block> LayOut(const std::string& fontName, int sizePx, const std::u16string& text,
                         char horizontal);

    // Faces opened so far (each font file once).
    std::size_t FacesOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace dorv::typeset
