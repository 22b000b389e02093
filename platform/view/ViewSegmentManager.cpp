#include "platform/view/ViewSegmentManager.h"

#include "host/core/RenderId.h"
#include "host/hoops/HC.h"

#include <cstring>

namespace dorv::view {

namespace {
bool Valid(HC_KEY key) {
    if (key == 0)
        return false;
    char status[16] = {};
    HC_Show_Key_Status(key, status);
    return std::strcmp(status, "valid") == 0;
}
} // namespace

void ViewSegmentManager::OpenPicture() {
    if (!Valid(m_picture))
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
        if (!Valid(entity.segment))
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
    CloseAllOpenSegments();
    HC_Close_Segment();
    --m_pictures;
}

} // namespace dorv::view
