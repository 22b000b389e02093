#pragma once

#include "host/hoops/HC.h"

namespace dorv::textnote {

// A segment open for the lifetime of the scope, by name or by key, closed on every path.
class OpenSegment {
public:
    explicit OpenSegment(const char* name) : m_key(HC_Open_Segment(name)) {}
    struct ByKey {};
    OpenSegment(ByKey, HC_KEY key) : m_key(key) { HC_Open_Segment_By_Key(key); }
    ~OpenSegment() {
        if (m_key != 0)
            HC_Close_Segment();
    }
    OpenSegment(const OpenSegment&) = delete;
    OpenSegment& operator=(const OpenSegment&) = delete;

    HC_KEY Key() const { return m_key; } // 0 when it could not be opened

private:
    HC_KEY m_key;
};

} // namespace dorv::textnote
