#pragma once

#include "host/core/ViewObjects.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dorv::view {

// The view objects of one view, in the order they were first added; owns them. Names compare
// without regard to ASCII case, as segment names do, so that two objects never share the
// segment their names lead to.
class ViewObjectList final : public DorvCore::ViewObjectContainer {
public:
    ViewObjectList() = default;
    ~ViewObjectList() override { Clear(); }
    ViewObjectList(const ViewObjectList&) = delete;
    ViewObjectList& operator=(const ViewObjectList&) = delete;

    DorvCore::AViewObject* FindViewObject(const std::string& name) override;
    // Takes object; one of a known name replaces (and destroys) the old one. The object is
    // then driven once (see Drive). A null object is ignored.
    void AddViewObject(const std::string& name, DorvCore::AViewObject* object) override;

    // Drives every object, in order: a shown object is built if it is not built (DoRender)
    // and refreshed (DoDisplay); a hidden one is only refreshed, and only once built, so that
    // hiding and clearing it keeps it away until it is shown again.
    void Update();
    static void Drive(DorvCore::AViewObject& object);

    std::vector<std::string> Names() const;
    // Destroys the object of this name (its destructor clears what it drew); false when there
    // is none.
    bool Remove(const std::string& name);
    // Puts the objects named in this order first, in it; the others follow as they were.
    void Reorder(const std::vector<std::string>& names);
    // Destroys every object, newest first.
    void Clear();

private:
    std::vector<std::pair<std::string, std::unique_ptr<DorvCore::AViewObject>>> m_objects;
};

} // namespace dorv::view
