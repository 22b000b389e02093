#pragma once

#include "host/core/Export.h"

#include <string>

namespace DorvCore {

// A 3D view of a session.
class DORV_HOST_API IView3D {
public:
    virtual ~IView3D();
    virtual std::string GetViewName() const = 0;
};

} // namespace DorvCore
