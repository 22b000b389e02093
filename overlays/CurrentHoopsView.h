#pragma once

namespace DorvCore {
class ASession;
class ViewObjectContainer;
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

} // namespace Dorv::Demo
