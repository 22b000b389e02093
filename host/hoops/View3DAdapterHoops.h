#pragma once

#include "host/core/Export.h"

namespace Dorv::HOOPS {

class SegmentManager;

// The scene side of a view.
class DORV_HOST_API View3DAdapterHoops {
public:
    virtual ~View3DAdapterHoops();
    virtual SegmentManager& GetSegmentManager() = 0;
};

} // namespace Dorv::HOOPS
