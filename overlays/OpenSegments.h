#pragma once

#include "host/hoops/HC.h"

#include <string>

namespace Dorv::Demo {

// Segments opened one inside another, closed again innermost first by Close or when this
// goes, but only those that opened: a segment the library could not make is not open, and a
// close for it would close the caller's segment instead.
class OpenSegments {
public:
    OpenSegments() = default;
    OpenSegments(const OpenSegments&) = delete;
    OpenSegments& operator=(const OpenSegments&) = delete;
    ~OpenSegments() { Close(); }

    // HC_Open_Segment_By_Key of a key known to be live (the view's picture segment, or one
    // just checked): counted as open.
    void OpenByKey(HC_KEY key);
    // HC_Open_Segment; the key, 0 when the segment did not open.
    HC_KEY Open(const char* name);
    // Closes the innermost one.
    void CloseInnermost();
    // Closes all of them.
    void Close();

private:
    int m_open = 0;
};

// Opens the view's picture segment, "ViewObjects" in it, and the view object's own segment
// (named segmentName) in that; segmentKey receives the key HC_Open_Segment gives the object's
// segment once it is asked for. False when one of them did not open.
bool OpenViewObjectSegment(OpenSegments& open, HC_KEY picture, const std::string& segmentName,
                           HC_KEY& segmentKey);

} // namespace Dorv::Demo
