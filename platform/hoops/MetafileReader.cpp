/*
 * Reads the text form of a scene segment and merges it into a database. The text is split into
 * tokens that remember their line, and a recursive descent over them builds a staged segment tree
 * apart from the target segment. Merging starts once the whole text has been read without error
 * and the caller has named the target. Images get their keys during the merge, so texture bindings
 * travel through the staged tree as numbers, and a last pass turns them into keys. Errors inside
 * the reader are thrown, and its entry point turns them into a Result with a line number.
 */
#include "host/core/MessageText.h"
#include "platform/hoops/AttributeOptions.h"
#include "platform/hoops/Metafile.h"
#include "platform/hoops/Options.h"
#include "platform/hoops/TextEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace dorv::scenedb {

namespace {

struct Token {
    std::string text;
    // Tells the string "}" from a closing brace and "12" from a number, since the text is stored
    // without its quotes.
    bool quoted = false;
    int line = 0;
};

// Makes one pass over the text. Blanks and comments give no token. A brace does not delimit a
// word, so `{` and `}` need a blank or line break between them and a neighbouring word: `x}` is a
// single token.
Result<std::vector<Token>> Tokenize(const std::string& text) {
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Stops at the newline without consuming it, so the main loop still counts the line.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '"') {
            Token token{"", true, line};
            ++i;
            for (;;) {
                // A string must close on its own line. Line breaks inside it are written as \n,
                // which is why the line count needs no update in this loop.
                if (i >= text.size() || text[i] == '\n')
                    return Error("line " + std::to_string(line) + ": unterminated string");
                char d = text[i++];
                if (d == '"')
                    break;
                if (d != '\\') {
                    token.text += d;
                    continue;
                }
                if (i >= text.size())
                    return Error("line " + std::to_string(line) + ": bad escape");
                char e = text[i++];
                if (e == 'n')
                    token.text += '\n';
                else if (e == 't')
                    token.text += '\t';
                else if (e == '"' || e == '\\')
                    token.text += e;
                else if (e == 'x' && i + 2 <= text.size() &&
                         std::isxdigit(static_cast<unsigned char>(text[i])) &&
                         std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
                    // Exactly two hex digits follow \x, so "\x41b" gives "Ab". The condition has
                    // already checked that both are there, so stoi cannot throw.
                    token.text += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
                    i += 2;
                } else
                    return Error("line " + std::to_string(line) + ": bad escape");
            }
            tokens.push_back(std::move(token));
        } else {
            // A quote or # ends a bare word even without a blank before it: `color"a"` gives the
            // word color and the string a.
            size_t start = i;
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
                   text[i] != '\r' && text[i] != '"' && text[i] != '#')
                ++i;
            tokens.push_back({text.substr(start, i - start), false, line});
        }
    }
    return tokens;
}

class Reader {
public:
    Reader(Database& db, std::vector<Token> tokens) : m_db(db), m_tokens(std::move(tokens)) {}

    // Checks the header, fills `staged` and turns a thrown Failure into an Error. On failure
    // `staged` may be partly filled, so the caller must drop it.
    Result<void> Read(Segment& staged) {
        try {
            if (Word() != "dorv-metafile")
                throw Failure("not a metafile (expected 'dorv-metafile " +
                              std::to_string(kMetafileVersion) + "')");
            const std::string version = Word();
            if (version != "1" && version != "2") {
                // A number above kMetafileVersion gets the message about a newer version; text
                // that is no number, such as "abc", falls through to the general one.
                double number = 0;
                if (ParseNumber(version, number) && number > kMetafileVersion)
                    throw Failure("written by a newer version (metafile format " + version +
                                  "; this one reads formats 1 to " +
                                  std::to_string(kMetafileVersion) + ")");
                throw Failure("not a metafile (bad format version)");
            }
            Body(staged, 0);
            // Body also stops at a `}`. At the top level no segment is open, so tokens left over
            // here mean one brace too many.
            if (m_pos < m_tokens.size())
                throw Failure("unexpected '}'");
            // Can be checked only at the end, because a texture statement may come before the
            // image it names.
            Check(m_bound <= m_images, "a texture is bound to an image the file does not hold");
            return {};
        } catch (const Failure& failure) {
            int line = m_pos ? m_tokens[std::min(m_pos, m_tokens.size()) - 1].line : 1;
            return Error("line " + std::to_string(line) + ": " + failure.message);
        }
    }

private:
    // Private to the class and caught in Read, so parsing methods can give up at any depth without
    // passing a Result back through each caller.
    struct Failure {
        explicit Failure(std::string m) : message(std::move(m)) {}
        std::string message;
    };

    // The reference points into m_tokens, which stays unchanged after construction, so it remains
    // valid while later tokens are read.
    const Token& Next() {
        if (m_pos >= m_tokens.size())
            throw Failure("unexpected end of file");
        return m_tokens[m_pos++];
    }
    std::string Word() { return Next().text; }
    std::string String() {
        const Token& token = Next();
        if (!token.quoted)
            throw Failure("expected a quoted string, found " +
                          DorvCore::QuoteForMessage(token.text));
        return token.text;
    }
    float Number() {
        const Token& token = Next();
        double value = 0;
        if (token.quoted || !ParseNumber(token.text, value))
            throw Failure("expected a number, found " + DorvCore::QuoteForMessage(token.text));
        return static_cast<float>(value);
    }
    // Reads a whole number from 0 to `limit`. It goes through float, which holds each whole number
    // up to 1 << 24 exactly, so no caller should pass a larger limit.
    int Count(long long limit) {
        float value = Number();
        // The range is tested first, so the cast to long long sees small values only. 2.5 becomes
        // 2, differs from 2.5 and is refused.
        if (value < 0 || value > static_cast<float>(limit) ||
            value != static_cast<float>(static_cast<long long>(value)))
            throw Failure("bad count");
        return static_cast<int>(value);
    }
    Point ReadPoint() {
        Point p;
        p.x = Number();
        p.y = Number();
        p.z = Number();
        return p;
    }
    // Reads a count and then that many points of three numbers each. `least` is the smallest count
    // the caller's geometry accepts.
    std::vector<Point> Points(int least) {
        int n = Count(1 << 24);
        if (n < least)
            throw Failure("too few points");
        std::vector<Point> points;
        for (int i = 0; i < n; ++i)
            points.push_back(ReadPoint());
        return points;
    }
    static void Check(bool ok, const std::string& reason) {
        if (!ok)
            throw Failure(reason);
    }
    // The value of a result; its reason ends the reading otherwise.
    template <class T> static T Checked(Result<T> result) {
        if (!result)
            throw Failure(result.GetError().Reason());
        // Moves the value out of the result, so a statement can use a parser's answer directly in
        // an expression.
        return result.ReleaseValue();
    }

    // Reads statements into `segment` until the tokens end or a `}` comes up. The brace is left
    // for the caller, which knows whether a segment is open.
    void Body(Segment& segment, int depth) {
        // Bounds the recursion and so the stack it uses. The top level is depth 0, so 200 nested
        // segments pass and the 201st fails.
        if (depth > 200)
            throw Failure("segments nested too deeply");
        while (m_pos < m_tokens.size()) {
            const Token& token = m_tokens[m_pos];
            if (token.quoted)
                throw Failure("unexpected string");
            if (token.text == "}")
                return;
            // Consumed before the statement is read, so each statement method starts at its first
            // argument.
            ++m_pos;
            const std::string& word = token.text;
            if (word == "segment") {
                std::string name = String();
                Check(Word() == "{", "expected '{'");
                // Names must be unique among siblings in the file. A name that already exists in
                // the database is no error; Merge joins the two segments.
                Check(!name.empty() && !segment.FindChild(name), "bad or repeated segment name");
                // Key 0 is a placeholder, as it is for the staged items. Merge creates the real
                // segments and items in the database.
                Segment& child = segment.AddChild(std::make_unique<Segment>(0, name, &segment));
                Body(child, depth + 1);
                // If the tokens ran out inside the child, Word fails here with "unexpected end of
                // file".
                Check(Word() == "}", "expected '}'");
            } else if (!AttributeStatement(word, segment) && !ContentStatement(word, segment)) {
                throw Failure("unknown statement " + DorvCore::QuoteForMessage(word));
            }
        }
    }

    // False when `word` starts no attribute statement.
    bool AttributeStatement(const std::string& word, Segment& segment) {
        // Values go to the staged segment's own attributes, so a bad option string leaves the
        // target's attributes alone.
        Attributes& a = segment.attributes;
        if (word == "color") {
            Checked(ApplyColor(String(), a.color));
        } else if (word == "visibility") {
            Checked(ApplyVisibility(String(), a.visibility));
        } else if (word == "rendering-options") {
            Checked(ApplyRenderingOptions(String(), a.rendering));
        } else if (word == "heuristics") {
            Checked(ApplyHeuristics(String(), a.heuristics));
        } else if (word == "selectability") {
            Checked(ApplySelectability(String(), a.selectability));
        } else if (word == "text-font") {
            Checked(ApplyTextFont(String(), a.textFont));
        } else if (word == "text-alignment") {
            a.textAlignment = Checked(ParseTextAlignment(String()));
        } else if (word == "window") {
            // The braces matter: a braced list is evaluated from left to right, so the numbers are
            // taken in file order. Call parentheses would not promise that.
            Window w{Number(), Number(), Number(), Number()};
            Check(w.left <= w.right && w.bottom <= w.top, "inverted window");
            a.window = w;
        } else if (word == "window-pattern") {
            a.windowPattern = Checked(ParseWindowPattern(String()));
        } else if (word == "window-frame") {
            a.windowFrame = Checked(ParseWindowFrame(String()));
        } else if (word == "camera") {
            a.camera = ReadCamera();
        } else if (word == "texture") {
            Texture texture;
            // The lower-case name is also the map key, so names that differ only in case mean one
            // texture and the later statement replaces the earlier.
            texture.name = LowerCase(String());
            Checked(ApplyTextureOptions(String(), texture.options));
            Check(!texture.name.empty() && !texture.Source().empty(), "bad texture");
            // Read last because the optional "image" words come after the options in the text.
            texture.image = Binding();
            segment.textures[texture.name] = texture;
        } else {
            return false;
        }
        return true;
    }

    // False when `word` starts no geometry or include statement.
    bool ContentStatement(const std::string& word, Segment& segment) {
        if (word == "polygon") {
            segment.items.push_back({0, Polygon{Points(3)}});
        } else if (word == "polyline") {
            segment.items.push_back({0, Polyline{Points(2)}});
        } else if (word == "polyline-segments") {
            Polyline line{Points(2), true};
            // Each two points form a separate line, so an odd count would leave one point without
            // a partner.
            Check(line.points.size() % 2 == 0, "polyline-segments needs pairs of points");
            segment.items.push_back({0, std::move(line)});
        } else if (word == "vertex-uvs") {
            // The uvs belong to the last item of this segment, which must be a shell. Another item
            // in between makes the statement an error; a nested segment does not, as it has its
            // own item list.
            Shell* shell = segment.items.empty()
                               ? nullptr
                               : std::get_if<Shell>(&segment.items.back().geometry);
            Check(shell != nullptr, word + " follows a shell");
            const int count = Count(1 << 24);
            // Compared before the values are read, so a wrong count is reported at the count
            // itself.
            Check(std::size_t(count) == shell->points.size(), word + " needs one per point");
            for (int i = 0; i < count; ++i) {
                const float u = Number();
                shell->uvs.push_back({u, Number()});
            }
        } else if (word == "shell") {
            segment.items.push_back({0, ReadShell()});
        } else if (word == "vertex-normals" || word == "vertex-colors") {
            // Of the shell just read, one per point.
            Shell* shell = segment.items.empty()
                               ? nullptr
                               : std::get_if<Shell>(&segment.items.back().geometry);
            Check(shell != nullptr, word + " follows a shell");
            std::vector<Point> values = Points(1);
            Check(values.size() == shell->points.size(), word + " needs one per point");
            if (word == "vertex-normals") {
                shell->normals = std::move(values);
            } else {
                // Colours are read as points, x, y and z standing for red, green and blue.
                // Components outside 0 to 1 are clamped rather than refused: 1.5 becomes 1.
                for (const Point& v : values)
                    shell->colors.push_back({std::clamp(v.x, 0.0f, 1.0f),
                                             std::clamp(v.y, 0.0f, 1.0f),
                                             std::clamp(v.z, 0.0f, 1.0f)});
            }
        } else if (word == "text") {
            Point p = ReadPoint();
            // The position is read in a statement of its own, ahead of the string, as in the text.
            // The string is converted to UTF-16 for the item.
            segment.items.push_back({0, Text{p, Utf16Of(String())}});
        } else if (word == "light") {
            segment.items.push_back({0, DistantLight{ReadPoint()}});
        } else if (word == "include") {
            std::string path = String();
            Check(!path.empty() && (path[0] == '/' || path[0] == '?'), "include needs a full path");
            // The path is resolved while reading, so the included segment must already be in the
            // database. A segment that this same text defines is still staged and is not found
            // through it.
            const Segment* target = Checked(m_db.Resolve(path, false));
            segment.items.push_back({0, Include{target->GetKey()}});
        } else if (word == "image") {
            segment.items.push_back({0, ReadImage()});
            // Counted after ReadImage succeeds. Read compares the total with the highest image
            // number that a texture asked for.
            ++m_images;
        } else {
            return false;
        }
        return true;
    }

    Camera ReadCamera() {
        Camera c;
        c.projection = Checked(ParseProjection(String()));
        c.position = ReadPoint();
        c.target = ReadPoint();
        c.up = ReadPoint();
        c.fieldWidth = Number();
        c.fieldHeight = Number();
        Check(c.fieldWidth > 0 && c.fieldHeight > 0, "bad camera field");
        return c;
    }

    Shell ReadShell() {
        // Three points are the least that can form a face.
        Shell shell{Points(3), {}, {}, {}, {}};
        int n = Count(1 << 24);
        for (int i = 0; i < n; ++i)
            shell.faces.push_back(Count(1 << 24));
        // The face list is a run of groups, each a corner count followed by that many point
        // indices. In "4 0 1 2 3" the count is 4 and the group takes five entries, so i moves from
        // 0 to 5 and the loop ends.
        for (size_t i = 0; i < shell.faces.size();) {
            size_t k = static_cast<size_t>(shell.faces[i]);
            // i + k is the group's last entry and must lie inside the list. The count cannot be
            // negative, as Count refused that, so the cast keeps its value.
            Check(k >= 3 && i + k < shell.faces.size(), "malformed face list");
            for (size_t j = 1; j <= k; ++j)
                Check(static_cast<size_t>(shell.faces[i + j]) < shell.points.size(),
                      "face list index out of range");
            i += k + 1;
        }
        return shell;
    }

    Image ReadImage() {
        Image image;
        image.position = ReadPoint();
        std::string format = Word();
        image.format = format == "rgb"    ? ImageFormat::Rgb
                       : format == "rgba" ? ImageFormat::Rgba
                       : format == "grey" ? ImageFormat::Grey
                                          : throw Failure("unknown image format");
        image.width = Count(1 << 15);
        image.height = Count(1 << 15);
        Check(image.width > 0 && image.height > 0, "empty image");
        image.name = String();
        // Either "size" with two numbers or "no-size" has to be written, so the pixel data that
        // follows cannot be mistaken for a size.
        std::string size = Word();
        if (size == "size") {
            float w = Number();
            float h = Number();
            Check(w > 0 && h > 0, "bad image size");
            image.size = std::make_pair(w, h);
        } else {
            Check(size == "no-size", "expected size or no-size");
        }
        // Widened to size_t before multiplying, because the product of two sides of up to 32768
        // and the pixel size may not fit an int.
        size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                       static_cast<size_t>(BytesPerPixel(image.format));
        image.pixels.reserve(bytes);
        // The data may be cut into words and lines at will, as long as no byte is split between
        // two words. A 2 by 1 image at 4 bytes per pixel needs 8 bytes, so 16 hex digits in one or
        // more words.
        while (image.pixels.size() < bytes) {
            const Token& token = Next();
            // The length is checked before any digit is used: an odd word would make the loop read
            // past its end, and an overlong one would give more bytes than the image has.
            Check(!token.quoted && token.text.size() % 2 == 0 &&
                      image.pixels.size() + token.text.size() / 2 <= bytes,
                  "bad image data");
            for (size_t i = 0; i < token.text.size(); i += 2) {
                int hi = Hex(token.text[i]);
                int lo = Hex(token.text[i + 1]);
                Check(hi >= 0 && lo >= 0, "bad image data");
                image.pixels.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
            }
        }
        return image;
    }

    // Returns -1 for anything but a hex digit; the caller must test for it before combining two
    // digits into a byte.
    static int Hex(char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // After a texture's options: "image N" binds it to the file's image N (counted from 0),
    // "image none" to an image that is gone. In the staged tree the binding is N + 1, -1 for
    // none and 0 for a texture that finds its image by name; Merge turns it into a key.
    Key Binding() {
        // Without the word "image" nothing is consumed, since the token belongs to the next
        // statement.
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].quoted || m_tokens[m_pos].text != "image")
            return 0;
        ++m_pos;
        if (m_pos < m_tokens.size() && m_tokens[m_pos].text == "none" && !m_tokens[m_pos].quoted) {
            ++m_pos;
            return -1;
        }
        const int index = Count(1 << 24);
        // "image 2" needs at least three images, so m_bound becomes 3, and the staged binding is 3
        // as well.
        m_bound = std::max(m_bound, static_cast<std::size_t>(index) + 1);
        return static_cast<Key>(index) + 1;
    }

    Database& m_db;
    std::vector<Token> m_tokens;
    // Index of the next token to read, from 0 up to m_tokens.size().
    size_t m_pos = 0;
    std::size_t m_images = 0; // image statements read
    std::size_t m_bound = 0;  // images the bindings need
};

// Merges entry by entry: if `into` holds a=1 and b=2 and `from` holds a=3, the result is a=3 and
// b=2. What `from` does not set stays as it was.
void MergeAttributes(Attributes& into, const Attributes& from) {
    for (const auto& [kind, channels] : from.color)
        for (const auto& [channel, value] : channels)
            into.color[kind][channel] = value;
    for (auto [target, source] : {std::pair{&into.visibility, &from.visibility},
                                  {&into.rendering, &from.rendering},
                                  {&into.heuristics, &from.heuristics},
                                  {&into.selectability, &from.selectability},
                                  {&into.textFont, &from.textFont}})
        for (const auto& [name, value] : *source)
            (*target)[name] = value;
    // The optional values are replaced as a whole when set; a camera, for example, is not mixed
    // from two sources.
    if (from.textAlignment)
        into.textAlignment = from.textAlignment;
    if (from.window)
        into.window = from.window;
    if (from.windowPattern)
        into.windowPattern = from.windowPattern;
    if (from.windowFrame)
        into.windowFrame = from.windowFrame;
    if (from.camera)
        into.camera = from.camera;
}

// The images merged, in the file's order, and the textures the file binds to one of them.
struct Merged {
    std::vector<Key> images;
    std::vector<std::pair<Texture*, Key>> bound; // texture, staged binding
};

// Adds the staged segment's content to `into` and then does the same for its children. Nothing is
// removed: items already there stay, and textures of the same name are replaced.
void Merge(Database& db, Segment& into, const Segment& from, Merged& merged) {
    db.Touch(into);
    MergeAttributes(into.attributes, from.attributes);
    for (const Item& item : from.items) {
        // The items go in before the textures below, so this segment's images exist when a texture
        // looks up its source.
        const Key key = db.AddItem(into, item.geometry).key;
        if (std::holds_alternative<Image>(item.geometry))
            merged.images.push_back(key);
    }
    // A texture the file does not bind is bound to its source image as HC_Define_Texture binds
    // it; one whose source is not there (yet) finds it by name when drawn.
    for (const auto& [name, texture] : from.textures) {
        // The map entry's address is kept in `merged` until Bind runs, so no texture entry or
        // segment may be erased in between.
        Texture& put = into.textures[name] = texture;
        if (texture.image == 0)
            put.image = FindTextureSourceKey(into, texture.Source());
        else
            merged.bound.emplace_back(&put, texture.image);
    }
    for (const auto& child : from.Subsegments()) {
        // A child of the same name is reused, which lets a text be read into a segment that
        // already has a tree.
        Segment* target = into.FindChild(child->Name());
        if (!target)
            target = &db.AddSegment(into, child->Name());
        Merge(db, *target, *child, merged);
    }
}

void Bind(const Merged& merged) {
    // Keys are below -1, so -1 is never valid: the texture shows nothing, as its image is gone.
    for (const auto& [texture, binding] : merged.bound)
        texture->image =
            binding > 0 ? merged.images[static_cast<std::size_t>(binding - 1)] : Key(-1);
}

// Collects the keys of the included segments through the whole tree. A segment included twice is
// listed twice.
void CollectIncludes(const Segment& segment, std::vector<Key>& includes) {
    for (const Item& item : segment.items)
        if (const auto* include = std::get_if<Include>(&item.geometry))
            includes.push_back(include->segment);
    for (const auto& child : segment.Subsegments())
        CollectIncludes(*child, includes);
}

} // namespace

// Tokenize, Read and the target callback can each fail and return early, ahead of Merge.
Result<void> ReadMetafileText(Database& db, const std::string& text, const MetafileTarget& target) {
    Segment staged(0, "staged", nullptr);
    Reader reader(db, TRY(Tokenize(text)));
    TRY(reader.Read(staged));
    std::vector<Key> includes;
    // The callback gets the included keys before the merge, so it can take them into account when
    // it chooses the segment or refuses.
    CollectIncludes(staged, includes);
    Segment* segment = TRY(target(includes));
    Merged merged;
    Merge(db, *segment, staged, merged);
    Bind(merged);
    return {};
}

} // namespace dorv::scenedb
