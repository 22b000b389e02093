#pragma once

#include "host/core/ViewObjects.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace DorvCore {
class ASession;
} // namespace DorvCore

namespace Dorv::HOOPS {
class View3DHoops;
}

namespace Dorv::Demo {

// The current session's current view as a HOOPS view, with its view objects.
struct CurrentHoopsView {
    DorvCore::ASession* session = nullptr;
    Dorv::HOOPS::View3DHoops* view = nullptr;
    DorvCore::ViewObjectContainer* objects = nullptr;
};

// Throws std::runtime_error "not a HOOPS view" when there is none (or it holds no view
// objects).
CurrentHoopsView FindCurrentHoopsView();

// The view object `name` of the view as a T, null when there is none. A view object of another
// type under the name is refused ("view object 'NAME' is not KIND"), not misused.
template <class T>
T* FindViewObjectOf(const CurrentHoopsView& current, const std::string& name, const char* kind) {
    DorvCore::AViewObject* found = current.objects->FindViewObject(name);
    auto* typed = dynamic_cast<T*>(found);
    if (found && !typed)
        throw std::runtime_error("view object '" + name + "' is not " + kind);
    return typed;
}

// A new T(view, name), added to the view's objects, which own it.
template <class T> T& AddViewObjectOf(const CurrentHoopsView& current, const std::string& name) {
    auto created = std::make_unique<T>(current.view, name);
    T& object = *created;
    const std::string key = created->Name();
    current.objects->AddViewObject(key, created.release());
    return object;
}

} // namespace Dorv::Demo
