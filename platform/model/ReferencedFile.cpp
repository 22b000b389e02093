#include "platform/model/ReferencedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dorv::model {

namespace {

namespace fs = std::filesystem;

// The path with every link followed and every "." and ".." taken out; the part that does not
// exist is taken as written. Empty when it cannot be resolved.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    if (error)
        return {};
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? std::string() : canonical.lexically_normal().string();
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "a device, not a regular file";
}

} // namespace

ModelFolder::ModelFolder(const std::string& modelFile) {
    const fs::path given = fs::path(modelFile).parent_path();
    m_given = given.empty() ? std::string() : given.string() + "/";
    m_folder = Resolved(given.empty() ? "." : given.string());
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
    m_model = Resolved(modelFile);
}

bool ModelFolder::Inside(const std::string& path, std::string& canonical) const {
    canonical = Resolved(path);
    if (canonical.empty())
        return false;
    return canonical == m_model || canonical.compare(0, m_folder.size(), m_folder) == 0;
}

std::string ModelFolder::Shown(const std::string& path) const {
    if (!m_given.empty() && path.compare(0, m_given.size(), m_given) == 0)
        return path.substr(m_given.size());
    return path;
}

Result<int> ModelFolder::Open(const std::string& path) const {
    const std::string named = "refers to '" + Shown(path) + "', ";
    std::string canonical;
    if (!Inside(path, canonical))
        return Error(named + "outside its folder (refused)");
    struct stat info {};
    if (stat(canonical.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return Error(ReferenceFailure::Missing, named + "which does not exist");
        return Error(named + "which cannot be read: " + std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        return Error(named + KindOf(info.st_mode) + " (refused)");
    // Not blocking, and not through a link put in its place since: the type is checked again
    // on what was opened.
    const int fd =
        open(canonical.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return Error(named + "which cannot be read: " + std::strerror(errno));
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Error(named + "not a regular file (refused)");
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool ModelFolder::Allows(const std::string& path) const {
    std::string canonical;
    struct stat info {};
    return Inside(path, canonical) && stat(canonical.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace dorv::model
