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
namespace codec = dorv::codec;

namespace {

constexpr std::int64_t kMaxFileBytes = std::int64_t{1} << 30;

#if defined(_WIN32)
// Reads a whole regular file, named in UTF-8; anything else is refused before it is opened.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const std::filesystem::path name = dorv::text::PathFromUtf8(path);
    std::error_code code;
    const auto status = std::filesystem::status(name, code);
    if (!std::filesystem::exists(status)) {
        error = "cannot open '" + path + "'";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "'" + path + "' is not a regular file";
        return false;
    }
    std::ifstream in(name, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0 || size > kMaxFileBytes) {
        error = size < 0 ? "cannot open '" + path + "'" : "cannot read '" + path + "'";
        return false;
    }
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}
#else
struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
};

// Reads a whole regular file. It is opened without blocking, so that a FIFO or a device is
// refused rather than waited on.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    const int fd = file.fd;
    if (fd < 0) {
        error = "cannot open " + DorvCore::QuoteForMessage(path) + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = DorvCore::QuoteForMessage(path) + " is not a regular file";
        return false;
    }
    if (info.st_size > kMaxFileBytes) {
        error = "cannot read " + DorvCore::QuoteForMessage(path);
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = "cannot read " + DorvCore::QuoteForMessage(path) +
                    (got < 0 ? ": " + std::string(std::strerror(errno)) : "");
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}
#endif

bool NoOptions(Call& call, const char* options) {
    std::vector<Option> parsed;
    std::string error;
    if (!options || !ParseOptions(options, parsed, error)) {
        call.Fail(options ? error : "no options");
        return false;
    }
    if (!parsed.empty()) {
        call.Fail("unknown option " + DorvCore::QuoteForMessage(parsed[0].name));
        return false;
    }
    return true;
}

std::string Stem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace

extern "C" {

void HC_Read_Metafile(const char* file, const char* segment, const char* options) {
    Call call("HC_Read_Metafile", {QuoteArg(file), QuoteArg(segment), QuoteArg(options)});
    RunVoid(call, [&] {
        if (!file || !segment) {
            call.Fail("no file or segment");
            return;
        }
        if (!NoOptions(call, options))
            return;
        // The target segment is made only once the file has been read in full. An include of
        // a segment that reaches the target, or lies inside it, could make a cycle.
        auto target = [&](const std::vector<Key>& includes, std::string& error) -> Segment* {
            Segment* existing = nullptr;
            std::string ignored;
            bool complete = call.db.Resolve(segment, false, ignored, &existing) != nullptr;
            for (Key key : includes) {
                const Segment* included = call.db.FindSegment(key);
                bool inside = false;
                for (const Segment* s = included; complete && s; s = s->Parent())
                    inside |= s == existing;
                if (!included || inside || (existing && call.db.Reaches(*included, *existing))) {
                    error = "an include would make a cycle";
                    return nullptr;
                }
            }
            return call.db.Resolve(segment, true, error);
        };
        if (std::string(segment) == "." && !call.Open())
            return;
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!ReadFile(file, bytes, error)) {
            call.Fail(error);
            return;
        }
        if (codec::IsPngData(bytes) || codec::IsBmpData(bytes)) {
            dorv::Result<codec::Picture> read = codec::IsPngData(bytes)
                                                    ? codec::ReadPng(bytes, codec::Channels::Rgb)
                                                    : codec::DecodeBmp(bytes);
            if (!read) {
                call.Fail(std::string(file) + ": " + read.GetError().Reason());
                return;
            }
            Segment* into = target({}, error);
            if (!into) {
                call.Fail(std::string(file) + ": " + error);
                return;
            }
            codec::Picture& picture = read.Value();
            Image image;
            image.width = picture.width;
            image.height = picture.height;
            image.name = Stem(file);
            image.pixels = std::move(picture.pixels);
            call.db.AddItem(*into, std::move(image));
            return;
        }
        std::string text(bytes.begin(), bytes.end());
        if (!ReadMetafileText(call.db, text, target, error))
            call.Fail(std::string(file) + ": " + error);
    });
}

void HC_Write_Metafile(const char* segment, const char* file, const char* options) {
    Call call("HC_Write_Metafile", {QuoteArg(segment), QuoteArg(file), QuoteArg(options)});
    RunVoid(call, [&] {
        if (!file || !segment) {
            call.Fail("no file or segment");
            return;
        }
        if (!NoOptions(call, options))
            return;
        std::string error;
        Segment* source = call.db.Resolve(segment, false, error);
        if (!source) {
            call.Fail(error);
            return;
        }
        // A failed write leaves the old file as it was.
        const std::string text = WriteMetafileText(*source);
        std::string reason;
        if (!ReplaceFileContents(dorv::text::PathFromUtf8(file), text, reason))
            call.Fail("cannot write " + DorvCore::QuoteForMessage(std::string(file)) + ": " +
                      reason);
    });
}

} // extern "C"
