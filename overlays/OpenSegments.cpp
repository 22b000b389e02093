/*
 * Counts the HOOPS segments opened through one object, so that Close and the destructor close
 * exactly those and leave the caller's segment open.
 */
#include "overlays/OpenSegments.h"

namespace Dorv::Demo {

void OpenSegments::OpenByKey(HC_KEY key) {
    HC_Open_Segment_By_Key(key);
    ++m_open;
}

HC_KEY OpenSegments::Open(const char* name) {
    const HC_KEY key = HC_Open_Segment(name);
    if (key != 0)
        ++m_open;
    return key;
}

void OpenSegments::CloseInnermost() {
    if (m_open == 0)
        return;
    HC_Close_Segment();
    --m_open;
}

void OpenSegments::Close() {
    while (m_open > 0)
        CloseInnermost();
}

// On false, whatever did open stays counted in open, whose destructor or Close closes it.
bool OpenViewObjectSegment(OpenSegments& open, HC_KEY picture, const std::string& segmentName,
                           HC_KEY& segmentKey) {
    open.OpenByKey(picture);
    if (open.Open("ViewObjects") == 0)
        return false;
    segmentKey = open.Open(segmentName.c_str());
    return segmentKey != 0;
}

} // namespace Dorv::Demo
