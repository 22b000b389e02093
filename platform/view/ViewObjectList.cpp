#include "platform/view/ViewObjectList.h"

#include <algorithm>
#include <cctype>

namespace dorv::view {

namespace {

// Names compare as the scene database compares segment names: without regard to ASCII case.
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

DorvCore::AViewObject* ViewObjectList::FindViewObject(const std::string& name) {
    for (auto& [key, object] : m_objects)
        if (SameName(key, name))
            return object.get();
    return nullptr;
}

void ViewObjectList::AddViewObject(const std::string& name, DorvCore::AViewObject* object) {
    if (!object)
        return;
    const auto same = std::find_if(m_objects.begin(), m_objects.end(), [&name](const auto& entry) {
        return SameName(entry.first, name);
    });
    if (same != m_objects.end() && same->second.get() == object)
        return; // added again: already ours
    std::unique_ptr<DorvCore::AViewObject> owned(object);
    if (same != m_objects.end()) {
        // The old object goes once the new one holds its place: its destructor may look it up.
        std::unique_ptr<DorvCore::AViewObject> old = std::move(same->second);
        same->second = std::move(owned);
        old.reset();
    } else {
        m_objects.emplace_back(name, std::move(owned));
    }
    if (DorvCore::AViewObject* added = FindViewObject(name))
        Drive(*added);
}

void ViewObjectList::Drive(DorvCore::AViewObject& object) {
    if (object.IsShown())
        object.Render();
    else if (object.IsBuilt())
        object.DoDisplay();
}

void ViewObjectList::Update() {
    // By name, so that an object added or replaced while driving another is safe.
    for (const std::string& name : Names())
        if (DorvCore::AViewObject* object = FindViewObject(name))
            Drive(*object);
}

std::vector<std::string> ViewObjectList::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : m_objects)
        names.push_back(entry.first);
    return names;
}

bool ViewObjectList::Remove(const std::string& name) {
    const auto it = std::find_if(m_objects.begin(), m_objects.end(), [&name](const auto& entry) {
        return SameName(entry.first, name);
    });
    if (it == m_objects.end())
        return false;
    // Out of the list before it is destroyed, so that its destructor cannot find it.
    std::unique_ptr<DorvCore::AViewObject> doomed = std::move(it->second);
    m_objects.erase(it);
    doomed.reset();
    return true;
}

void ViewObjectList::Reorder(const std::vector<std::string>& names) {
    auto next = m_objects.begin();
    for (const std::string& name : names) {
        const auto it = std::find_if(next, m_objects.end(), [&name](const auto& entry) {
            return SameName(entry.first, name);
        });
        if (it == m_objects.end())
            continue;
        std::rotate(next, it, std::next(it));
        ++next;
    }
}

void ViewObjectList::Clear() {
    while (!m_objects.empty()) {
        std::unique_ptr<DorvCore::AViewObject> last = std::move(m_objects.back().second);
        m_objects.pop_back();
        last.reset();
    }
}

} // namespace dorv::view
