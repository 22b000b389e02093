/*
 * Detects edits by comparing each file's stamp with the one noted before.
 */
#include "app/plugin-host/window/WatchedFiles.h"

#include <system_error>
#include <utility>

namespace dorv::pluginhost {

// m_files takes its size from m_paths, which must therefore stay declared first.
WatchedFiles::WatchedFiles(std::vector<std::filesystem::path> paths)
    : m_paths(std::move(paths)), m_files(m_paths.size()) {
    Note();
}

WatchedFiles::Stamp WatchedFiles::StampOf(const std::filesystem::path& path) {
    std::error_code error;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    // A missing file gets one fixed stamp, so it counts as changed when it vanishes or returns,
    // not while it stays away.
    if (error)
        return {std::filesystem::file_time_type::min(), 0};
    stamp.size = std::filesystem::file_size(path, error);
    if (error)
        stamp.size = 0;
    return stamp;
}

void WatchedFiles::Note() {
    for (std::size_t i = 0; i < m_paths.size(); ++i)
        m_files[i] = StampOf(m_paths[i]);
}

bool WatchedFiles::Changed() {
    bool changed = false;
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        const Stamp now = StampOf(m_paths[i]);
        if (now != m_files[i]) {
            // No early return: files changed together are reported once.
            m_files[i] = now;
            changed = true;
        }
    }
    return changed;
}

} // namespace dorv::pluginhost
