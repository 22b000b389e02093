/*
 * Reads regular files in 64 KiB chunks, either into a hash of their bytes or into a string of
 * bounded size. Both functions open the path, give the descriptor to an owner that closes it on
 * every return, and pass a callback to one shared read loop. An error from the system or from the
 * callback ends the read and becomes the result.
 */
#include "platform/session/FileDigest.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace dorv::session {

namespace {

// Opens a regular file without blocking on a FIFO or a device: refused before it is read.
Result<int> OpenRegular(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Error(std::strerror(errno));
    struct stat info {};
    // Asks the descriptor, not the path, so the answer is about the file that was opened. Nothing
    // owns fd yet, so a refusal closes it here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error("not a regular file");
    }
    return fd;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads the file to its end a chunk at a time; take gets each chunk and may refuse it.
template <typename Take> Result<void> ReadChunks(const Descriptor& file, Take take) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        // A signal that interrupts the read before any data came is no failure: the same read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Error(std::strerror(errno));
        if (got == 0)
            return {};
        TRY(take(std::string_view(buffer, static_cast<std::size_t>(got))));
    }
}

} // namespace

Result<std::string> FileDigest(const std::string& path) {
    const Descriptor file(TRY(OpenRegular(path)));
    std::uint64_t hash = 0xcbf29ce484222325ull;
    TRY(ReadChunks(file, [&hash](std::string_view chunk) -> Result<void> {
        for (const char c : chunk) {
            // The cast keeps a byte such as 0x80 from sign-extending into the upper bits of the
            // hash. An empty file gives cbf29ce484222325.
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ull;
        }
        return {};
    }));
    char text[32];
    std::snprintf(text, sizeof text, "fnv1a64:%016llx", static_cast<unsigned long long>(hash));
    return std::string(text);
}

Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit) {
    const Descriptor file(TRY(OpenRegular(path)));
    std::string bytes;
    TRY(ReadChunks(file, [&bytes, limit](std::string_view chunk) -> Result<void> {
        // Tested before the append and on the bytes really read, so the string never passes limit;
        // a file of exactly limit bytes is accepted.
        if (bytes.size() + chunk.size() > limit)
            return Error("larger than " + std::to_string(limit >> 20) + " MB");
        bytes.append(chunk);
        return {};
    }));
    return bytes;
}

} // namespace dorv::session
