#pragma once

// Where things are in the scene, as a saved scene names them.

#include "platform/base/Result.h"
#include "platform/hoops/Scene.h"

#include <set>
#include <string>
#include <vector>

namespace DorvCore {
class HostSession;
}

namespace dorv::session {

// The names from below `top` down to the segment of key; an error when it is not below it.
Result<std::vector<std::string>> NamesBelow(const scenedb::Segment& top, scenedb::Key key);
// The segment those names lead to from top, or null.
scenedb::Segment* SegmentAt(scenedb::Segment& top, const std::vector<std::string>& names);

// Whether a segment is what view objects draw under a picture ("ViewObjects", and "1" that
// on-back pictures keep): theirs, drawn again from their own state.
bool IsViewObjectSegment(const scenedb::Segment& picture, const scenedb::Segment& segment);

// The picture segments of the session's views.
std::set<scenedb::Key> PictureKeys(DorvCore::HostSession& session);

// The error of a result with context in front ("'x.scene': ...").
template <class T> Result<T> Within(Result<T> result, const std::string& context) {
    if (result)
        return result;
    return std::move(result).GetError().Within(context);
}

} // namespace dorv::session
