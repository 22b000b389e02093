/*
 * Turns segment keys into lists of names and back, so that a place in the scene can be written
 * down and found again. It also tells which segments are the views' pictures and which are drawn
 * there by view objects.
 */
#include "platform/session/ScenePaths.h"

#include "host/hoops/View3DHoops.h"
#include "platform/core/HostSession.h"
#include "platform/hoops/Database.h"

#include <algorithm>

namespace dorv::session {

Result<std::vector<std::string>> NamesBelow(const scenedb::Segment& top, scenedb::Key key) {
    std::vector<std::string> names;
    for (const scenedb::Segment* s = scenedb::Database::Instance().FindSegment(key); s;
         s = s->Parent()) {
        // Names were gathered from the bottom up: "face", "part" becomes "part", "face". The top's
        // own name is left out.
        if (s == &top) {
            std::reverse(names.begin(), names.end());
            return names;
        }
        names.push_back(s->Name());
    }
    return Error("a part of the model is not in the view's picture");
}

scenedb::Segment* SegmentAt(scenedb::Segment& top, const std::vector<std::string>& names) {
    // An empty list leads to top itself.
    scenedb::Segment* segment = &top;
    for (const std::string& name : names)
        if (!(segment = segment->FindChild(name)))
            return nullptr;
    return segment;
}

bool IsViewObjectSegment(const scenedb::Segment& picture, const scenedb::Segment& segment) {
    return segment.Parent() == &picture &&
           (scenedb::LowerCase(segment.Name()) == "viewobjects" || segment.Name() == "1");
}

std::set<scenedb::Key> PictureKeys(DorvCore::HostSession& session) {
    std::set<scenedb::Key> keys;
    for (const auto& view : session.Views())
        if (auto* hoops = dynamic_cast<Dorv::HOOPS::View3DHoops*>(view.get()))
            keys.insert(hoops->GetPictureKey());
    return keys;
}

} // namespace dorv::session
