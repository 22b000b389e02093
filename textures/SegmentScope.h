#pragma once

#include "host/hoops/HC.h"

namespace Dorv::Demo {

// Opens a scene segment for the lifetime of the scope and closes it again on every path.
// A segment the library refuses to open is not closed.
class SegmentScope {
public:
    explicit SegmentScope(const char* path) : m_key(HC_Open_Segment(path)) {}
    ~SegmentScope() {
        if (m_key != 0)
            HC_Close_Segment();
    }
    SegmentScope(const SegmentScope&) = delete;
    SegmentScope& operator=(const SegmentScope&) = delete;

    bool IsOpen() const { return m_key != 0; }

private:
    HC_KEY m_key;
};

// Ends a contents search on every path.
class ContentsSearch {
public:
    ContentsSearch(const char* segment, const char* filter) {
        HC_Begin_Contents_Search(segment, filter);
    }
    ~ContentsSearch() { HC_End_Contents_Search(); }
    ContentsSearch(const ContentsSearch&) = delete;
    ContentsSearch& operator=(const ContentsSearch&) = delete;

    // The next match's key, 0 when there is none.
    HC_KEY Next() {
        char type[64] = {};
        HC_KEY key = 0;
        return HC_Find_Contents(type, &key) ? key : 0;
    }
};

} // namespace Dorv::Demo
