/*
 * Turns UTF-16 text into glyphs with positions, plus the size and ink box of the block they fill.
 * The layout call loads the font's faces, sets them to one pixel size, and takes the text line by
 * line: each line is cut into runs, the runs are put in screen order and shaped from a moving pen.
 * Lines are aligned only in a second pass, because the block's width is known once every line is
 * laid out. Faces, their current size and the shaping buffer are kept and changed between calls,
 * so calls on one object must not overlap. The glyphs returned carry face handles that this object
 * owns and closes when it is destroyed.
 */
#include "platform/typeset/Typesetter.h"

#include "platform/typeset/BidiRuns.h"
#include "platform/typeset/FontLookup.h"
#include "platform/typeset/GlyphBoxes.h"

#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace dorv::typeset {

namespace {

constexpr int kMaxSide = 8192; // beyond what a texture holds the block is cut

// One opened font file with its HarfBuzz font; face null when the file could not be opened.
struct Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    // The size last set with success, 0 before the first; SetSize compares against it to skip
    // work.
    int sizePx = 0;
};

// A stretch of one line in reading order with one level, script and face.
struct Run {
    // Half-open range of indices in the line.
    std::size_t begin = 0, end = 0;
    int level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    std::size_t face = 0; // in the font's fallback list
};

// Code points of UTF-16 units by line; a lone surrogate becomes U+FFFD.
std::vector<std::u32string> Lines(const std::u16string& text) {
    // Starting with one line means that even an empty text yields a line, so the height is one
    // line height and the search for the widest line has something to look at.
    std::vector<std::u32string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 10000 + (3D << 10) + 200 = 1F600 (hex). The low half is
            // then skipped, or it would come out again as U+FFFD.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        // Carriage returns are dropped, so "\r\n" breaks the line once.
        if (c == '\n')
            lines.emplace_back();
        else if (c == '\t')
            lines.back().append(4, U' ');
        else if (c != '\r')
            lines.back().push_back(c);
    }
    return lines;
}

// Marks, joiners and other characters that belong with the one before them.
bool JoinsPrevious(char32_t c) {
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    // The format category takes in the zero-width joiner, which has to stay in one run with its
    // neighbours for a joined sequence to shape as one.
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_FORMAT || c == 0xFE0F || c == 0xFE0E;
}

// Each character's script, Common and Inherited ones taking their neighbour's.
std::vector<hb_script_t> Scripts(const std::u32string& line) {
    hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(line.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const hb_script_t s = hb_unicode_script(funcs, line[i]);
        // Spaces, punctuation and marks keep the script before them; otherwise each would end the
        // run and cut the shaping there.
        if (s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN)
            last = s;
        scripts[i] = last;
    }
    // Leading common characters take the first real script.
    for (std::size_t i = line.size(); i-- > 0;)
        if (scripts[i] == HB_SCRIPT_COMMON && i + 1 < line.size())
            scripts[i] = scripts[i + 1];
    // A line without any real script is still all Common here.
    return scripts;
}

struct HbBuffer {
    hb_buffer_t* buffer = hb_buffer_create();
    ~HbBuffer() { hb_buffer_destroy(buffer); }
    HbBuffer() = default;
    HbBuffer(const HbBuffer&) = delete;
    HbBuffer& operator=(const HbBuffer&) = delete;
};

} // namespace

// The state kept between calls. The stacks point into the faces map, whose nodes do not move when
// others are added; no face is removed before destruction, so those pointers and the handles in
// returned glyphs hold until then.
struct Typesetter::Impl {
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, Face> faces; // by file and index
    std::map<std::string, std::vector<Face*>> stacks;  // by font name
    GlyphBoxes boxes;
    HbBuffer shaping;

    // Order matters: each HarfBuzz font holds a reference to its FreeType face and is dropped
    // first, then the face, and the library they came from last.
    ~Impl() {
        boxes.Clear();
        for (auto& [file, face] : faces) {
            if (face.font)
                hb_font_destroy(face.font);
            if (face.face)
                FT_Done_Face(face.face);
        }
        if (library)
            FT_Done_FreeType(library);
    }

    Face& Open(const FontFile& file);
    Result<std::vector<Face*>> Stack(const std::string& fontName);
    bool SetSize(Face& face, int sizePx);
    std::vector<std::size_t> FacesOf(const std::u32string& line, const std::vector<Face*>& stack);
    std::vector<Run> Runs(const std::u32string& line, const std::vector<Face*>& stack);
    long ShapeRun(const std::u32string& line, const Run& run, Face& face, long pen, long baseline,
                  std::vector<PlacedGlyph>& out);
    Box InkOf(const PlacedGlyph* glyphs, std::size_t count, int sizePx, long& width);
    void LayOutLine(const std::u32string& line, const std::vector<Face*>& stack, long baseline,
                    Block& block, long& width, Box& ink);
};

Face& Typesetter::Impl::Open(const FontFile& file) {
    // A file that cannot be opened keeps its entry with a null face, so later calls do not try it
    // again.
    auto [it, inserted] = faces.try_emplace({file.path, file.index});
    Face& face = it->second;
    if (!inserted || !library)
        return face;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face.face)) {
        face.face = nullptr;
        return face;
    }
    // The font takes its own reference to the face, apart from the one released in the destructor.
    face.font = hb_ft_font_create_referenced(face.face);
    // HarfBuzz loads glyphs unhinted by default; with these flags the advances come from hinted
    // glyphs, like the outlines the ink boxes are measured on.
    hb_ft_font_set_load_flags(face.font, FT_LOAD_DEFAULT);
    return face;
}

// The faces of a font name in fallback order, the ones that open; at least one.
Result<std::vector<Face*>> Typesetter::Impl::Stack(const std::string& fontName) {
    if (!library && FT_Init_FreeType(&library)) {
        // Left null so that the next call tries to start the library again.
        library = nullptr;
        return Error("cannot start FreeType");
    }
    auto known = stacks.find(fontName);
    if (known == stacks.end()) {
        std::vector<Face*> stack;
        for (const FontFile& file : FontFilesFor(fontName))
            if (Face& face = Open(file); face.face)
                stack.push_back(&face);
        // Bounds the number of remembered names. Only lists of pointers are lost; the faces stay
        // open and are found again by file and index.
        if (stacks.size() > 256)
            stacks.clear();
        known = stacks.emplace(fontName, std::move(stack)).first;
    }
    // An empty list is remembered too, so a name without a usable font fails again without a new
    // lookup.
    if (known->second.empty())
        return Error("no font can be loaded for '" + fontName + "'");
    return known->second;
}

bool Typesetter::Impl::SetSize(Face& face, int sizePx) {
    if (face.sizePx == sizePx)
        return true;
    // A width of 0 means the same as the height. On failure the recorded size is left alone, so
    // the next call tries again.
    if (FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(sizePx)))
        return false;
    // HarfBuzz keeps its own copy of the scale; without this call it would go on shaping at the
    // former size.
    hb_ft_font_changed(face.font);
    face.sizePx = sizePx;
    return true;
}

// For each character, the first face of the stack that has it; a mark or joiner stays with
// the face of the character before it when that face has it too. Characters no face has are
// left to the first face.
std::vector<std::size_t> Typesetter::Impl::FacesOf(const std::u32string& line,
                                                   const std::vector<Face*>& stack) {
    std::vector<std::size_t> chosen(line.size(), 0);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char32_t c = line[i];
        // If the first face lacks a letter but has its accent, the accent still follows the letter
        // into the second face, provided that face has it. The two then share a run and can be
        // combined. The stack must not be empty.
        if (i > 0 && JoinsPrevious(c) && FT_Get_Char_Index(stack[chosen[i - 1]]->face, c)) {
            chosen[i] = chosen[i - 1];
            continue;
        }
        for (std::size_t f = 0; f < stack.size(); ++f) {
            if (FT_Get_Char_Index(stack[f]->face, c)) {
                chosen[i] = f;
                break;
            }
        }
    }
    return chosen;
}

std::vector<Run> Typesetter::Impl::Runs(const std::u32string& line,
                                        const std::vector<Face*>& stack) {
    const std::vector<int> levels = BidiLevels(line);
    const std::vector<hb_script_t> scripts = Scripts(line);
    const std::vector<std::size_t> facesOf = FacesOf(line, stack);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A run starts empty and grows by one character at a time until level, script or face
        // differs. For two Latin letters, a space and two Arabic letters in one face, the runs are
        // [0, 3) at level 0 and [3, 5) at level 1. An empty line has no runs.
        if (runs.empty() || runs.back().level != levels[i] || runs.back().script != scripts[i] ||
            runs.back().face != facesOf[i])
            runs.push_back({i, i, levels[i], scripts[i], facesOf[i]});
        runs.back().end = i + 1;
    }
    return runs;
}

// Shapes one run with the whole line as context; places its glyphs from pen on, returns the
// pen after it (26.6).
long Typesetter::Impl::ShapeRun(const std::u32string& line, const Run& run, Face& face, long pen,
                                long baseline, std::vector<PlacedGlyph>& out) {
    hb_buffer_t* buffer = shaping.buffer;
    // The buffer is shared by all runs; the reset also clears direction and script, so both are
    // set again below.
    hb_buffer_reset(buffer);
    // The whole line is passed with the run as a window on it, so that letters at a run's edge can
    // take the joined form their neighbours call for.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                        static_cast<int>(line.size()), static_cast<unsigned>(run.begin),
                        static_cast<int>(run.end - run.begin));
    hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, run.script);
    // Fills in only what is still unset, here the language; direction and script stay as given.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(face.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    // HarfBuzz returns right-to-left runs already in left-to-right screen order, so the pen moves
    // the same way for both. After shaping, codepoint holds a glyph index. Its y offsets point up
    // while the block's y points down, hence the subtraction.
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({face.face, info[i].codepoint, pen + position[i].x_offset,
                       baseline - position[i].y_offset});
        pen += position[i].x_advance;
    }
    return pen;
}

// The ink box of glyphs; width grows to the ink's right edge where that passes it (pixels).
Box Typesetter::Impl::InkOf(const PlacedGlyph* glyphs, std::size_t count, int sizePx, long& width) {
    Box ink;
    for (std::size_t i = 0; i < count; ++i) {
        const PlacedGlyph& g = glyphs[i];
        // The box is right only while the face is set to sizePx, which LayOut does before any line
        // is laid out.
        const GlyphBox box = boxes.Get(g.face, sizePx, g.index);
        if (box.empty)
            continue;
        // Bitmaps are drawn from whole pixels, so the ink is measured from there too, not from the
        // fractional pen.
        const auto x = static_cast<float>(PixelOf(g.x));
        const auto y = static_cast<float>(PixelOf(g.y));
        const Box placed{x + box.left, y - box.top, x + box.right, y - box.bottom, false};
        // Advances may add up to 40 while a slanted last letter reaches 42.3; the width then
        // becomes 43. Ink to the left of the origin does not widen the line.
        width = std::max(width, static_cast<long>(std::ceil(placed.right)));
        if (ink.empty)
            ink = placed;
        ink = {std::min(ink.left, placed.left), std::min(ink.top, placed.top),
               std::max(ink.right, placed.right), std::max(ink.bottom, placed.bottom), false};
    }
    return ink;
}

// Places one line's glyphs at baseline from the block's left edge; its width in pixels and its
// ink.
void Typesetter::Impl::LayOutLine(const std::u32string& line, const std::vector<Face*>& stack,
                                  long baseline, Block& block, long& width, Box& ink) {
    // The block already holds the glyphs of earlier lines; only those from here on count for this
    // line's ink.
    const std::size_t first = block.glyphs.size();
    const std::vector<Run> runs = Runs(line, stack);
    std::vector<int> levels;
    for (const Run& run : runs)
        levels.push_back(run.level);
    long pen = 0;
    for (std::size_t r : VisualOrder(levels))
        pen = ShapeRun(line, runs[r], *stack[runs[r].face], pen, baseline, block.glyphs);
    // Rounds down, so a pen of 650 gives 10 pixels. It must be set before InkOf, which only raises
    // it.
    width = PixelOf(pen);
    ink = InkOf(block.glyphs.data() + first, block.glyphs.size() - first, block.sizePx, width);
}

namespace {

// An empty box holds zeros, which would pull the result to the block's corner if they were merged
// in.
Box Union(const Box& a, const Box& b) {
    if (a.empty)
        return b;
    if (b.empty)
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom), false};
}

Box Shifted(Box box, float dx) {
    box.left += dx;
    box.right += dx;
    return box;
}

Box Clipped(Box box, const Block& block) {
    if (box.empty)
        return box;
    box.left = std::clamp(box.left, 0.0f, static_cast<float>(block.width));
    box.right = std::clamp(box.right, 0.0f, static_cast<float>(block.width));
    box.top = std::clamp(box.top, 0.0f, static_cast<float>(block.height));
    box.bottom = std::clamp(box.bottom, 0.0f, static_cast<float>(block.height));
    // A box wholly outside the block is clamped to no width or no height and so becomes empty.
    box.empty = box.right <= box.left || box.bottom <= box.top;
    return box;
}

// Where a line of width lineWidth starts in a block of width blockWidth.
int LineShift(char horizontal, int blockWidth, int lineWidth) {
    if (horizontal == '>')
        return blockWidth - lineWidth;
    if (horizontal == '*')
        return (blockWidth - lineWidth) / 2;
    return 0;
}

} // namespace

Typesetter::Typesetter() : m(std::make_unique<Impl>()) {}
Typesetter::~Typesetter() = default;

std::size_t Typesetter::FacesOpen() const {
    std::size_t open = 0;
    // Entries of files that failed to open are not counted.
    for (const auto& [file, face] : m->faces)
        open += face.face != nullptr;
    return open;
}

Result<Block> Typesetter::LayOut(const std::string& fontName, int sizePx,
                                 const std::u16string& text, char horizontal) {
    Block out;
    const std::vector<Face*> stack = TRY(m->Stack(fontName));
    sizePx = std::clamp(sizePx, 1, 4096);
    for (Face* face : stack)
        if (!m->SetSize(*face, sizePx) && face == stack.front())
            return Error("the font for '" + fontName + "' has no size " + std::to_string(sizePx));
    // Valid only after the size is set. The first face alone decides the line distance, so
    // fallback glyphs do not push lines apart.
    const FT_Size_Metrics& metrics = stack.front()->face->size->metrics;
    out.sizePx = sizePx;
    out.ascender = static_cast<int>(metrics.ascender >> 6);
    out.lineHeight = std::max(1, static_cast<int>(metrics.height >> 6));

    const std::vector<std::u32string> lines = Lines(text);
    std::vector<std::size_t> starts;
    std::vector<long> widths(lines.size(), 0);
    std::vector<Box> inks(lines.size());
    for (std::size_t n = 0; n < lines.size(); ++n) {
        starts.push_back(out.glyphs.size());
        // With a line height of 17 and an ascender of 13, the third line (n = 2) has its baseline
        // at 47 pixels, 3008 in 26.6.
        const long baseline = (static_cast<long>(n) * out.lineHeight + out.ascender) * 64;
        m->LayOutLine(lines[n], stack, baseline, out, widths[n], inks[n]);
    }
    // A closing entry, so that starts[n + 1] also exists for the last line.
    starts.push_back(out.glyphs.size());
    out.width =
        static_cast<int>(std::min<long>(kMaxSide, *std::max_element(widths.begin(), widths.end())));
    // Multiplied in 64 bits, since a text of very many lines could overflow an int before the cut.
    out.height = static_cast<int>(std::min<long long>(
        kMaxSide, static_cast<long long>(out.lineHeight) * static_cast<long long>(lines.size())));
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const int shift = LineShift(horizontal, out.width, static_cast<int>(widths[n]));
        // The shift is a whole number of pixels, so each glyph keeps its fraction and its ink box
        // moves by exactly the same amount.
        for (std::size_t i = starts[n]; i < starts[n + 1]; ++i)
            out.glyphs[i].x += static_cast<long>(shift) * 64;
        out.ink = Union(out.ink, Shifted(inks[n], static_cast<float>(shift)));
    }
    // Clipping waits for the final size and for every line's shift.
    out.ink = Clipped(out.ink, out);
    out.width = std::max(out.width, 0);
    return out;
}

} // namespace dorv::typeset
