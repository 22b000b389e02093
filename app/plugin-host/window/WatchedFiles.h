#pragma once

// The script files --watch follows, as they were when last looked at (modification time and
// size). They are noted before a run reads them, so that a change made while the scripts run,
// or before the window's loop starts, still runs them again, and a file caught half written
// (emptied, not yet filled) is run again once it is whole.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace dorv::pluginhost {

class WatchedFiles {
public:
    explicit WatchedFiles(std::vector<std::filesystem::path> paths = {});

    bool Empty() const { return m_files.empty(); }
    // Notes what the files are now; before the scripts are read.
    void Note();
    // True when one of them is not as noted; notes it as it is now.
    bool Changed();

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const std::filesystem::path& path);

    std::vector<std::filesystem::path> m_paths;
    std::vector<Stamp> m_files;
};

} // namespace dorv::pluginhost
