// Reading and writing metafiles.

#include "host/core/MessageText.h"
#include "host/hoops/HC.h"
#include "platform/codec/BmpDecoder.h"
#include "platform/codec/PngFile.h"
#include "platform/hoops/Call.h"
#include "platform/hoops/HCExtra.h"
#include "platform/hoops/Metafile.h"
#include "platform/hoops/Options.h"
#include "platform/hoops/ReplaceFileContents.h"
#include "platform/text/FilePath.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <fstream>

using namespace dorv::scenedb;
using dorv::Error;
using dorv::Result;
namespace codec = dorv::codec;

namespace {

// This is 1073741824 bytes; a file of exactly that size is still read. The 64-bit type matches
// file sizes that do not fit in 32 bits.
constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;

#if defined(_WIN32)
// Reads a whole regular file, named in UTF-8; anything else is refused before it is opened.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    const std::filesystem::path name = dorv::text::PathFromUtf8(path);
    // With an error code given, a failed status query comes back as a status value instead of an
    // exception.
    std::error_code code;
    const auto status = std::filesystem::status(name, code);
    if (!std::filesystem::exists(status))
        return Error("cannot open '" + path + "'");
    if (!std::filesystem::is_regular_file(status))
        return Error("'" + path + "' is not a regular file");
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    // The stream was opened at its end, so the position is the size; -1 stands for a stream that
    // did not open.
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0 || size > kMaxFileBytes)
        return Error(size < 0 ? "cannot open '" + path + "'" : "cannot read '" + path + "'");
    // Without going back to the start, the read below would begin at the end of the file and get
    // nothing.
    in.seekg(0);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return Error("cannot read '" + path + "'");
    return bytes;
}
#else
struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    // A copy would hold the same descriptor, and the two destructors would close it twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        // A failed open leaves -1 here, which is not a descriptor to close.
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Reads a whole regular file. It is opened without blocking, so that a FIFO or a device is
// refused rather than waited on.
Result<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const int fd = file.fd;
    if (fd < 0)
        return Error("cannot open " + DorvCore::QuoteForMessage(path) + ": " +
                     std::strerror(errno));
    struct stat info {};
    // The type and size are asked of the open descriptor, not of the path, so they belong to the
    // file that is read even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return Error(DorvCore::QuoteForMessage(path) + " is not a regular file");
    if (info.st_size > kMaxFileBytes)
        return Error("cannot read " + DorvCore::QuoteForMessage(path));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // A read may deliver less than was asked for: for 10 bytes, a first read of 4 leaves done at 4
    // and the next one asks for the remaining 6. An empty file skips the loop.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal arriving before any data was read is no failure, so the same read is tried
        // again.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before the size fstat gave, for instance because it was
        // shortened meanwhile. That sets no errno, so the message has a reason only for negative
        // results.
        if (got <= 0)
            return Error("cannot read " + DorvCore::QuoteForMessage(path) +
                         (got < 0 ? ": " + std::string(std::strerror(errno)) : ""));
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}
#endif

// The metafile calls take an options string but accept no option in it: null, text that does not
// parse and any named option each fail the call, and the caller just returns on false.
bool NoOptions(Call& call, const char* options) {
    if (!options) {
        call.Fail("no options");
        return false;
    }
    const Result<std::vector<Option>> parsed = ParseOptions(options);
    if (!call.Succeeded(parsed))
        return false;
    if (!parsed->empty()) {
        call.Fail("unknown option " + DorvCore::QuoteForMessage(parsed->front().name));
        return false;
    }
    return true;
}

std::string Stem(const std::string& path) {
    // Both separators count on every platform. "maps/wood.v2.png" gives "wood.v2", since only the
    // last dot cuts, and ".png" stays whole because its only dot comes first.
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

extern "C" {

void HC_Read_Metafile(const char* file, const char* segment, const char* options) {
    Call call("HC_Read_Metafile", [&] {
        return CallArgs{QuoteArg(file), QuoteArg(segment), QuoteArg(options)};
    });
    RunVoid(call, [&] {
        if (!file || !segment) {
            call.Fail("no file or segment");
            return;
        }
        if (!NoOptions(call, options))
            return;
        // The target segment is made only once the file has been read in full. An include of
        // a segment that reaches the target, or lies inside it, could make a cycle.
        auto target = [&](const std::vector<Key>& includes) -> Result<Segment*> {
            // For "a/b/c" where only a exists, existing becomes a and complete is false, so
            // existing is the target itself only when complete is true.
            Segment* existing = nullptr;
            const bool complete = call.db.Resolve(segment, false, &existing).HasValue();
            for (Key key : includes) {
                const Segment* included = call.db.FindSegment(key);
                bool inside = false;
                // Walking up from the included segment finds the target if the include lies inside
                // it. With an incomplete path, existing is merely an ancestor of the segment to be
                // made, and lying inside that is not yet a cycle.
                for (const Segment* s = included; complete && s; s = s->Parent())
                    inside |= s == existing;
                // A key with no live segment is refused with the same error. Reaches is tested
                // against existing even when the path is incomplete, because whatever draws that
                // ancestor will also draw the segment made below it.
                if (!included || inside || (existing && call.db.Reaches(*included, *existing)))
                    return Error("an include would make a cycle");
            }
            // This is the only place that creates segments, so a refused include leaves the tree
            // without new empty ones.
            return call.db.Resolve(segment, true);
        };
        // Checked before the file is read, so no reading is done when there is no open segment to
        // receive the contents.
        if (std::string(segment) == "." && !call.Open())
            return;
        Result<std::vector<std::uint8_t>> read = ReadFile(file);
        if (!call.Succeeded(read))
            return;
        const std::vector<std::uint8_t>& bytes = read.Value();
        // The leading choice is made from the bytes, not from the file name's extension; whatever
        // is neither PNG nor BMP is read as metafile text.
        if (codec::IsPngData(bytes) || codec::IsBmpData(bytes)) {
            Result<codec::Picture> decoded = codec::IsPngData(bytes)
                                                 ? codec::ReadPng(bytes, codec::Channels::Rgb)
                                                 : codec::DecodeBmp(bytes);
            if (!decoded) {
                call.Fail(std::string(file) + ": " + decoded.GetError().Reason());
                return;
            }
            // A picture brings no includes, so the cycle loop has nothing to check. Decoding came
            // first, so a broken picture makes no segment.
            Result<Segment*> into = target({});
            if (!into) {
                call.Fail(std::string(file) + ": " + into.GetError().Reason());
                return;
            }
            codec::Picture& picture = decoded.Value();
            Image image;
            image.width = picture.width;
            image.height = picture.height;
            // Textures find their image by this name: "textures/oak.bmp" is found as source "oak".
            // Reading the file again adds a second item, and FindTextureSource takes the last one.
            image.name = Stem(file);
            image.pixels = std::move(picture.pixels);
            call.db.AddItem(*into.Value(), std::move(image));
            return;
        }
        const std::string text(bytes.begin(), bytes.end());
        // The reader gets target as a function, so the segment can be made after the text has been
        // parsed and its includes are known.
        if (Result<void> merged = ReadMetafileText(call.db, text, target); !merged)
            call.Fail(std::string(file) + ": " + merged.GetError().Reason());
    });
}

void HC_Write_Metafile(const char* segment, const char* file, const char* options) {
    Call call("HC_Write_Metafile", [&] {
        return CallArgs{QuoteArg(segment), QuoteArg(file), QuoteArg(options)};
    });
    RunVoid(call, [&] {
        if (!file || !segment) {
            call.Fail("no file or segment");
            return;
        }
        if (!NoOptions(call, options))
            return;
        // The path is resolved before any output starts, so a missing segment never touches the
        // file.
        const Segment* source = call.SegmentByPath(segment);
        if (!source)
            return;
        // A failed write leaves the old file as it was.
        const std::string text = WriteMetafileText(*source);
        // The whole text is built in memory first and handed over in one piece; a failure is
        // reported with the file name around its reason.
        if (Result<void> written = ReplaceFileContents(dorv::text::PathFromUtf8(file), text);
            !written)
            call.Fail(std::move(written).GetError().Within(
                "cannot write " + DorvCore::QuoteForMessage(std::string(file))));
    });
}

} // extern "C"
