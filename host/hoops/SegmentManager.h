#pragma once

#include "host/core/Export.h"

namespace DorvCore {
class RenderId;
}

namespace Dorv::HOOPS {

// Opens the scene segments behind a view's entities. OpenPicture opens the view's picture
// segment; OpenSegment then opens the segment of one entity inside it. CloseAllOpenSegments
// closes what OpenSegment opened, ClosePicture what OpenPicture opened.
class DORV_HOST_API SegmentManager {
public:
    virtual ~SegmentManager();
    virtual void OpenPicture() = 0;
    // False, leaving the picture open, when the view has no such entity.
    virtual bool OpenSegment(DorvCore::RenderId& renderId) = 0;
    virtual void CloseAllOpenSegments() = 0;
    virtual void ClosePicture() = 0;
};

} // namespace Dorv::HOOPS
