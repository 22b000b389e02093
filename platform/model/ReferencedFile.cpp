#include "platform/model/ReferencedFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace dorv::model {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40; // as the system follows at most

// The path with every link followed and every "." and ".." taken out; the part that does not
// exist is taken as written. Empty when it cannot be resolved. For the paths the user gave.
std::string Resolved(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path.empty() ? "." : path, error);
    if (error)
        return {};
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? std::string() : canonical.lexically_normal().string();
}

// Whether location is top or lies below it (canonical, no trailing '/', "" for the root).
bool Below(const std::string& location, const std::string& top) {
    return location.compare(0, top.size(), top) == 0 &&
           (location.size() == top.size() || location[top.size()] == '/');
}

void PushParts(std::deque<std::string>& parts, const std::string& path) {
    std::deque<std::string> front;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        front.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    parts.insert(parts.begin(), front.begin(), front.end());
}

// Follows path from start (canonical) as the system would, link by link, looking only at what
// lies inside folder: a step to anywhere else than inside it or along its own path ends the
// walk, so that what the answer is never depends on what lies outside. Parts that do not exist
// are taken as written. The canonical path, or nothing when it leads outside.
std::optional<std::string> Walk(std::string location, const std::string& path,
                                const std::string& folder) {
    std::deque<std::string> parts;
    PushParts(parts, path);
    int links = 0;
    while (!parts.empty()) {
        const std::string part = std::move(parts.front());
        parts.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            location.erase(std::min(location.rfind('/'), location.size()));
            continue;
        }
        const std::string next = location + "/" + part;
        if (!Below(next, folder)) {
            if (!Below(folder, next))
                return std::nullopt;
            location = next; // down the folder's own path
            continue;
        }
        struct stat info {};
        if (lstat(next.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(next.c_str(), target, sizeof target);
            if (++links > kMaxLinks || length <= 0 || std::size_t(length) >= sizeof target)
                return std::nullopt;
            const std::string text(target, std::size_t(length));
            PushParts(parts, text);
            if (text[0] == '/')
                location.clear();
            continue;
        }
        location = next;
    }
    return location.empty() ? "/" : location;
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
    m_modelGiven = modelFile;
    m_model = Resolved(modelFile);
}

bool ModelFolder::Inside(const std::string& path, std::string& canonical) const {
    if (path == m_modelGiven) {
        canonical = m_model; // wherever a link to it leads
        return !canonical.empty();
    }
    // A name in the model's folder as given is walked from the folder itself.
    const std::string folder = m_folder.substr(0, m_folder.size() - 1);
    std::optional<std::string> walked;
    if (!m_given.empty() && path.compare(0, m_given.size(), m_given) == 0) {
        walked = Walk(folder, path.substr(m_given.size()), folder);
    } else if (!path.empty() && path[0] == '/') {
        walked = Walk("", path, folder);
    } else {
        std::error_code error;
        const fs::path here = fs::current_path(error);
        if (error)
            return false;
        walked = Walk(here.string() == "/" ? "" : here.string(), path, folder);
    }
    if (!walked || !Below(*walked, folder))
        return false;
    canonical = *walked;
    return true;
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
