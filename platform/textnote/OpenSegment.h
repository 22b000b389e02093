#pragma once

#include "host/hoops/HC.h"

namespace dorv::textnote {

// A segment open for the lifetime of the scope, by name or by key, closed on every path.
class OpenSegment {
public:
    explicit OpenSegment(const char* name) : m_open(HC_Open_Segment(name) != 0) {}
    struct ByKey {};
    OpenSegment(ByKey, HC_KEY key) : m_open(true) { HC_Open_Segment_By_Key(key); }
    ~OpenSegment() {
        if (m_open)
            HC_Close_Segment();
    }
    OpenSegment(const OpenSegment&) = delete;
    OpenSegment& operator=(const OpenSegment&) = delete;

private:
    bool m_open;
};

} // namespace dorv::textnote
