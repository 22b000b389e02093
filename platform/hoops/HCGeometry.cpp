// Geometry, images and textures in the open segment.

#include "host/core/MessageText.h"
#include "host/hoops/HC.h"
#include "platform/hoops/AttributeOptions.h"
#include "platform/hoops/Call.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace dorv::scenedb;
using dorv::Result;

namespace {

// Inclusive upper limit, 16,777,216, shared by the point counts in CopyPoints and the face list
// length in HC_Insert_Shell.
constexpr int kMaxCount = 1 << 24;
constexpr int kMaxImageSide = HC_MAX_IMAGE_SIDE;

// Renders the raw arguments for the journal, so it has to cope with values that the call itself
// will refuse. Points are read only for counts from 0 to 64: 0 gives "[]", 65 gives "<65 points>"
// and -1 gives "<-1 points>" without touching the array.
std::string PointsArg(int count, const HC_POINT* points) {
    if (!points)
        return "NULL";
    if (count < 0 || count > 64)
        return "<" + std::to_string(count) + " points>";
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ", ";
        text += "(" + NumberArg(points[i].x) + ", " + NumberArg(points[i].y) + ", " +
                NumberArg(points[i].z) + ")";
    }
    return text + "]";
}

// Fills out from the caller's array, or fails the call and returns false. The pointer and count
// are tested before anything is read or allocated. A non-finite coordinate is found only while
// copying, so out may then be partly filled; callers pass the points of a local object and drop it
// on failure.
bool CopyPoints(Call& call, int count, const HC_POINT* points, int least, std::vector<Point>& out) {
    if (!points || count < least || count > kMaxCount) {
        call.Fail("needs at least " + std::to_string(least) + " points");
        return false;
    }
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        out[static_cast<size_t>(i)] = {points[i].x, points[i].y, points[i].z};
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) ||
            !std::isfinite(points[i].z)) {
            call.Fail("points must be finite");
            return false;
        }
    }
    return true;
}

// Narrows the API's doubles to the floats a Point holds. The casts are spelled out because brace
// initialisation rejects an implicit double to float conversion.
Point At(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// Also used for float components: widening a float to double is exact and keeps NaN and infinity,
// so the answer is the same.
bool FiniteAll(double x, double y, double z) {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// Looks up an image for reading only. The two messages tell a key that finds no item from one
// whose item holds other geometry; in both cases the call is failed and null comes back.
const Image* ImageByKey(Call& call, HC_KEY key) {
    Item* item = call.db.FindItem(key);
    const Image* image = item ? std::get_if<Image>(&item->geometry) : nullptr;
    if (!image)
        call.Fail(item ? "key " + std::to_string(key) + " is not an image"
                       : "invalid key " + std::to_string(key));
    return image;
}

// Common body of HC_Show_Image_Size and HC_Show_Image. Each output pointer may be null and is then
// skipped, and a bad key returns before any output is written.
void ShowImage(Call& call, HC_KEY key, float* x, float* y, float* z, char* format, int* width,
               int* height, void* data) {
    const Image* image = ImageByKey(call, key);
    if (!image)
        return;
    if (x)
        *x = image->position.x;
    if (y)
        *y = image->position.y;
    if (z)
        *z = image->position.z;
    if (format)
        std::strcpy(format, FormatName(image->format));
    if (width)
        *width = image->width;
    if (height)
        *height = image->height;
    // The stored bytes go out as one block, with no conversion or row padding. The empty test
    // keeps memcpy from being handed the possibly null data pointer of an empty vector.
    if (data && !image->pixels.empty())
        std::memcpy(data, image->pixels.data(), image->pixels.size());
}

// The shell of key whose points offset to offset + count - 1 exist; null (failed) otherwise.
Shell* ShellRange(Call& call, HC_KEY key, int offset, int count) {
    Item* item = call.db.FindItem(key);
    Shell* shell = item ? std::get_if<Shell>(&item->geometry) : nullptr;
    if (!shell) {
        call.Fail(item ? "key " + std::to_string(key) + " is not a shell"
                       : "invalid key " + std::to_string(key));
        return nullptr;
    }
    // The sign tests come first so that the casts cannot turn a negative number into a huge one,
    // and the sum is made in size_t because two large ints could overflow. In a shell of 8 points,
    // offset 6 with count 2 passes (8 is not above 8), while count 3 is refused (9 is).
    if (offset < 0 || count < 1 ||
        std::size_t(offset) + std::size_t(count) > shell->points.size()) {
        // Names the last vertex asked for, so offset 6 and count 3 read "vertices 6 to 8". The
        // 64-bit sum keeps the message right for extreme arguments.
        call.Fail("vertices " + std::to_string(offset) + " to " +
                  std::to_string(std::int64_t(offset) + count - 1) + " are not in the shell");
        return nullptr;
    }
    return shell;
}

} // namespace

extern "C" {

HC_KEY HC_Insert_Distant_Light(double x, double y, double z) {
    Call call("HC_Insert_Distant_Light", [&] {
        return CallArgs{NumberArg(x), NumberArg(y), NumberArg(z)};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        // A zero vector points nowhere, so it is refused along with NaN and infinity. Length is
        // otherwise free: the vector is stored as given, not normalised here.
        if (!FiniteAll(x, y, z) || (x == 0 && y == 0 && z == 0)) {
            call.Fail("a light direction must be finite and not zero");
            return 0;
        }
        return call.db.AddItem(*open, DistantLight{At(x, y, z)}).key;
    });
}

HC_KEY HC_Insert_Polygon(int count, const HC_POINT* points) {
    Call call("HC_Insert_Polygon", [&] {
        return CallArgs{std::to_string(count), PointsArg(count, points)};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        Polygon polygon;
        // The open segment is tested first, so without one the points are not looked at. They are
        // copied into a local polygon that is moved into the database only on success, which
        // leaves the segment unchanged after a refusal.
        if (!open || !CopyPoints(call, count, points, 3, polygon.points))
            return 0;
        return call.db.AddItem(*open, std::move(polygon)).key;
    });
}

HC_KEY HC_Insert_Polyline(int count, const HC_POINT* points) {
    Call call("HC_Insert_Polyline", [&] {
        return CallArgs{std::to_string(count), PointsArg(count, points)};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        Polyline line;
        // Same scheme as HC_Insert_Polygon, but two points are enough for a line.
        if (!open || !CopyPoints(call, count, points, 2, line.points))
            return 0;
        return call.db.AddItem(*open, std::move(line)).key;
    });
}

// The face list is a run of faces, each a vertex count n followed by n zero-based point indices.
// With 4 points, {3, 0, 1, 2, 4, 0, 2, 3, 1} holds a triangle and a quad: the check starts at
// entry 0, steps to 4 and ends at 9, the length of the list.
HC_KEY HC_Insert_Shell(int point_count, const HC_POINT* points, int face_list_length,
                       const int* face_list) {
    Call call("HC_Insert_Shell", [&] {
        return CallArgs{std::to_string(point_count), PointsArg(point_count, points),
                        std::to_string(face_list_length),
                        face_list ? "<" + std::to_string(face_list_length) + " ints>" : "NULL"};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        Shell shell;
        if (!open || !CopyPoints(call, point_count, points, 3, shell.points))
            return 0;
        // At least one entry is required here, unlike in InsertShell, which also takes a shell
        // without faces.
        if (!face_list || face_list_length < 1 || face_list_length > kMaxCount) {
            call.Fail("a shell needs a face list");
            return 0;
        }
        shell.faces.assign(face_list, face_list + face_list_length);
        for (size_t i = 0; i < shell.faces.size();) {
            int n = shell.faces[i];
            // Testing n < 3 first also stops negative counts before the cast to size_t. The second
            // test makes sure that all n indices lie inside the list: {3, 0, 1} needs 4 entries,
            // has 3, and is refused at entry 0.
            if (n < 3 || i + 1 + static_cast<size_t>(n) > shell.faces.size()) {
                call.Fail("malformed face list at entry " + std::to_string(i));
                return 0;
            }
            // Each index must name an existing point. CopyPoints has sized shell.points to
            // point_count, so this bound is also the size of the stored array.
            for (int j = 1; j <= n; ++j)
                if (shell.faces[i + static_cast<size_t>(j)] < 0 ||
                    shell.faces[i + static_cast<size_t>(j)] >= point_count) {
                    call.Fail("face list index out of range");
                    return 0;
                }
            // Skips the count and its n indices, so i lands on the next face's count or exactly on
            // the end of the list.
            i += 1 + static_cast<size_t>(n);
        }
        return call.db.AddItem(*open, std::move(shell)).key;
    });
}

void HC_MSet_Vertex_Normals(HC_KEY key, int offset, int count, const HC_POINT* normals) {
    Call call("HC_MSet_Vertex_Normals", [&] {
        return CallArgs{std::to_string(key), std::to_string(offset), std::to_string(count),
                        PointsArg(count, normals)};
    });
    RunVoid(call, [&] {
        Shell* shell = ShellRange(call, key, offset, count);
        if (!shell)
            return;
        call.db.TouchItem(key);
        if (!normals) {
            call.Fail("no normals");
            return;
        }
        // All normals are checked in a pass of their own before the shell's array is resized or
        // written, so one bad value leaves the existing normals as they were.
        for (int i = 0; i < count; ++i)
            if (!FiniteAll(normals[i].x, normals[i].y, normals[i].z)) {
                call.Fail("normals must be finite");
                return;
            }
        // Keeps the array at one normal per point, whatever range is set. The first call on a
        // shell of 8 points with offset 2 and count 3 fills entries 2 to 4 and leaves the others
        // zero; later calls find the size right and keep what was set before.
        shell->normals.resize(shell->points.size(), Point{0, 0, 0});
        for (int i = 0; i < count; ++i)
            shell->normals[std::size_t(offset) + std::size_t(i)] = {normals[i].x, normals[i].y,
                                                                    normals[i].z};
    });
}

void HC_MSet_Vertex_Colors_By_Value(HC_KEY key, const char* type, int offset,
                                    const char* color_space, int count, const HC_RGB* values) {
    Call call("HC_MSet_Vertex_Colors_By_Value", [&] {
        return CallArgs{
            std::to_string(key),    QuoteArg(type),
            std::to_string(offset), QuoteArg(color_space),
            std::to_string(count),  values ? "<" + std::to_string(count) + " colors>" : "NULL"};
    });
    RunVoid(call, [&] {
        Shell* shell = ShellRange(call, key, offset, count);
        if (!shell)
            return;
        call.db.TouchItem(key);
        // Only this one combination is supported, compared without regard to case. The null tests
        // stand before the LowerCase calls, which would otherwise get a null pointer.
        if (!type || LowerCase(type) != "faces" || !color_space ||
            LowerCase(color_space) != "rgb" || !values) {
            call.Fail("vertex colours are set for \"faces\" in \"RGB\"");
            return;
        }
        // Vertices that have not been given a colour get a light grey when the array is first
        // sized. On later calls the size already matches, so colours set earlier stay.
        shell->colors.resize(shell->points.size(), Rgb{0.8f, 0.8f, 0.8f});
        for (int i = 0; i < count; ++i) {
            const HC_RGB& c = values[i];
            if (!FiniteAll(c.red, c.green, c.blue)) {
                call.Fail("colours must be finite");
                return;
            }
            // Components are limited to the range 0 to 1, so 1.5 is stored as 1 and -0.2 as 0.
            // This relies on the finite test above, because std::clamp passes NaN through.
            shell->colors[std::size_t(offset) + std::size_t(i)] = {std::clamp(c.red, 0.0f, 1.0f),
                                                                   std::clamp(c.green, 0.0f, 1.0f),
                                                                   std::clamp(c.blue, 0.0f, 1.0f)};
        }
    });
}

HC_KEY HC_Insert_Text_With_Encoding(double x, double y, double z, const char* encoding,
                                    const void* text) {
    // Decoding happens before the Call is made because both the journal arguments and the body use
    // the result. A null pointer becomes an error value here and is reported in the body; when
    // both pointers are null, the encoding is the one named.
    Result<std::u16string> units = encoding && text
                                       ? DecodeText(encoding, text)
                                       : dorv::Error(!encoding ? "no encoding" : "no text");
    Call call("HC_Insert_Text_With_Encoding", [&] {
        return CallArgs{NumberArg(x), NumberArg(y), NumberArg(z), QuoteArg(encoding),
                        units  ? "u" + QuoteArg(Utf8Of(units.Value()))
                        : text ? "<text>"
                               : "NULL"};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        // Passes on the decoding error kept in units. It comes after the open segment test, so a
        // missing segment is reported ahead of bad text.
        if (!call.Succeeded(units))
            return 0;
        if (!FiniteAll(x, y, z)) {
            call.Fail("coordinates must be finite");
            return 0;
        }
        return call.db.AddItem(*open, Text{At(x, y, z), std::move(units).Value()}).key;
    });
}

HC_KEY HC_Insert_Text(double x, double y, double z, const char* text) {
    Call call("HC_Insert_Text", [&] {
        return CallArgs{NumberArg(x), NumberArg(y), NumberArg(z), QuoteArg(text)};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        if (!text || !FiniteAll(x, y, z)) {
            call.Fail(text ? "bad text or position" : "no text");
            return 0;
        }
        // The text goes through Utf16Of, so this call and HC_Insert_Text_With_Encoding store the
        // same kind of Text item.
        return call.db.AddItem(*open, Text{At(x, y, z), Utf16Of(text)}).key;
    });
}

HC_KEY HC_Insert_Image(double x, double y, double z, const char* format, int width, int height,
                       const void* data) {
    Call call("HC_Insert_Image", [&] {
        return CallArgs{NumberArg(x),
                        NumberArg(y),
                        NumberArg(z),
                        QuoteArg(format),
                        std::to_string(width),
                        std::to_string(height),
                        data ? "<data>" : "NULL"};
    });
    return call.Run([&]() -> HC_KEY {
        Segment* open = call.Open();
        if (!open)
            return 0;
        Image image;
        if (!format) {
            call.Fail("no format");
            return 0;
        }
        // The options are applied to a local image before the pixels are read, because
        // image.format decides how many bytes each pixel takes.
        if (!call.Succeeded(ApplyImageOptions(format, true, image)))
            return 0;
        if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
            call.Fail("image size " + std::to_string(width) + " x " + std::to_string(height) +
                      " out of range");
            return 0;
        }
        if (!data) {
            call.Fail("no pixel data");
            return 0;
        }
        if (!FiniteAll(x, y, z)) {
            call.Fail("coordinates must be finite");
            return 0;
        }
        image.position = At(x, y, z);
        image.width = width;
        image.height = height;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The caller's rows must be tightly packed, as the byte count is just width times height
        // times bytes per pixel: a 4 x 2 image with 3 bytes a pixel reads 24 bytes. Casting before
        // multiplying keeps the product out of int arithmetic.
        image.pixels.assign(bytes, bytes + static_cast<size_t>(width) *
                                               static_cast<size_t>(height) *
                                               static_cast<size_t>(BytesPerPixel(image.format)));
        return call.db.AddItem(*open, std::move(image)).key;
    });
}

void HC_Show_Image_Size(HC_KEY key, float* x, float* y, float* z, char* format, int* width,
                        int* height) {
    Call call("HC_Show_Image_Size",
              [&] { return CallArgs{KeyArg(key), "out", "out", "out", "out", "out", "out"}; });
    ShowImage(call, key, x, y, z, format, width, height, nullptr);
}

void HC_Show_Image(HC_KEY key, float* x, float* y, float* z, char* format, int* width, int* height,
                   void* data) {
    Call call("HC_Show_Image", [&] {
        return CallArgs{KeyArg(key), "out", "out", "out", "out", "out", "out", "out"};
    });
    ShowImage(call, key, x, y, z, format, width, height, data);
}

void HC_Edit_Image_Options(HC_KEY key, const char* options) {
    Call call("HC_Edit_Image_Options", [&] { return CallArgs{KeyArg(key), QuoteArg(options)}; });
    RunVoid(call, [&] {
        Item* item = call.db.FindItem(key);
        // Repeats the lookup of ImageByKey because that one returns a const pointer, and the
        // options are applied to the stored image in place.
        Image* image = item ? std::get_if<Image>(&item->geometry) : nullptr;
        if (!image) {
            call.Fail(item ? "key " + std::to_string(key) + " is not an image"
                           : "invalid key " + std::to_string(key));
            return;
        }
        if (!options) {
            call.Fail("no options");
            return;
        }
        call.db.TouchItem(key);
        // The result is not needed, as this is the last step; Succeeded is called so that a parse
        // error fails the call.
        call.Succeeded(ApplyImageOptions(options, false, *image));
    });
}

void HC_Define_Texture(const char* name, const char* definition) {
    Call call("HC_Define_Texture", [&] { return CallArgs{QuoteArg(name), QuoteArg(definition)}; });
    RunVoid(call, [&] {
        Segment* open = call.Open();
        if (!open)
            return;
        // Builds the name the texture is stored under: lower case, with spaces cut from both ends
        // but kept inside, so "  Old Wood " becomes "old wood". A null name, or one of spaces
        // only, ends up empty and is refused.
        std::string texName = name ? LowerCase(name) : "";
        while (!texName.empty() && texName.back() == ' ')
            texName.pop_back();
        while (!texName.empty() && texName.front() == ' ')
            texName.erase(0, 1);
        if (texName.empty()) {
            call.Fail("a texture needs a name");
            return;
        }
        Texture texture;
        texture.name = texName;
        if (!definition) {
            call.Fail("no definition");
            return;
        }
        if (!call.Succeeded(ApplyTextureOptions(definition, texture.options)))
            return;
        std::string source = texture.Source();
        if (source.empty()) {
            call.Fail("texture " + DorvCore::QuoteForMessage(texName) + " has no source");
            return;
        }
        // The source is looked up now, starting from the open segment, and its key is kept in the
        // texture. It must therefore exist before the texture is defined; key 0 stands for not
        // found.
        texture.image = FindTextureSourceKey(*open, source);
        if (texture.image == 0) {
            call.Fail("texture source " + DorvCore::QuoteForMessage(source) + " not found");
            return;
        }
        // Reached only when every check has passed, so a refused definition leaves the segment
        // alone, along with a texture already defined under that name. A good one replaces that
        // texture.
        call.db.Touch(*open);
        open->textures[texName] = std::move(texture);
    });
}

} // extern "C"
