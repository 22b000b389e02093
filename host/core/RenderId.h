#pragma once

#include "host/core/Export.h"

#include <cstdint>
#include <vector>

namespace DorvCore {

// Identifies one rendered entity of a view: the parts of its path in the model
// (body, face, ...) and where the entity comes from.
class DORV_HOST_API RenderId {
public:
    enum OriginEnum : int {
        OriginNone = 0,
        OriginModel = 1,      // an entity of the loaded model
        OriginViewObject = 2, // geometry a view object drew
    };

    RenderId(std::vector<std::uint64_t>& parts, OriginEnum& origin)
        : m_parts(parts), m_origin(origin) {}

    const std::vector<std::uint64_t>& Parts() const { return m_parts; }
    OriginEnum Origin() const { return m_origin; }
    bool operator==(const RenderId&) const = default;

private:
    std::vector<std::uint64_t> m_parts;
    OriginEnum m_origin;
};

} // namespace DorvCore
