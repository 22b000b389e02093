/*
 * Writes a segment tree as metafile text, or as a scene dump with keys for a person to read. Both
 * forms come from one recursive walk that puts out a segment's attributes, textures and items and
 * then its children, indented by depth. For a metafile, a first walk numbers the images so that
 * textures can refer to them; it has to apply the same filters as the writing walk, or the numbers
 * would not match the text. The order of words and numbers in each line is a contract with the
 * reader, which takes arguments by position.
 */
#include "platform/hoops/AttributeOptions.h"
#include "platform/hoops/Journal.h"
#include "platform/hoops/Metafile.h"
#include "platform/hoops/Options.h"
#include "platform/hoops/TextEncoding.h"

namespace dorv::scenedb {

namespace {

// One Writer serves one text: NumberImages first if bindings are wanted, then Body, then Take.
class Writer {
public:
    explicit Writer(bool dump, MetafileOptions options = {})
        : m_dump(dump), m_options(std::move(options)) {}

    // The images the text will hold, numbered in the order they are written, so that a
    // texture can name the one it is bound to.
    void NumberImages(const Segment& segment) {
        // Items come before children here and in Body, and both ask WritesGeometry and Skips. A
        // change to one walk has to be made in the other too.
        if (WritesGeometry(segment))
            for (const Item& item : segment.items)
                if (std::holds_alternative<Image>(item.geometry))
                    m_images.emplace(item.key, m_images.size());
        for (const auto& child : segment.Subsegments())
            if (!Skips(*child))
                NumberImages(*child);
    }

    // Moves the text out, so it is to be called once, after Body.
    std::string Take() { return std::move(m_out); }

    // Writes the content of `segment` without a line for the segment itself, so the caller decides
    // how the top is wrapped. Attributes that are empty or unset give no line.
    void Body(const Segment& segment, int depth) {
        const Attributes& a = segment.attributes;
        auto line = [&](const std::string& text) {
            m_out += std::string(static_cast<size_t>(depth) * 2, ' ') + text + '\n';
        };
        if (!a.color.empty())
            line("color " + QuoteArg(ColorText(a.color)));
        if (!a.visibility.empty())
            line("visibility " + QuoteArg(OptionMapText(a.visibility)));
        if (!a.rendering.empty())
            line("rendering-options " + QuoteArg(OptionMapText(a.rendering)));
        if (!a.heuristics.empty())
            line("heuristics " + QuoteArg(OptionMapText(a.heuristics)));
        if (!a.selectability.empty())
            line("selectability " + QuoteArg(OptionMapText(a.selectability)));
        if (!a.textFont.empty())
            line("text-font " + QuoteArg(OptionMapText(a.textFont)));
        if (a.textAlignment)
            line("text-alignment " + QuoteArg(*a.textAlignment));
        // The reader takes the four numbers by position, so the order left, right, bottom, top
        // cannot change on one side alone.
        if (a.window)
            line("window " +
                 Numbers({a.window->left, a.window->right, a.window->bottom, a.window->top}));
        if (a.windowPattern)
            line("window-pattern " + QuoteArg(*a.windowPattern));
        if (a.windowFrame)
            line(std::string("window-frame ") + (*a.windowFrame ? "\"on\"" : "\"off\""));
        if (a.camera) {
            const Camera& c = *a.camera;
            // Eleven numbers follow the projection: three each for position, target and up, then
            // field width and height, as ReadCamera expects.
            line("camera " + QuoteArg(c.projection) + " " +
                 Numbers({c.position.x, c.position.y, c.position.z, c.target.x, c.target.y,
                          c.target.z, c.up.x, c.up.y, c.up.z, c.fieldWidth, c.fieldHeight}));
        }
        for (const auto& [name, texture] : segment.textures)
            line("texture " + QuoteArg(texture.name) + " " +
                 QuoteArg(OptionMapText(texture.options)) + Binding(texture));
        // A comment for people; the tokenizer drops it. Attributes, textures and children of such
        // a segment are still written.
        if (!WritesGeometry(segment) && !segment.items.empty())
            line("# its geometry is left out");
        if (WritesGeometry(segment))
            Items(segment, depth);
        for (const auto& child : segment.Subsegments()) {
            if (Skips(*child))
                continue;
            // The brace is followed by a line break or by the key comment, so the tokenizer sees
            // it as a word of its own.
            line("segment " + QuoteArg(child->Name()) + " {" + KeyNote(child->GetKey()));
            Body(*child, depth + 1);
            line("}");
        }
    }

    void Items(const Segment& segment, int depth) {
        auto line = [&](const std::string& text) {
            m_out += std::string(static_cast<size_t>(depth) * 2, ' ') + text + '\n';
        };
        for (const Item& item : segment.items) {
            line(ItemText(item, depth));
            // The extra lines must come right after their shell, because the reader gives them to
            // the last item read. Empty lists are left out: for normals and colours the reader
            // insists on at least one value.
            if (const auto* shell = std::get_if<Shell>(&item.geometry)) {
                if (!shell->normals.empty())
                    line("vertex-normals " + PointsText(shell->normals));
                if (!shell->colors.empty()) {
                    std::string text = "vertex-colors " + std::to_string(shell->colors.size());
                    for (const Rgb& c : shell->colors)
                        text += "  " + Numbers({c.r, c.g, c.b});
                    line(text);
                }
                if (!shell->uvs.empty()) {
                    std::string text = "vertex-uvs " + std::to_string(shell->uvs.size());
                    for (const Uv& uv : shell->uvs)
                        text += "  " + Numbers({uv.u, uv.v});
                    line(text);
                }
            }
        }
    }

private:
    // Starts a comment that runs to the end of the line, so it can be added only where nothing
    // else of the statement follows.
    std::string KeyNote(Key key) const { return m_dump ? "  # key " + KeyArg(key) : ""; }

    // An unset filter skips nothing, and likewise an unset withoutGeometry leaves all geometry in.
    bool Skips(const Segment& segment) const { return m_options.skip && m_options.skip(segment); }
    bool WritesGeometry(const Segment& segment) const {
        return !m_options.withoutGeometry || !m_options.withoutGeometry(segment);
    }

    // " image N" for a texture bound to the text's image N, " image none" for one bound to an
    // image that is gone; nothing when it finds its image by name.
    std::string Binding(const Texture& texture) const {
        // A dump numbers no images, so it has no N to write.
        if (texture.image == 0 || m_dump)
            return "";
        if (!Database::Instance().IsValid(texture.image))
            return " image none";
        const auto it = m_images.find(texture.image);
        // A live image that the text does not hold, for instance because its segment was skipped,
        // has no number. Writing nothing lets the reader look for it by name.
        return it == m_images.end() ? "" : " image " + std::to_string(it->second);
    }

    static std::string Numbers(std::initializer_list<double> values) {
        std::string text;
        for (double v : values) {
            if (!text.empty())
                text += ' ';
            // Coordinates kept as float are widened to double here; FormatNumber recognises them
            // and still gives the short float form.
            text += FormatNumber(v);
        }
        return text;
    }

    // The count comes first, as Points reads it. One point (1, 2, 0.5) gives "1  1 2 0.5"; the
    // double blank is for the eye and means no more than a single one.
    static std::string PointsText(const std::vector<Point>& points) {
        std::string text = std::to_string(points.size());
        for (const Point& p : points)
            text += "  " + Numbers({p.x, p.y, p.z});
        return text;
    }

    // Gives the statement for one item without its indent or final newline, which the caller adds.
    // `depth` matters only for images, whose pixel rows need lines of their own.
    std::string ItemText(const Item& item, int depth) const {
        std::string text;
        if (const auto* polygon = std::get_if<Polygon>(&item.geometry)) {
            text = "polygon " + PointsText(polygon->points);
        } else if (const auto* polyline = std::get_if<Polyline>(&item.geometry)) {
            text = (polyline->disjoint ? "polyline-segments " : "polyline ") +
                   PointsText(polyline->points);
        } else if (const auto* shell = std::get_if<Shell>(&item.geometry)) {
            // After the points come the length of the face list and its entries. A triangle gives
            // "shell 3  0 0 0  1 0 0  0 1 0  4 3 0 1 2": the list has 4 entries, a corner count of
            // 3 and three indices.
            text =
                "shell " + PointsText(shell->points) + "  " + std::to_string(shell->faces.size());
            for (int index : shell->faces)
                text += " " + std::to_string(index);
        } else if (const auto* t = std::get_if<Text>(&item.geometry)) {
            text = "text " + Numbers({t->position.x, t->position.y, t->position.z}) + " " +
                   QuoteArg(Utf8Of(t->text));
        } else if (const auto* light = std::get_if<DistantLight>(&item.geometry)) {
            text = "light " + Numbers({light->direction.x, light->direction.y, light->direction.z});
        } else if (const auto* include = std::get_if<Include>(&item.geometry)) {
            // An include stores a key, which is turned back into a path here, as keys are not part
            // of the metafile. The null test covers a target that can no longer be found.
            const Segment* target = Database::Instance().FindSegment(include->segment);
            text = "include " + QuoteArg(target ? target->Path() : std::string("?"));
        } else if (const auto* image = std::get_if<Image>(&item.geometry)) {
            text = "image " + Numbers({image->position.x, image->position.y, image->position.z}) +
                   " " + FormatName(image->format) + " " + std::to_string(image->width) + " " +
                   std::to_string(image->height) + " " + QuoteArg(image->name);
            if (image->size)
                text += " size " + Numbers({image->size->first, image->size->second});
            else
                text += " no-size";
            // A dump gives the byte count in place of the pixels, which would swamp the listing.
            // The count continues the key comment.
            if (m_dump) {
                text += KeyNote(item.key) + ", " + std::to_string(image->pixels.size()) + " bytes";
                return text;
            }
            static const char* kHex = "0123456789abcdef";
            size_t row = static_cast<size_t>(image->width) *
                         static_cast<size_t>(BytesPerPixel(image->format));
            std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
            for (size_t i = 0; i < image->pixels.size(); ++i) {
                // Starts a line before each pixel row, the first included. With 2 pixels of 4
                // bytes, row is 8 and the breaks fall before bytes 0, 8 and 16. Each row is one
                // word of two digits per byte, so no byte is split.
                if (i % row == 0)
                    text += "\n" + indent;
                // High half first, as ReadImage combines them: byte 31 gives "1" and then "f".
                text += kHex[image->pixels[i] >> 4];
                text += kHex[image->pixels[i] & 15];
            }
            return text;
        }
        return text + KeyNote(item.key);
    }

    bool m_dump;
    MetafileOptions m_options;
    // Image key to its number in the text; stays empty in a dump.
    std::map<Key, std::size_t> m_images;
    std::string m_out;
};

} // namespace

std::string WriteMetafileText(const Segment& segment, const MetafileOptions& options) {
    Writer writer(false, options);
    // Must come before Body, or bound textures would be written without their image numbers.
    writer.NumberImages(segment);
    writer.Body(segment, 0);
    // The segment's own name is not written. Its content stands at the top level, so the reader
    // can merge it into a segment of any name.
    return "dorv-metafile " + std::to_string(kMetafileVersion) + "\n" + writer.Take();
}

std::string DumpScene(Database& db) {
    std::string text;
    for (Segment* top : {&db.Root(), &db.IncludeLibrary()}) {
        Writer writer(true);
        // Depth 1, because the line for the top segment is added below, around the finished body.
        writer.Body(*top, 1);
        text += "segment " + QuoteArg(top->Name()) + " {  # key " + KeyArg(top->GetKey()) + "\n" +
                writer.Take() + "}\n";
    }
    return text;
}

} // namespace dorv::scenedb
