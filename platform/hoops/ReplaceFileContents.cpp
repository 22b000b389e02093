/*
 * Resolves the target to a real file, accepts it only when it is absent or regular, writes the
 * bytes to a uniquely named sibling and renames that over it. The old file's status is read before
 * the write, because its permissions go onto the sibling before the rename. A failed write or
 * rename ends in removal of the sibling.
 */
#include "platform/hoops/ReplaceFileContents.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace dorv::scenedb {
namespace {

namespace fs = std::filesystem;

// A name beside `target` that no other writer of this or another process picks.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    fs::path name = target;
    // The suffix is appended to the whole file name: for "a.txt" in process 42 the first call
    // gives "a.txt.writing-42-1". Staying in one directory keeps the later rename within one file
    // system.
    name += ".writing-" + std::to_string(process) + "-" + std::to_string(++counter);
    return name;
}

Result<void> MoveOver(const fs::path& from, const fs::path& to) {
#if defined(_WIN32)
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return {};
    return Error(std::system_category().message(static_cast<int>(GetLastError())));
#else
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        return Error(error.message());
    return {};
#endif
}

} // namespace

Result<void> ReplaceFileContents(const fs::path& target, std::string_view bytes) {
    std::error_code error;
    fs::path file = target;
    // Renaming onto a link would replace the link, not its file, so the link is followed first. A
    // link to nothing makes canonical fail, and that is returned as the error.
    if (fs::is_symlink(target, error)) {
        file = fs::canonical(target, error);
        if (error)
            return Error(error.message());
    }
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status))
        return Error("not a regular file");
    const fs::path temporary = TemporaryBeside(file);
    // Cleared so that an older failure's code cannot end up in the message below.
    errno = 0;
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
                  out.flush();
        // Closing can still report a failed write, so the stream is checked once more before the
        // file counts as written.
        out.close();
        written = written && !out.fail();
    }
    // The new file keeps the old one's permissions.
    if (written && fs::exists(status))
        fs::permissions(temporary, status.permissions(), error);
    Result<void> moved =
        written ? MoveOver(temporary, file)
                : Error(errno != 0 ? std::strerror(errno) : "the file could not be written");
    if (!moved)
        fs::remove(temporary, error);
    return moved;
}

} // namespace dorv::scenedb
