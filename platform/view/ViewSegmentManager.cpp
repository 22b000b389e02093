/*
 * Opens and closes the view's segments on the scene database's stack of open segments, counting
 * only opens that really happen. A stale key is neither opened nor counted, so the matching close
 * does nothing.
 */
#include "platform/view/ViewSegmentManager.h"

#include "host/core/RenderId.h"
#include "host/hoops/HC.h"
#include "platform/hoops/Database.h"

namespace dorv::view {

void ViewSegmentManager::OpenPicture() {
    if (!scenedb::Database::Instance().IsValid(m_picture))
        return;
    HC_Open_Segment_By_Key(m_picture);
    ++m_pictures;
}

bool ViewSegmentManager::OpenSegment(DorvCore::RenderId& renderId) {
    if (renderId.Origin() != DorvCore::RenderId::OriginModel)
        return false;
    for (const Entity& entity : m_entities) {
        if (entity.renderId != renderId.Parts())
            continue;
        if (!scenedb::Database::Instance().IsValid(entity.segment))
            return false;
        HC_Open_Segment_By_Key(entity.segment);
        ++m_segments;
        return true;
    }
    return false;
}

void ViewSegmentManager::CloseAllOpenSegments() {
    for (; m_segments > 0; --m_segments)
        HC_Close_Segment();
}

void ViewSegmentManager::ClosePicture() {
    if (m_pictures == 0)
        return;
    // A close takes the segment opened last, so those above the picture must go first, or the next
    // close would hit one of them.
    CloseAllOpenSegments();
    HC_Close_Segment();
    --m_pictures;
}

} // namespace dorv::view
