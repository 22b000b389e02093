#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dorv::view {

// One face of the view's model: its name ("box/top"), the parts of its render id (origin
// model) and the key of its segment.
struct Entity {
    std::string name;
    std::vector<std::uint64_t> renderId;
    std::int64_t segment = 0;
};

} // namespace dorv::view
