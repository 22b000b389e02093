/*
 * Replaces a file by writing the new bytes to a temporary file beside it and then renaming that
 * over the target. A failed write therefore leaves the old contents in place, and the reason is
 * reported.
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
    // The process id separates processes and the counter separates calls within one. Appending to
    // the full path keeps the file in the same directory, so the rename stays within one file
    // system.
    name += ".writing-" + std::to_string(process) + "-" + std::to_string(++counter);
    return name;
}

bool MoveOver(const fs::path& from, const fs::path& to, std::string& reason) {
#if defined(_WIN32)
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    reason = std::system_category().message(static_cast<int>(GetLastError()));
    return false;
#else
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
        reason = error.message();
    return !error;
#endif
}

} // namespace

bool ReplaceFileContents(const fs::path& target, std::string_view bytes, std::string& reason) {
    std::error_code error;
    fs::path file = target;
    // A link is resolved first, so that the file it points to is replaced and the link itself
    // remains.
    if (fs::is_symlink(target, error)) {
        file = fs::canonical(target, error);
        if (error) {
            reason = error.message();
            return false;
        }
    }
    const fs::file_status status = fs::status(file, error);
    // A target that does not exist yet is accepted.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        reason = "not a regular file";
        return false;
    }
    const fs::path temporary = TemporaryBeside(file);
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) &&
                  out.flush();
        // Closed before the move, and checked again because closing can fail too.
        out.close();
        written = written && !out.fail();
    }
    // The new file keeps the old one's permissions.
    if (written && fs::exists(status))
        fs::permissions(temporary, status.permissions(), error);
    if (!written)
        reason = errno != 0 ? std::strerror(errno) : "the file could not be written";
    if (written && MoveOver(temporary, file, reason))
        return true;
    // Reached after a failed write or move.
    fs::remove(temporary, error);
    return false;
}

} // namespace dorv::scenedb
